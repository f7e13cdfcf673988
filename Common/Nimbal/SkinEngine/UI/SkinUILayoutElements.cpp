// The layout elements (COLUMN, ROW, CELL, LAYER_STACK, TABLE, TABLE_ROW), the
// LOAD_FONT element, the layout attributes every element's cell shares, with
// the layout properties a skin may refer to, and the cells of widgets.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/LightWidgetLayoutCell.h"
#include "Nimbal/Layout/TableLayoutCell.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"
#include "Nimbal/SkinEngine/UI/SkinUILayoutProperties.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
namespace Align = Core::Align;

namespace {

// A missing attribute and an unknown word both give the centre. The comparison is case-sensitive,
// so "Left" is centred too. It serves the alignment inside a group as well as a cell's own place
// in its parent.
Align::EHAlign ReadHAlign(const IConstNamedAttributes& attributes, const char* name) {
  const char* text = attributes.GetAttribute(name);
  if (!text) return Align::kHAlignCenter;
  if (std::strcmp(text, "left") == 0) return Align::kHAlignLeft;
  if (std::strcmp(text, "right") == 0) return Align::kHAlignRight;
  return Align::kHAlignCenter;
}

Align::EVAlign ReadVAlign(const IConstNamedAttributes& attributes, const char* name) {
  const char* text = attributes.GetAttribute(name);
  if (!text) return Align::kVAlignCenter;
  if (std::strcmp(text, "top") == 0) return Align::kVAlignTop;
  if (std::strcmp(text, "bottom") == 0) return Align::kVAlignBottom;
  return Align::kVAlignCenter;
}

// A value ending in "%": its leading number as a fraction (1 = 100 %).
bool ReadPercent(const IConstNamedAttributes& attributes, const char* name, float* fraction) {
  const char* text = attributes.GetAttribute(name);
  if (!text) return false;
  const size_t length = std::strlen(text);
  // The "%" must be the very last character, so "50% " with a trailing space is not a percentage.
  // "50%" gives 50 * 0.01 = 0.5 and "12.5%" gives 0.125, as strtod stops at the sign. On false the
  // output is left untouched.
  if (length == 0 || text[length - 1] != '%') return false;
  *fraction = static_cast<float>(std::strtod(text, nullptr) * 0.01);
  return true;
}

// The margins and spacing of a group: margin for both, h_margin and v_margin over it.
struct SGroupSpacing {
  int hMargin;
  int vMargin;
  int spacing;
};

// With margin="4" and h_margin="10" the result is 10 horizontally, 4 vertically and a spacing of
// 0.
SGroupSpacing ReadGroupSpacing(const IConstNamedAttributes& attributes) {
  const int margin = CNamedAttributes::GetIntAttribute(attributes, "margin", 0);
  return {CNamedAttributes::GetIntAttribute(attributes, "h_margin", margin),
          CNamedAttributes::GetIntAttribute(attributes, "v_margin", margin),
          CNamedAttributes::GetIntAttribute(attributes, "spacing", 0)};
}

// Sets what every kind of group cell shares and publishes nothing; the callers publish afterwards,
// each with the function that fits its cell type.
void ApplyGroupCellAttributes(Layout::IGroupLayoutCell& group, const IConstNamedAttributes& attributes) {
  // The point carries two alignments, not a position: the horizontal one first, then the vertical
  // one.
  group.SetInternalAlign(Core::C2DPoint(ReadHAlign(attributes, "internal_h_align"),
                                        ReadVAlign(attributes, "internal_v_align")));
  // Only the exact text "false" hides the group; a missing attribute or any other text leaves it
  // visible.
  group.SetVisible(!CNamedAttributes::IsAttributeEqual(attributes, "display", "false"));
}

// Fitting on each axis without a declared size; -1 stands for a fitted axis.
void ApplyDeclaredSize(Layout::CBaseGroupLayoutCell& cell, int width, int height) {
  // Fitting is switched on for both axes first and then taken back for each declared one; in the
  // reverse order this call would override the single axes. Width 200 with height -1 ends as a
  // fixed width, a fitted height and a declared size of (200, -1).
  cell.SetFitToContent(true);
  if (width != -1) cell.SetFitWidth(false);
  if (height != -1) cell.SetFitHeight(false);
  cell.SetDeclaredSize(Core::C2DPoint(width, height));
}

// The type of a widget's own cell: vertical unless the element asks otherwise.
Layout::ELayoutType ReadCellLayoutType(const IConstNamedAttributes& attributes) {
  if (CNamedAttributes::IsAttributeEqual(attributes, "layout_type", "row")) return Layout::kLayoutHorizontal;
  if (CNamedAttributes::IsAttributeEqual(attributes, "layout_type", "layer_stack")) return Layout::kLayoutStack;
  return Layout::kLayoutVertical;
}

// How a cell sits in its group: alignment, explicit position, relative size, flex.
void ApplyLayoutOptions(Layout::ILayoutOptions& options, const IConstNamedAttributes& attributes) {
  // Both alignments are set every time, while a position is set only if its attribute exists,
  // because an explicit position of 0 differs from having none.
  options.SetHAlign(ReadHAlign(attributes, "h_align"));
  options.SetVAlign(ReadVAlign(attributes, "v_align"));
  if (attributes.GetAttribute("h_position")) {
    options.SetHPosition(CNamedAttributes::GetIntAttribute(attributes, "h_position", 0));
  }
  if (attributes.GetAttribute("v_position")) {
    options.SetVPosition(CNamedAttributes::GetIntAttribute(attributes, "v_position", 0));
  }
  // One variable can serve both axes because it is read only after ReadPercent succeeded and wrote
  // it; a width cannot leak into the height. Sizes without "%" are not handled here but reach the
  // cell as its declared size.
  float fraction = 0.0f;
  if (ReadPercent(attributes, "width", &fraction)) options.SetWidth(fraction);
  if (ReadPercent(attributes, "height", &fraction)) options.SetHeight(fraction);
  options.SetFlex(CNamedAttributes::GetFloatAttribute(attributes, "flex", 0.0f));
}

}  // namespace

