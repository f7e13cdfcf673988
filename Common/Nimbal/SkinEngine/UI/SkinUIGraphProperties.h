#pragma once
// The graph and 3D properties a skin may refer to by "<id>.<name>": how far a
// zoomed drawing reaches beyond its widget (read-only, following the drawing's
// change event), anti-aliasing, the XY graphs' style and sample count, a
// curve viewer's orientation, a 3D object's opacity, visibility and draw
// style, and a 3D view's ratios, view transform and driver texts. Only the
// transforms follow events of their target (their change and the view's
// gesture capture); every other writable wrapper announces each write itself.
// Each record is named with the published name and defaults to the target's
// value when published, after the element's attributes (it may lie outside
// the range); rows without value texts show the number with "%.2f".
//
//   name                           target              type     range       texts
//   x_extra_pixels, y_extra_pixels drawing (read-only) integer  0..2^31
//   anti_alias                     curve or XY drawing boolean  0..1        Off;On
//   graph_style                    XY drawing          integer  0..1        Dots;Curve
//   positions_count                XY drawing, 3D XYZ  integer  0..2^31
//   [x_curve.|y_curve.]orientation curve viewer        boolean  0..1        horizontal;vertical
//   opacity                        3D object           float    0..1
//   visible                        3D object           boolean  0..1        false;true
//   draw_style                     3D colour surface   integer  1..2        wireframe;solid (from 1)
//   x_ratio, y_ratio, z_ratio      3D view             float    0..1
//   transform.tx, transform.ty     3D view             float    -10..10
//   transform.tz                   3D view             float    -20..0
//   transform.rx, .ry, .rz         3D view             float    -180..180   (degrees)
//   vendor, renderer, version      3D view (read-only) text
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
class C3DColorSurface;
class C3DXYZCurves;
class CCurveGraphics;
class CGridGraphics;
class CXYCurvesGraphics;
class CGUISurfaceColorMapDrawer;
}  // namespace GUIWidgets
}  // namespace DataModel
namespace GUI {
namespace OpenGL {
class I3DObject;
class COpenGLWidget;
class COpenGLWidgetBase;
}  // namespace OpenGL
}  // namespace GUI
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

// COLOR_SURFACE_3D, XY_CURVES_3D, GRID_3D: opacity, visible.  [main]
bool Publish3DObjectProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                               GUI::OpenGL::I3DObject& object);
// COLOR_SURFACE_3D: draw_style.  [main]
bool PublishColorSurface3DProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                     DataModel::GUIWidgets::C3DColorSurface& surface);
// XY_CURVES_3D: positions_count.  [main]
bool PublishXYZCurves3DProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                  DataModel::GUIWidgets::C3DXYZCurves& curves);
// VIEW_3D: the ratios, the six transforms, then the driver texts. With the
// attribute persistent_viewpoint exactly "true", each published transform is
// also saved with the model state.  [main]
bool PublishView3DProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                             GUI::OpenGL::COpenGLWidget& view);
// The driver texts alone: vendor, renderer, version, read-only strings read
// afresh on every access, published when the name itself is referred to. They
// read "" until the view has made its context; no event announces the change.  [main]
bool PublishOpenGLStrings(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                          GUI::OpenGL::COpenGLWidgetBase& view);

}  // namespace SkinEngine
}  // namespace Nimbal
