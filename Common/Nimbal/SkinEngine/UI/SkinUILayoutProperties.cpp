/*
 * Makes the layout settings of skin cells available as named parameters that a skin can read and
 * write. A constant table entry gives a property its word, label, texts and value type;
 * PublishLayoutProperty joins that entry with a getter and setter of the target and offers the
 * result to the model. The helpers in the unnamed namespace chain such calls into steps, and the
 * public functions at the end are thin fronts that choose which cell plays which role. The
 * published wrappers work on the target by address, so a cell or options object has to outlive
 * what was published over it.
 */
#include "Nimbal/SkinEngine/UI/SkinUILayoutProperties.h"

#include <string>

#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutOptions.h"
#include "Nimbal/Layout/LightWidgetLayoutCell.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
namespace Align = Core::Align;

namespace {

// What a published layout property shows: a list of words, or the number.
struct SLayoutProperty {
  // Last part of the published name: "flex" on an element with id "knob" becomes "knob.flex".
  const char* word;
  const char* displayName;  // null: the published name
  // The texts are separated by semicolons and stand for consecutive values from the range's
  // minimum, so their number has to fit the range given at publishing: three texts go with 0 to 2,
  // two with 0 to 1.
  const char* valueTexts;   // null: the number with "%.0f"
  // The type told to the record. It is independent of the C++ type given to PublishLayoutProperty,
  // so the two have to be kept in step by hand; the enum properties are declared as integers here.
  int type;
};

// The words follow the numeric order of Align::EHAlign. Reordering either one alone would make the
// shown text disagree with the value that is set.
const SLayoutProperty kHAlign = {"h_align", "H Align", "left;center;right", DataModel::Objects::eParamTypeInteger};
const SLayoutProperty kVAlign = {"v_align", "V Align", "top;center;bottom", DataModel::Objects::eParamTypeInteger};
// A float without texts: 2.4 is shown as "2" because of the "%.0f" format, while the stored value
// keeps its fraction.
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
// With no display name the label falls back to the full published name, for example
// "knob.visible". The texts stand for 0 and 1.
const SLayoutProperty kVisible = {"visible", nullptr, "Hide;Show", DataModel::Objects::eParamTypeBoolean};

// Describes a wrapper to the model: label, range, default and the way values are shown. The name
// serves just as the fallback label; it does not decide what the property is published as.
CParamInfo MakeLayoutRecord(const SLayoutProperty& property, const std::string& name, float min, float max,
                            float value) {
  // The fallback points into the caller's string, which stays alive for the whole call.
  const char* label = property.displayName ? property.displayName : name.c_str();
  CParamInfo record =
      DataModel::MakePropertyRecord(label, min, max, value, property.type, nullptr, property.valueTexts);
  // The formatter is for plain numbers; properties with a text list keep those texts as their
  // display.
  if (!property.valueTexts) {
    record.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
  }
  return record;
}

// Publishes id.word over the target's getter and setter when referenced. The
// targets have no change events here: the wrapper announces every write.
template <class Type, class Target, class G, class S>
bool PublishLayoutProperty(CSkinModelFactory& factory, const char* id, Target& target,
                           const SLayoutProperty& property, G getter, S setter, float min, float max) {
  // Type has to be spelled out by the caller, as in PublishLayoutProperty<int>, while the target,
  // getter and setter types are deduced from the arguments.
  typedef DataModel::TPropertyParam<Target, Type> Wrapper;
  // Built once and used twice: as the name offered to the model and, through the lambda, as the
  // fallback label. The lambda holds it and the other arguments by reference, so it may run only
  // while this call is active and must not be stored for later.
  const std::string name = DataModel::MakePropertyName(id, nullptr, property.word);
  return PublishModelProperty(factory, name, [&](const char*) {
    auto* wrapper = new Wrapper(&target, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The record is filled after construction because its default is read through the wrapper's
    // own getter. A cell whose h_margin was already set to 8 is therefore published with 8 as
    // default; publishing before the attributes are applied would record the wrong one.
    wrapper->GetInfoRecord().CopyFrom(MakeLayoutRecord(property, name, min, max, wrapper->GetValue()));
    return wrapper;
  });
}

// An integer range attribute pair of the element, stored as floats.
void ReadRange(const IConstNamedAttributes& attributes, const char* minName, const char* maxName, float* min,
               float* max) {
  *min = static_cast<float>(CNamedAttributes::GetIntAttribute(attributes, minName, -100));
  *max = static_cast<float>(CNamedAttributes::GetIntAttribute(attributes, maxName, 100));
}

// The group cell step: margins and inner alignment of the cell that arranges
// the content, the display flag of the cell its parent sees (the same cell but
// for a native widget's, whose content group arranges).
bool PublishGroupCell(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                      Layout::IGroupLayoutCell& arranging, Layout::ILayoutCell& displayed) {
  // A null id means there is no name to publish under. That counts as success, so unnamed elements
  // do not make the skin fail.
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  typedef Layout::IGroupLayoutCell G;
  float hMin, hMax, vMin, vMax;
  // The two sides of a range are read separately: min_h_margin="0" without a maximum gives 0 to
  // 100.
  ReadRange(attributes, "min_h_margin", "max_h_margin", &hMin, &hMax);
  ReadRange(attributes, "min_v_margin", "max_v_margin", &vMin, &vMax);
  // The && chain fixes the order and ends at the first refusal. If v_margin is refused, h_margin
  // stays published, the alignments and display are not tried, and the step returns false. The
  // last property goes to the displayed cell, the four before it to the arranging one.
  return PublishLayoutProperty<int>(factory, id, arranging, kHMargin, &G::GetHMargin, &G::SetHMargin, hMin, hMax) &&
         PublishLayoutProperty<int>(factory, id, arranging, kVMargin, &G::GetVMargin, &G::SetVMargin, vMin, vMax) &&
         PublishLayoutProperty<Align::EHAlign>(factory, id, arranging, kInternalHAlign, &G::GetInternalHAlign,
                                               &G::SetInternalHAlign, 0.0f, 2.0f) &&
         PublishLayoutProperty<Align::EVAlign>(factory, id, arranging, kInternalVAlign, &G::GetInternalVAlign,
                                               &G::SetInternalVAlign, 0.0f, 2.0f) &&
         PublishLayoutProperty<bool>(factory, id, displayed, kDisplay, &Layout::ILayoutCell::IsVisible,
                                     &Layout::ILayoutCell::SetVisible, 0.0f, 1.0f);
}

// The group cell step, then, when it succeeded, layout type and spacing.
bool PublishGroupLayout(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                        Layout::CGroupLayoutCell& arranging, Layout::ILayoutCell& displayed) {
  // Layout type and spacing are not tried after a refusal in the first step.
  if (!PublishGroupCell(factory, attributes, arranging, displayed)) return false;
  // The id is tested again because PublishGroupCell also returns true when there is none, so its
  // success does not prove that an id exists.
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  typedef Layout::CGroupLayoutCell G;
  float min, max;
  ReadRange(attributes, "min_spacing", "max_spacing", &min, &max);
  // The range 0 to 2 matches the three texts of kLayoutType, which follow the numeric order of
  // Layout::ELayoutType. Spacing takes its range from the element.
  return PublishLayoutProperty<Layout::ELayoutType>(factory, id, arranging, kLayoutType, &G::GetLayoutType,
                                                    &G::SetLayoutType, 0.0f, 2.0f) &&
         PublishLayoutProperty<int>(factory, id, arranging, kSpacing, &G::GetSpacing, &G::SetSpacing, min, max);
}

// A light widget's cell arranges its nested cells itself.
Layout::CGroupLayoutCell& Arranging(Layout::CLightWidgetLayoutCell& cell) { return cell; }
// A native widget's cell delegates to its content group. Having both overloads lets
// PublishWidgetCell stay one template: the cell's type selects which object receives the margins,
// alignment, layout type and spacing.
Layout::CGroupLayoutCell& Arranging(Layout::CWidgetLayoutCell& cell) { return cell.GetContentGroup(); }

// A template because it needs just IsWidgetVisible and SetWidgetVisible from the cell's own class.
// Unlike "display", which switches the cell as its parent group sees it, this switches the widget
// inside the cell.
template <class Cell>
bool PublishVisible(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Cell& cell) {
  const char* id = GetPublishingId(attributes);
  if (!id) return true;
  return PublishLayoutProperty<bool>(factory, id, cell, kVisible, &Cell::IsWidgetVisible, &Cell::SetWidgetVisible,
                                     0.0f, 1.0f);
}

template <class Cell>
bool PublishWidgetCell(CSkinModelFactory& factory, const IConstNamedAttributes& attributes, Cell& cell,
                       Layout::ILayoutOptions* options) {
  // Both results are stored before they are combined, so the options are published even when the
  // layout step was refused. Putting the two calls into one && expression would skip the second.
  // After a refused layout step h_align can still be published, but "visible" is not tried and the
  // result is false.
  const bool layout = PublishGroupLayout(factory, attributes, Arranging(cell), cell);
  const bool placed = PublishLayoutOptionsProperties(factory, attributes, options);
  return layout && placed && PublishVisible(factory, attributes, cell);
}

}  // namespace

// Also used as the middle step of a widget's cell, where its result is combined with that of the
// layout step.
bool PublishLayoutOptionsProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                    Layout::ILayoutOptions* options) {
  const char* id = GetPublishingId(attributes);
  // Options exist once a parent group took the cell; without them there is no alignment or flex to
  // wrap, and this is no error.
  if (!id || !options) return true;
  typedef Layout::ILayoutOptions O;
  return PublishLayoutProperty<Align::EHAlign>(factory, id, *options, kHAlign, &O::GetHAlign, &O::SetHAlign, 0.0f,
                                               2.0f) &&
         PublishLayoutProperty<Align::EVAlign>(factory, id, *options, kVAlign, &O::GetVAlign, &O::SetVAlign, 0.0f,
                                               2.0f) &&
         PublishLayoutProperty<float>(factory, id, *options, kFlex, &O::GetFlex, &O::SetFlex, 0.0f, 100.0f);
}