// ---- widget cells ----

template <class Cell, class Widget>
Cell* CSkinUIElementsHandler::MakeWidgetCell(Widget* widget, const IConstNamedAttributes& attributes,
                                             const Core::C2DPoint& size, bool fitWidth, bool fitHeight,
                                             bool applySize) {
  // Configures the cell completely before PlaceGroup hands it to its parent. As the template is
  // defined in this source file, the two CreateWidgetLayoutCell overloads below are the way in for
  // code elsewhere.
  const SGroupSpacing spacing = ReadGroupSpacing(attributes);
  auto* cell = new Cell(widget, spacing.hMargin, spacing.vMargin, spacing.spacing, ReadCellLayoutType(attributes));
  cell->SetFitWidth(fitWidth);
  cell->SetFitHeight(fitHeight);
  // A declared size matters only if at least one axis is not fitted; with both fitted, size is
  // ignored whatever applySize says.
  if ((!fitWidth || !fitHeight) && applySize) cell->SetDeclaredSize(size);
  ApplyGroupCellAttributes(*cell, attributes);
  // Published once the cell is in its group: a native widget's cell publishes
  // its content group's arrangement, which the cell only knows by then.
  Layout::ILayoutOptions* options = PlaceGroup(cell, attributes);
  // options is null when no group took the cell. Null is also what this function returns when a
  // property name is refused, although the cell is by then in the layout and on the group stack;
  // null therefore does not mean that nothing was created, and the cell must not be made or
  // deleted again.
  return PublishWidgetCellProperties(m_modelFactory, attributes, *cell, options) ? cell : nullptr;
}

Layout::CLightWidgetLayoutCell* CSkinUIElementsHandler::CreateWidgetLayoutCell(
    GUI::ILightWidget* widget, const IConstNamedAttributes& attributes, const Core::C2DPoint& size, bool fitWidth,
    bool fitHeight, bool applySize) {
  return MakeWidgetCell<Layout::CLightWidgetLayoutCell>(widget, attributes, size, fitWidth, fitHeight, applySize);
}

