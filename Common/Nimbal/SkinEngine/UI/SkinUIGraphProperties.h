#pragma once
// The graph properties a skin may refer to by "<id>.<name>": how far a zoomed
// drawing reaches beyond its widget (read-only, following the drawing's change
// event), anti-aliasing, the XY graph's style and sample count, and a curve
// viewer's orientation. Read-write ones bind no target event: their wrappers
// announce every write. Each record is named with the published name and
// defaults to the target's value when published, after the element's
// attributes; rows without value texts show the number with "%.2f".
//
//   name                           target              type     range     texts
//   x_extra_pixels, y_extra_pixels drawing (read-only) integer  0..2^31
//   anti_alias                     curve or XY drawing boolean  0..1      Off;On
//   graph_style                    XY drawing          integer  0..1      Dots;Curve
//   positions_count                XY drawing          integer  0..2^31
//   [x_curve.|y_curve.]orientation curve viewer        boolean  0..1      horizontal;vertical
//
// Every row is tried; the result is false when the model refused any name.
// Without an id (or with an empty one) nothing is published and all is true.

#include "Nimbal/Containers/NamedAttributes.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {
class ICurveViewer;
}
namespace GUIWidgets {
class CCurveGraphics;
class CGridGraphics;
class CXYCurvesGraphics;
class CGUISurfaceColorMapDrawer;
}  // namespace GUIWidgets
}  // namespace DataModel
namespace SkinEngine {

class CSkinModelFactory;

// CURVE_GRAPH: x_extra_pixels, y_extra_pixels, anti_alias.  [main]
bool PublishCurveGraphProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                 DataModel::GUIWidgets::CCurveGraphics& graphics);
// CURVE_GRID, GRID: x_extra_pixels, y_extra_pixels.  [main]
bool PublishGridProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                           DataModel::GUIWidgets::CGridGraphics& graphics);
// XY_CURVES_GRAPH: x_extra_pixels, y_extra_pixels, anti_alias, graph_style,
// positions_count.  [main]
bool PublishXYCurvesGraphProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                    DataModel::GUIWidgets::CXYCurvesGraphics& graphics);
// SURFACE_COLORMAP_2DPLOT: x_extra_pixels, y_extra_pixels.  [main]
bool PublishSurfaceColorMapProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                      DataModel::GUIWidgets::CGUISurfaceColorMapDrawer& drawer);
// "<id>.<prefix>orientation"; prefix null for the curve elements and scales,
// "x_curve." or "y_curve." for the two viewers of an XY element.  [main]
bool PublishCurveOrientationProperty(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                     const char* prefix, DataModel::Controls::ICurveViewer& viewer);

}  // namespace SkinEngine
}  // namespace Nimbal