bool PublishGroupCellProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                Layout::IGroupLayoutCell& cell) {
  // An ordinary group plays both roles: it arranges its content and is itself the cell its parent
  // shows or hides.
  return PublishGroupCell(factory, attributes, cell, cell);
}

bool PublishGroupLayoutProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                  Layout::CGroupLayoutCell& cell) {
  return PublishGroupLayout(factory, attributes, cell, cell);
}

// The two overloads give callers a plain function for each cell class, while the shared template
// stays private to this file.
bool PublishWidgetVisibleProperty(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                  Layout::CLightWidgetLayoutCell& cell) {
  return PublishVisible(factory, attributes, cell);
}

bool PublishWidgetVisibleProperty(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                  Layout::CWidgetLayoutCell& cell) {
  return PublishVisible(factory, attributes, cell);
}

bool PublishWidgetCellProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                 Layout::CLightWidgetLayoutCell& cell, Layout::ILayoutOptions* options) {
  // The cell arranges its own content here, so both roles inside the template fall to the same
  // object.
  return PublishWidgetCell(factory, attributes, cell, options);
}

bool PublishWidgetCellProperties(CSkinModelFactory& factory, const IConstNamedAttributes& attributes,
                                 Layout::CWidgetLayoutCell& cell, Layout::ILayoutOptions* options) {
  // Here the template splits the roles: the content group takes the arranging properties, and the
  // cell itself keeps display and visible.
  return PublishWidgetCell(factory, attributes, cell, options);
}

}  // namespace SkinEngine
}  // namespace Nimbal