// The overloads differ only in the widget interface and the cell class that goes with it; the
// static type of the widget pointer decides which one is taken.
Layout::CWidgetLayoutCell* CSkinUIElementsHandler::CreateWidgetLayoutCell(GUI::IWidget* widget,
                                                                          const IConstNamedAttributes& attributes,
                                                                          const Core::C2DPoint& size, bool fitWidth,
                                                                          bool fitHeight, bool applySize) {
  return MakeWidgetCell<Layout::CWidgetLayoutCell>(widget, attributes, size, fitWidth, fitHeight, applySize);
}

bool CSkinUIElementsHandler::PlaceNativeWidget(GUI::ICreatableWidget* widget, const IConstNamedAttributes& attributes,
                                               const Core::C2DPoint& size, bool fitWidth, bool fitHeight,
                                               bool applySize) {
  Layout::CWidgetLayoutCell* cell = CreateWidgetLayoutCell(widget, attributes, size, fitWidth, fitHeight, applySize);
  // A native view sits in the host's view: the light parent's position offsets it.
  if (cell) cell->SetOriginWidget(m_parents.empty() ? m_base.lightParent : m_parents.back().second);
  // Queued even if the cell came back null, so a refused property name costs the element its
  // success result but not its window.
  QueueOpenWidgetCommand(widget);
  return cell != nullptr;
}

bool CSkinUIElementsHandler::AddNativeWidget(GUI::ICreatableWidget* widget, const IConstNamedAttributes& attributes,
                                             const Core::C2DPoint& size, bool fitWidth, bool fitHeight,
                                             bool applySize) {
  if (!widget) return false;
  // Placement has to come before PushParent: PlaceNativeWidget takes the innermost parent as the
  // origin, and that must still be the enclosing one, not this widget.
  const bool placed = PlaceNativeWidget(widget, attributes, size, fitWidth, fitHeight, applySize);
  m_skinUI->AddCreatedWidget(widget);
  // The null second member says that this native widget offers no light widget as the origin of
  // native views nested in it.
  PushParent(widget, nullptr);
  return placed;
}

bool CSkinUIElementsHandler::AddLightWidgetHost(GUI::CLightWidgetAdapter* adapter,
                                                const IConstNamedAttributes& attributes, const Core::C2DPoint& size,
                                                bool fitWidth, bool fitHeight, bool applySize) {
  if (!adapter) return false;
  const bool placed = PlaceNativeWidget(adapter, attributes, size, fitWidth, fitHeight, applySize);
  // Unlike a plain native widget, the adapter brings its light widget along, so native views
  // nested in it get that as their origin. Pushed any earlier, the adapter's own light widget
  // would become the adapter's origin.
  PushParent(adapter, adapter->GetLightWidget());
  return placed;
}

// ---- layout attributes ----

Layout::ILayoutOptions* CSkinUIElementsHandler::PlaceGroup(Layout::IGroupLayoutCell* cell,
                                                           const IConstNamedAttributes& attributes) {
  // The innermost open group takes the cell; with none open it goes to the group the handler was
  // started with, which may be null.
  Layout::IGroupLayoutCell* parent = m_groups.empty() ? m_base.layoutGroup : m_groups.back();
  // The cell joins with default options; the element's own are then written into the options
  // object that AddCell returns, so they can be applied only after a successful add.
  Layout::ILayoutOptions* options = parent ? parent->AddCell(cell, Layout::CLayoutOptions(), 1) : nullptr;
  if (options) {
    ApplyLayoutOptions(*options, attributes);
    // Only direct children of the base group are registered as roots; deeper cells are reached
    // through their parents.
    if (parent == m_base.layoutGroup) m_skinUI->AddRootCell(cell);
  } else {
    // No group took the cell (none open, or a table without a row): the skin UI keeps it.
    m_skinUI->AddRootCell(cell);
  }
  // Pushed last, since an earlier push would make the cell its own parent. It is pushed even if no
  // group took it, so that nested elements still find it as their group.
  PushGroup(cell);
  return options;
}

bool CSkinUIElementsHandler::AddGroupToLayout(Layout::IGroupLayoutCell* cell, const IConstNamedAttributes& attributes) {
  // The argument is evaluated first, so the cell is placed and pushed before its options are
  // published; a refused name does not undo that.
  return PublishLayoutOptionsProperties(m_modelFactory, attributes, PlaceGroup(cell, attributes));
}

