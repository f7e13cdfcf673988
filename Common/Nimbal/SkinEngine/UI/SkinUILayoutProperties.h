#pragma once
// The layout properties a skin may read and write by name: how a cell sits in
// its group (h_align, v_align, flex), a group's margins, inner alignment and
// display flag, its layout type and spacing, and whether a widget's cell shows
// its widget. Each is a read-write float wrapper over the cell's or options'
// own getter and setter, published under "<id>.<word>" only when the skin
// refers to it; the skin model owns what is published.
//
// Every step does nothing and succeeds when the element has no id (or an empty
// one); a step stops at the first name the model refuses and fails. Steps read
// the cell after the element's attributes were applied: the records' defaults
// are the configured values. The ranges of the margins and of the spacing come
// from the element's min_/max_ attributes (-100 to 100 without them).
//
//   element                         steps, in order
//   ROW, COLUMN, CELL, LAYER_STACK  group layout, options
//   TABLE                           group cell, options
//   a widget's cell                 group layout, options, visible (when both succeeded)

#include "Nimbal/Containers/NamedAttributes.h"

namespace Nimbal {
namespace Layout {
class ILayoutOptions;
class IGroupLayoutCell;
class CGroupLayoutCell;
class CLightWidgetLayoutCell;
class CWidgetLayoutCell;
}  // namespace Layout
namespace SkinEngine {

class CSkinModelFactory;

// "h_align", "v_align", "flex" over the options the parent group returned when
// it took the cell; null options (no parent group): nothing, true.  [main]
bool PublishLayoutOptionsProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                    Layout::ILayoutOptions* options);

// "h_margin", "v_margin", "internal_h_align", "internal_v_align", "display".  [main]
bool PublishGroupCellProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                Layout::IGroupLayoutCell& cell);

// The group cell step, then, when it succeeded, "layout_type" and "spacing".  [main]
bool PublishGroupLayoutProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                  Layout::CGroupLayoutCell& cell);

// "visible", the widget shown by the cell; its record is named "<id>.visible".  [main]
bool PublishWidgetVisibleProperty(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                  Layout::CLightWidgetLayoutCell& cell);
bool PublishWidgetVisibleProperty(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                  Layout::CWidgetLayoutCell& cell);

// The three steps of a widget's cell, once the cell is in its group (options:
// what the group returned, null outside any group). A native widget's cell
// lays its nested cells out through its content group: margins, inner
// alignment, layout type and spacing are that group's, display the cell's.  [main]
bool PublishWidgetCellProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                 Layout::CLightWidgetLayoutCell& cell, Layout::ILayoutOptions* options);
bool PublishWidgetCellProperties(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                                 Layout::CWidgetLayoutCell& cell, Layout::ILayoutOptions* options);

}  // namespace SkinEngine
}  // namespace Nimbal
