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

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
namespace Align = Core::Align;

namespace {

// What a published layout property shows: a list of words, or the number.
struct SLayoutProperty {
  const char* word;
  const char* displayName;
  const char* valueTexts;  // null: the number with "%.0f"
  int type;
};

const SLayoutProperty kHAlign = {"h_align", "H Align", "left;center;right", DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kVAlign = {"v_align", "V Align", "top;center;bottom", DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kFlex = {"flex", "Flex", nullptr, DataModel::Objects::eParamTypeFloat};
const SLayoutProperty kHMargin = {"h_margin", "H Margin", nullptr, DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kVMargin = {"v_margin", "V Margin", nullptr, DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kInternalHAlign = {"internal_h_align", "Internal H-Align", "left;center;right",
                                         DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kInternalVAlign = {"internal_v_align", "Internal V-Align", "top;center;bottom",
                                         DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kDisplay = {"display", "Display", "false;true", DataModel::Objects::eParamTypeBoolean};
const SLayoutProperty kLayoutType = {"layout_type", "Layout", "horizontal;vertical;stack",
                                     DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kSpacing = {"spacing", "Spacing", nullptr, DataModel::Objects::eParamTypeInteger};

CParamInfo MakeLayoutRecord(const SLayoutProperty& property, float min, float max, float value) {
  CParamInfo record =
      DataModel::MakePropertyRecord(property.displayName, min, max, value, property.type, nullptr, property.valueTexts);
  if (!property.valueTexts) {
    record.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
  }
  return record;
}

bool HasId(const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  return id && *id;
}

// Publishes id.word over the target's getter and setter when referenced; the
// wrapper announces its own writes when the target has no change event.
template <class Type, class Target, class G, class S>
bool PublishLayoutProperty(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Target& target,
                           const SLayoutProperty& property, G getter, S setter, Core::IEventProvider* changed,
                           float min, float max) {
  typedef DataModel::TPropertyParam<Target, Type> Wrapper;
  const std::string name = DataModel::MakePropertyName(attributes.GetAttribute("id"), nullptr, property.word);
  return PublishModelProperty(factory, name, [&](const char*) {
    auto* wrapper = new Wrapper(&target, getter, setter, nullptr, nullptr, changed, nullptr, nullptr);
    wrapper->GetInfoRecord().CopyFrom(MakeLayoutRecord(property, min, max, wrapper->GetValue()));
    return wrapper;
  });
}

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

SGroupSpacing ReadGroupSpacing(const IConstNamedAttributes& attributes) {
  const int margin = CNamedAttributes::GetIntAttribute(attributes, "margin", 0);
  return {CNamedAttributes::GetIntAttribute(attributes, "h_margin", margin),
          CNamedAttributes::GetIntAttribute(attributes, "v_margin", margin),
          CNamedAttributes::GetIntAttribute(attributes, "spacing", 0)};
}

// Fitting on each axis without a declared size; -1 stands for a fitted axis.
void ApplyDeclaredSize(Layout::CBaseGroupLayoutCell& cell, const IConstNamedAttributes& attributes) {
  cell.SetFitToContent(true);
  const int width = CNamedAttributes::GetIntAttribute(attributes, "width", -1);
  const int height = CNamedAttributes::GetIntAttribute(attributes, "height", -1);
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

// "visible": whether the cell shows its widget, named after itself (the
// property has no label of its own).
template <class Cell>
bool PublishWidgetVisibleProperty(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Cell& cell) {
  if (!HasId(attributes)) return true;
  const std::string name = DataModel::MakePropertyName(attributes.GetAttribute("id"), nullptr, "visible");
  const SLayoutProperty visible = {"visible", name.c_str(), "Hide;Show", DataModel::Objects::eParamTypeBoolean};
  return PublishLayoutProperty<bool>(factory, attributes, cell, visible, &Cell::IsWidgetVisible,
                                     &Cell::SetWidgetVisible, nullptr, 0.0f, 1.0f);
}

}  // namespace

// ---- widget cells ----

template <class Cell, class Widget>
Cell* CSkinUIElementsHandler::MakeWidgetCell(Widget* widget, const IConstNamedAttributes& attributes,
                                             const Core::C2DPoint& size, bool fitWidth, bool fitHeight,
                                             bool applySize) {
  const SGroupSpacing spacing = ReadGroupSpacing(attributes);
  auto* cell = new Cell(widget, spacing.hMargin, spacing.vMargin, spacing.spacing, ReadCellLayoutType(attributes));
  cell->SetFitWidth(fitWidth);
  cell->SetFitHeight(fitHeight);
  if ((!fitWidth || !fitHeight) && applySize) cell->SetDeclaredSize(size);
  bool result = ReadGroupLayoutAttributes(*cell, attributes);
  result = AddGroupToLayout(cell, attributes) && result;
  if (!result) return nullptr;
  return PublishWidgetVisibleProperty(m_modelFactory, attributes, *cell) ? cell : nullptr;
}

Layout::CLightWidgetLayoutCell* CSkinUIElementsHandler::CreateWidgetLayoutCell(
    GUI::ILightWidget* widget, const IConstNamedAttributes& attributes, const Core::C2DPoint& size, bool fitWidth,
    bool fitHeight, bool applySize) {
  return MakeWidgetCell<Layout::CLightWidgetLayoutCell>(widget, attributes, size, fitWidth, fitHeight, applySize);
}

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
  QueueOpenWidgetCommand(widget);
  return cell != nullptr;
}

bool CSkinUIElementsHandler::AddNativeWidget(GUI::ICreatableWidget* widget, const IConstNamedAttributes& attributes,
                                             const Core::C2DPoint& size, bool fitWidth, bool fitHeight,
                                             bool applySize) {
  if (!widget) return false;
  const bool placed = PlaceNativeWidget(widget, attributes, size, fitWidth, fitHeight, applySize);
  m_skinUI->AddCreatedWidget(widget);
  PushParent(widget, nullptr);
  return placed;
}

bool CSkinUIElementsHandler::AddLightWidgetHost(GUI::CLightWidgetAdapter* adapter,
                                                const IConstNamedAttributes& attributes, const Core::C2DPoint& size,
                                                bool fitWidth, bool fitHeight, bool applySize) {
  if (!adapter) return false;
  const bool placed = PlaceNativeWidget(adapter, attributes, size, fitWidth, fitHeight, applySize);
  PushParent(adapter, adapter->GetLightWidget());
  return placed;
}

// ---- layout attributes ----

bool CSkinUIElementsHandler::AddGroupToLayout(Layout::IGroupLayoutCell* cell, const IConstNamedAttributes& attributes) {
  bool result = true;
  Layout::IGroupLayoutCell* parent = m_groups.empty() ? m_base.layoutGroup : m_groups.back();
  Layout::ILayoutOptions* options = parent ? parent->AddCell(cell, Layout::CLayoutOptions(), 1) : nullptr;
  if (options) {
    result = ReadLayoutOptions(*options, attributes);
    if (parent == m_base.layoutGroup) m_skinUI->AddRootCell(cell);
  } else {
    // No group took the cell (none open, or a table without a row): the skin UI keeps it.
    m_skinUI->AddRootCell(cell);
  }
  PushGroup(cell);
  return result;
}

bool CSkinUIElementsHandler::ReadLayoutOptions(Layout::ILayoutOptions& options,
                                               const IConstNamedAttributes& attributes) {
  options.SetHAlign(ReadHAlign(attributes, "h_align"));
  options.SetVAlign(ReadVAlign(attributes, "v_align"));
  if (attributes.GetAttribute("h_position")) {
    options.SetHPosition(CNamedAttributes::GetIntAttribute(attributes, "h_position", 0));
  }
  if (attributes.GetAttribute("v_position")) {
    options.SetVPosition(CNamedAttributes::GetIntAttribute(attributes, "v_position", 0));
  }
  float fraction = 0.0f;
  if (ReadPercent(attributes, "width", &fraction)) options.SetWidth(fraction);
  if (ReadPercent(attributes, "height", &fraction)) options.SetHeight(fraction);
  options.SetFlex(CNamedAttributes::GetFloatAttribute(attributes, "flex", 0.0f));
  if (!HasId(attributes)) return true;
  typedef Layout::ILayoutOptions O;
  // The options go with their group entry, before the model deletes the
  // wrappers: the wrappers announce their own writes instead of listening.
  Core::IEventProvider* changed = nullptr;
  return PublishLayoutProperty<Align::EHAlign>(m_modelFactory, attributes, options, kHAlign, &O::GetHAlign,
                                               &O::SetHAlign, changed, 0.0f, 2.0f) &&
         PublishLayoutProperty<Align::EVAlign>(m_modelFactory, attributes, options, kVAlign, &O::GetVAlign,
                                               &O::SetVAlign, changed, 0.0f, 2.0f) &&
         PublishLayoutProperty<float>(m_modelFactory, attributes, options, kFlex, &O::GetFlex, &O::SetFlex, changed,
                                      0.0f, 100.0f);
}

bool CSkinUIElementsHandler::ReadGroupCellAttributes(Layout::IGroupLayoutCell& group,
                                                     const IConstNamedAttributes& attributes) {
  group.SetInternalAlign(Core::C2DPoint(ReadHAlign(attributes, "internal_h_align"),
                                        ReadVAlign(attributes, "internal_v_align")));
  group.SetVisible(!CNamedAttributes::IsAttributeEqual(attributes, "display", "false"));
  if (!HasId(attributes)) return true;
  typedef Layout::IGroupLayoutCell G;
  auto range = [&attributes](const char* minName, const char* maxName, float* min, float* max) {
    *min = static_cast<float>(CNamedAttributes::GetIntAttribute(attributes, minName, -100));
    *max = static_cast<float>(CNamedAttributes::GetIntAttribute(attributes, maxName, 100));
  };
  float hMin, hMax, vMin, vMax;
  range("min_h_margin", "max_h_margin", &hMin, &hMax);
  range("min_v_margin", "max_v_margin", &vMin, &vMax);
  return PublishLayoutProperty<int>(m_modelFactory, attributes, group, kHMargin, &G::GetHMargin, &G::SetHMargin,
                                    nullptr, hMin, hMax) &&
         PublishLayoutProperty<int>(m_modelFactory, attributes, group, kVMargin, &G::GetVMargin, &G::SetVMargin,
                                    nullptr, vMin, vMax) &&
         PublishLayoutProperty<Align::EHAlign>(m_modelFactory, attributes, group, kInternalHAlign,
                                               &G::GetInternalHAlign, &G::SetInternalHAlign, nullptr, 0.0f, 2.0f) &&
         PublishLayoutProperty<Align::EVAlign>(m_modelFactory, attributes, group, kInternalVAlign,
                                               &G::GetInternalVAlign, &G::SetInternalVAlign, nullptr, 0.0f, 2.0f) &&
         PublishLayoutProperty<bool>(m_modelFactory, attributes, static_cast<Layout::ILayoutCell&>(group), kDisplay,
                                     &Layout::ILayoutCell::IsVisible, &Layout::ILayoutCell::SetVisible, nullptr, 0.0f,
                                     1.0f);
}

bool CSkinUIElementsHandler::ReadGroupLayoutAttributes(Layout::CGroupLayoutCell& group,
                                                       const IConstNamedAttributes& attributes) {
  if (!ReadGroupCellAttributes(group, attributes)) return false;
  if (!HasId(attributes)) return true;
  typedef Layout::CGroupLayoutCell G;
  const float min = static_cast<float>(CNamedAttributes::GetIntAttribute(attributes, "min_spacing", -100));
  const float max = static_cast<float>(CNamedAttributes::GetIntAttribute(attributes, "max_spacing", 100));
  return PublishLayoutProperty<Layout::ELayoutType>(m_modelFactory, attributes, group, kLayoutType,
                                                    &G::GetLayoutType, &G::SetLayoutType, nullptr, 0.0f, 2.0f) &&
         PublishLayoutProperty<int>(m_modelFactory, attributes, group, kSpacing, &G::GetSpacing, &G::SetSpacing,
                                    nullptr, min, max);
}

// ---- layout elements ----

bool CSkinUIElementsHandler::OpenGroupElement(const IConstNamedAttributes& attributes, Layout::ELayoutType type) {
  PushFontAndTextColor(attributes);
  const int width = CNamedAttributes::GetIntAttribute(attributes, "width", 0);
  const int height = CNamedAttributes::GetIntAttribute(attributes, "height", 0);
  const SGroupSpacing spacing = ReadGroupSpacing(attributes);
  auto* cell = new Layout::CGroupLayoutCell(width, height, spacing.hMargin, spacing.vMargin, spacing.spacing, type);
  const bool read = ReadGroupLayoutAttributes(*cell, attributes);
  ApplyDeclaredSize(*cell, attributes);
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
  if (hSpacing == -1) hSpacing = spacing.spacing;
  if (vSpacing == -1) vSpacing = spacing.spacing;
  auto* table = new Layout::CTableLayoutCell(0, 0, spacing.hMargin, spacing.vMargin, hSpacing, vSpacing);
  PushTable(table);
  ReadGroupCellAttributes(*table, attributes);
  ApplyDeclaredSize(*table, attributes);
  const bool added = AddGroupToLayout(table, attributes);
  return added;
}

bool CSkinUIElementsHandler::OnTableRowStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  Layout::CTableLayoutCell* table = m_tables.empty() ? m_base.table : m_tables.back();
  if (!table) {
    if (m_log) m_log->Log(Core::IMessageLog::kError, "Cannot TABLE_ROW element outside a TABLE element.", 0);
    return false;
  }
  float relativeHeight = -1.0f;
  int height = -1;
  if (!ReadPercent(attributes, "height", &relativeHeight)) {
    relativeHeight = -1.0f;
    height = CNamedAttributes::GetIntAttribute(attributes, "height", -1);
  }
  Layout::ITableLayoutRow* row = table->AddRow(relativeHeight, height);
  // A collection item's row goes when the item does.
  if (row && table == m_base.table) {
    m_skinUI->AddTearDownCommand(new Core::TCommand<Layout::ITableLayoutRow>(row, &Layout::ITableLayoutRow::Remove));
  }
  return true;
}

bool CSkinUIElementsHandler::OnLoadFontStart(const IConstNamedAttributes& attributes) {
  std::unique_ptr<char[]> path(m_parser->GetFileAttribute(attributes, "file", "", ""));
  if (!path) {
    if (m_log) m_log->Log(Core::IMessageLog::kError, "Cannot load font. \"file\" attribute missing.", 0);
    return false;
  }
  Graphics::RemoveFontFile(path.get());
  const bool loaded = Graphics::AddFontFile(path.get());
  m_skinUI->AddFontFile(path.get());
  if (!loaded && m_log) {
    m_log->Log(Core::IMessageLog::kError, (std::string("Could not load font ") + path.get()).c_str(), 0);
  }
  return loaded;
}

}  // namespace SkinEngine
}  // namespace Nimbal