// The variant for cells known only by the group interface, such as a table;
// ReadGroupLayoutAttributes is its counterpart for CGroupLayoutCell. Both apply the attributes
// before publishing, so that whatever is read from the cell then already reflects them.
bool CSkinUIElementsHandler::ReadGroupCellAttributes(Layout::IGroupLayoutCell& group,
                                                     const IConstNamedAttributes& attributes) {
  ApplyGroupCellAttributes(group, attributes);
  return PublishGroupCellProperties(m_modelFactory, attributes, group);
}

bool CSkinUIElementsHandler::ReadGroupLayoutAttributes(Layout::CGroupLayoutCell& group,
                                                       const IConstNamedAttributes& attributes) {
  ApplyGroupCellAttributes(group, attributes);
  return PublishGroupLayoutProperties(m_modelFactory, attributes, group);
}

// ---- layout elements ----

bool CSkinUIElementsHandler::OpenGroupElement(const IConstNamedAttributes& attributes, Layout::ELayoutType type) {
  // The element's font and colour are pushed before anything else, so they are in place for its
  // whole content.
  PushFontAndTextColor(attributes);
  const int width = ReadElementExtent(attributes, "width", -1);
  const int height = ReadElementExtent(attributes, "height", -1);
  const SGroupSpacing spacing = ReadGroupSpacing(attributes);
  // The constructor gets 0 for an undeclared extent, while the locals keep -1 because
  // ApplyDeclaredSize needs it to tell a fitted axis. A width of 200 without a height passes (200,
  // 0) here and (200, -1) there.
  auto* cell = new Layout::CGroupLayoutCell(width == -1 ? 0 : width, height == -1 ? 0 : height, spacing.hMargin,
                                            spacing.vMargin, spacing.spacing, type);
  // The outcome is kept rather than returned at once: the cell must still be sized, placed and
  // pushed, or its children would land in the wrong group.
  const bool read = ReadGroupLayoutAttributes(*cell, attributes);
  ApplyDeclaredSize(*cell, width, height);
  const bool added = AddGroupToLayout(cell, attributes);
  return read && added;
}

bool CSkinUIElementsHandler::OnColumnStart(const IConstNamedAttributes& attributes) {
  return OpenGroupElement(attributes, Layout::kLayoutVertical);
}

bool CSkinUIElementsHandler::OnRowStart(const IConstNamedAttributes& attributes) {
  return OpenGroupElement(attributes, Layout::kLayoutHorizontal);
}

bool CSkinUIElementsHandler::OnLayerStackStart(const IConstNamedAttributes& attributes) {
  return OpenGroupElement(attributes, Layout::kLayoutStack);
}

// Differs from COLUMN and ROW only in taking its direction from layout_type; a missing or unknown
// word gives a vertical cell.
bool CSkinUIElementsHandler::OnCellStart(const IConstNamedAttributes& attributes) {
  Layout::ELayoutType type = Layout::kLayoutVertical;
  if (CNamedAttributes::IsAttributeEqual(attributes, "layout_type", "row")) type = Layout::kLayoutHorizontal;
  if (CNamedAttributes::IsAttributeEqual(attributes, "layout_type", "layer_stack")) type = Layout::kLayoutStack;
  return OpenGroupElement(attributes, type);
}

bool CSkinUIElementsHandler::OnTableStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  const SGroupSpacing spacing = ReadGroupSpacing(attributes);
  int hSpacing = CNamedAttributes::GetIntAttribute(attributes, "h_spacing", -1);
  int vSpacing = CNamedAttributes::GetIntAttribute(attributes, "v_spacing", -1);
  // -1 marks an attribute that was not given, so spacing fills in for each axis separately:
  // spacing="6" with h_spacing="2" gives 2 horizontally and 6 vertically.
  if (hSpacing == -1) hSpacing = spacing.spacing;
  if (vSpacing == -1) vSpacing = spacing.spacing;
  auto* table = new Layout::CTableLayoutCell(0, 0, spacing.hMargin, spacing.vMargin, hSpacing, vSpacing);
  // A table is kept on two stacks: here for the TABLE_ROW elements that look for it, and on the
  // group stack, through AddGroupToLayout, for the cells inside it.
  PushTable(table);
  const bool read = ReadGroupCellAttributes(*table, attributes);
  ApplyDeclaredSize(*table, ReadElementExtent(attributes, "width", -1), ReadElementExtent(attributes, "height", -1));
  const bool added = AddGroupToLayout(table, attributes);
  return read && added;
}

bool CSkinUIElementsHandler::OnTableRowStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  // The innermost open table wins; the base table covers a row that stands at the top of a
  // collection item and belongs to a table opened outside it.
  Layout::CTableLayoutCell* table = m_tables.empty() ? m_base.table : m_tables.back();
  if (!table) {
    if (m_log) m_log->Log(Core::IMessageLog::kError, "Cannot TABLE_ROW element outside a TABLE element.", 0);
    return false;
  }
  // A row's height is either relative or absolute, and -1 marks the one not in use. "25%" gives
  // 0.25 and -1; without the attribute both stay at -1.
  float relativeHeight = -1.0f;
  int height = -1;
  if (!ReadPercent(attributes, "height", &relativeHeight)) {
    relativeHeight = -1.0f;
    height = ReadElementExtent(attributes, "height", -1);
  }
  Layout::ITableLayoutRow* row = table->AddRow(relativeHeight, height);
  // A collection item's row goes when the item does.
  if (row && table == m_base.table) {
    // Only rows added to the base table need this, because that table outlives the item; a table
    // opened within the item takes its rows with it.
    m_skinUI->AddTearDownCommand(new Core::TCommand<Layout::ITableLayoutRow>(row, &Layout::ITableLayoutRow::Remove));
  }
  return true;
}

bool CSkinUIElementsHandler::OnLoadFontStart(const IConstNamedAttributes& attributes) {
  // The parser returns an array that the caller has to free, hence the array form of unique_ptr,
  // which covers both returns below. A null path means the attribute is missing.
  std::unique_ptr<char[]> path(m_parser->GetFileAttribute(attributes, "file", "", ""));
  if (!path) {
    if (m_log) m_log->Log(Core::IMessageLog::kError, "Cannot load font. \"file\" attribute missing.", 0);
    return false;
  }
  // Removing comes before adding, so a font registered earlier under the same path is dropped
  // first. Its result is ignored, because on a first load there is nothing to remove.
  Graphics::RemoveFontFile(path.get());
  const bool loaded = Graphics::AddFontFile(path.get());
  m_skinUI->AddFontFile(path.get());
  if (!loaded && m_log) {
    m_log->Log(Core::IMessageLog::kError, (std::string("Could not load font ") + path.get()).c_str(), 0);
  }
  return loaded;
}

// Pairs each element name with its start and end handler. LOAD_FONT has no end handler since its
// start pushes nothing. The four plain groups share one because OpenGroupElement opens them all
// alike, while TABLE needs its own for the extra table stack.
CSkinUIElementsHandler::SElementRows CSkinUIElementsHandler::LayoutElementRows() {
  typedef CSkinUIElementsHandler H;
  // Static, because the returned value points into this array and has to stay valid after the
  // call.
  static const SElementRow kRows[] = {
      {"LOAD_FONT", {}, &H::OnLoadFontStart, nullptr},
      {"COLUMN", {}, &H::OnColumnStart, &H::OnLayoutGroupEnd},
      {"ROW", {}, &H::OnRowStart, &H::OnLayoutGroupEnd},
      {"CELL", {}, &H::OnCellStart, &H::OnLayoutGroupEnd},
      {"LAYER_STACK", {}, &H::OnLayerStackStart, &H::OnLayoutGroupEnd},
      {"TABLE", {}, &H::OnTableStart, &H::OnTableEnd},
      {"TABLE_ROW", {}, &H::OnTableRowStart, &H::OnTableRowEnd},
  };
  // The count is computed from the array, so a new row needs no change here.
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

}  // namespace SkinEngine
}  // namespace Nimbal
