// The widget element base: where an element's widget goes (a light child of
// its parent, or hosted by a native view of its own), the attributes every
// widget element understands, the mapping of a parameter onto a widget's
// positions, and the widget and control properties a skin may refer to.

#include <cstring>
#include <memory>
#include <string>

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/DataModel/GUIWidgets/WidgetPropertyParams.h"
#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
namespace Widgets = DataModel::GUIWidgets;

namespace {

// Places a finished light widget in the skin and applies the attributes common to widget elements.
// AddWidget either makes it a child of the current light parent or wraps it in an adapter hosted
// as a native view, and each way has its own attribute reader with shared helpers. The same
// element id is the base name for the published properties: those of the widget, of the parameter
// mapping and of the value. Without an id nothing is published, and that counts as success.
// Results are gathered so that a refused property or attribute is reported while the widget is
// still configured and placed.
const char* NonEmptyId(const IConstNamedAttributes& attributes) {
  const char* id = attributes.GetAttribute("id");
  return id && *id ? id : nullptr;
}

// Joins the two parts with no separator, so a prefix must bring its own: "h_" and "zoom" give
// "h_zoom". A null prefix leaves the name as it is.
std::string Prefixed(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }

// Widget and control properties: named in any form, the property itself is
// published too.
template <class Create>
bool PublishWidgetProperty(CSkinModelFactory& factory, const std::string& name, Create create) {
  // The flags are worked out from the same name that is published, so the two cannot drift apart.
  return PublishModelProperty(factory, name, create, WidgetPropertyFlags(factory, name));
}
// The variant for values a skin may only read, used here for mouse_over and for a viewer's value.
template <class Create>
bool PublishWidgetConstProperty(CSkinModelFactory& factory, const std::string& name, Create create) {
  return PublishModelConstProperty(factory, name, create, WidgetPropertyFlags(factory, name));
}

// An attribute that is present and is not "false".
bool IsOnUnlessFalse(const char* text) { return std::strcmp(text, "false") != 0; }

// The attributes both kinds of widget read first: cursor, visible, auto_focus.
template <class Widget>
void ReadCursorVisibleAndFocus(CSkinUIElementsHandler& handler, Widget& widget,
                               const IConstNamedAttributes& attributes) {
  // The cursor object is owned here and deleted on return; the widget is only handed a pointer.
  // Without a cursor the widget keeps the one it has.
  std::unique_ptr<GUI::CCursor> cursor(handler.ReadCursor(attributes));
  if (cursor) widget.SetCursor(cursor.get());
  // Missing attributes leave the widget's own setting alone, so the presence test matters. Any
  // text other than "false", even an empty one, turns the setting on.
  if (const char* visible = attributes.GetAttribute("visible")) widget.Show(IsOnUnlessFalse(visible));
  if (const char* focus = attributes.GetAttribute("auto_focus")) widget.SetFocusOnMouseOver(IsOnUnlessFalse(focus));
}

// mouse_over, focus and opacity of the object through which the element is on
// screen; the first refused name ends the publishing.
bool PublishWidgetProperties(CSkinModelFactory& factory, GUI::IWidgetBase& widget, const char* id) {
  // Without an id there is no name to publish under, which is not an error.
  if (!id) return true;
  return PublishWidgetConstProperty(
             factory, DataModel::MakePropertyName(id, nullptr, "mouse_over"),
             [&widget](const char* name) { return Widgets::CreateMouseOverParam(widget, name); }) &&
         PublishWidgetProperty(factory, DataModel::MakePropertyName(id, nullptr, "focus"),
                              [&widget](const char* name) { return Widgets::CreateFocusParam(widget, name); }) &&
         PublishWidgetProperty(factory, DataModel::MakePropertyName(id, nullptr, "opacity"),
                              [&widget](const char* name) { return Widgets::CreateOpacityParam(widget, name); });
}

}  // namespace

// Reads an opacity as a fraction or a percentage and limits it to 0 to 1. It returns false for a
// missing or empty attribute and leaves *opacity untouched, so callers can tell "not given" from a
// real value.
bool CSkinUIElementsHandler::ReadOpacityAttribute(const IConstNamedAttributes& attributes, const char* name,
                                                  float* opacity) {
  const char* text = attributes.GetAttribute(name);
  if (!text || !*text) return false;
  float value = 0.0f;
  // The percent sign alone selects the scale: "50%" gives 0.5 and "0.5" gives the same. Both
  // defaults mean fully opaque, 100 in percent and 1 as a fraction.
  if (std::strchr(text, '%')) {
    value = CNamedAttributes::GetFloatAttribute(attributes, name, 100.0f) * 0.01f;
  } else {
    value = CNamedAttributes::GetFloatAttribute(attributes, name, 1.0f);
  }
  // The test is negated because a comparison with NaN is false, so a plain value < 0 would let it
  // through. "250%" becomes 2.5 and is then cut to 1.
  if (!(value >= 0.0f)) value = 0.0f;  // NaN too
  if (value > 1.0f) value = 1.0f;
  *opacity = value;
  return true;
}

// Places a light widget and reads its common attributes. The result is false when the widget is
// null, an attribute or property is refused, or no place is obtained; except for the null case,
// the remaining steps are still carried out.
bool CSkinUIElementsHandler::AddWidget(GUI::ILightWidget* widget, const IConstNamedAttributes& attributes,
                                       bool mouseSensitive, const Core::C2DPoint& size, bool widthOpen, bool heightOpen,
                                       bool applySize) {
  if (!widget) return false;
  // The innermost open element is the parent; with none open, the base's light parent is used.
  // Either may be null, which leads to the native branch below.
  GUI::ILightWidget* parent = m_parents.empty() ? m_base.lightParent : m_parents.back().second;
  bool result = true;
  bool placed = false;
  // A light child needs a light parent and light mode, and system_widget="true" forces a native
  // view even when both are there.
  if (parent && m_base.lightMode && !CNamedAttributes::IsAttributeEqual(attributes, "system_widget", "true")) {
    result = ReadLightWidgetAttributes(*widget, attributes);
    placed = CreateWidgetLayoutCell(widget, attributes, size, widthOpen, heightOpen, applySize) != nullptr;
    parent->AddChild(*widget, true);
    m_skinUI->AddLightWidget(widget);
    // Makes this widget the innermost parent, so elements nested in it are added to it. The first
    // half of the pair is null because no native view is involved.
    PushParent(nullptr, widget);
  } else {
    // The adapter lets the light widget live in a native view. The common attributes then go to
    // the adapter, since it is the object through which the element is on screen.
    auto* adapter = new GUI::CLightWidgetAdapter(widget, true);
    m_skinUI->AddCreatedWidget(adapter);
    result = ReadWidgetAttributes(*adapter, attributes);
    placed = AddLightWidgetHost(adapter, attributes, size, widthOpen, heightOpen, applySize);
  }
  // Set on the light widget itself in both branches. The caller's default holds unless the skin
  // says the opposite: a button ignores the mouse only with "false", and a plain text takes it
  // only with "true".
  widget->SetAcceptsMouse(mouseSensitive ? !CNamedAttributes::IsAttributeEqual(attributes, "mouse_sensitive", "false")
                                         : CNamedAttributes::IsAttributeEqual(attributes, "mouse_sensitive", "true"));
  return result && placed;
}

// Applies the common attributes to a widget drawn inside its parent. Properties are published even
// when the enabled attribute failed, because that outcome is tested last.
bool CSkinUIElementsHandler::ReadLightWidgetAttributes(GUI::ILightWidget& widget,
                                                       const IConstNamedAttributes& attributes) {
  ReadCursorVisibleAndFocus(*this, widget, attributes);
  const bool enabled = m_modelFactory.ReadEnabledAttribute(widget, attributes, nullptr);
  float opacity = 1.0f;
  if (ReadOpacityAttribute(attributes, "opacity", &opacity)) widget.SetOpacity(opacity);
  // anti_flicker is the older word, read only without buffered.
  const char* buffered = attributes.GetAttribute("buffered");
  // When buffered is present it decides alone: buffered="false" with anti_flicker="true" stays
  // unbuffered.
  const bool offscreen = buffered ? std::strcmp(buffered, "true") == 0
                                  : CNamedAttributes::IsAttributeEqual(attributes, "anti_flicker", "true");
  if (offscreen) widget.SetOffscreen(true);
  return PublishWidgetProperties(m_modelFactory, widget, NonEmptyId(attributes)) && enabled;
}

// The native counterpart of ReadLightWidgetAttributes. It chooses a cache mode instead of an
// offscreen flag, and caching is on by default rather than on request.
bool CSkinUIElementsHandler::ReadWidgetAttributes(GUI::IWidget& widget, const IConstNamedAttributes& attributes) {
  ReadCursorVisibleAndFocus(*this, widget, attributes);
  // 2 keeps a cached bitmap of the view; 1 and 0 drop it.
  int cacheMode = 2;
  // The tests run in this order so that a later refusal overrides an earlier choice.
  // offscreen_type="card" with buffered="true" stays 1, but with buffered="false" it ends at 0.
  // Unlike in the light reader, anti_flicker counts even when buffered is present.
  if (CNamedAttributes::IsAttributeEqual(attributes, "offscreen_type", "card")) cacheMode = 1;
  if (CNamedAttributes::IsAttributeEqual(attributes, "offscreen_type", "none")) cacheMode = 0;
  const char* antiFlicker = attributes.GetAttribute("anti_flicker");
  if (antiFlicker && std::strcmp(antiFlicker, "true") != 0) cacheMode = 0;
  const char* buffered = attributes.GetAttribute("buffered");
  if (buffered && std::strcmp(buffered, "true") != 0) cacheMode = 0;
  widget.SetCacheMode(cacheMode);
  // A refresh priority above 1 turns on automatic redrawing for each native widget read here.
  if (m_skinUI->GetRefreshPriority() > 1) widget.SetAutoRedraw(true);
  const bool enabled = m_modelFactory.ReadEnabledAttribute(widget, attributes, nullptr);
  float opacity = 1.0f;
  if (ReadOpacityAttribute(attributes, "opacity", &opacity)) widget.SetOpacity(opacity);
  return PublishWidgetProperties(m_modelFactory, widget, NonEmptyId(attributes)) && enabled;
}

// Reads how a parameter maps onto a widget's positions. The prefix lets one element carry several
// such mappings under separate attribute and property names.
bool CSkinUIElementsHandler::ReadParamViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                                                   const IConstNamedAttributes& attributes, const char* prefix) {
  // -1 means not given and keeps the count the object already has. Zoom and offset are set in any
  // case, to 1 and 0 when missing.
  const int count = CNamedAttributes::GetIntAttribute(attributes, Prefixed(prefix, "positions_count").c_str(), -1);
  if (count != -1) config.SetPositionsCount(count);
  config.SetResponseCurve(CSkinModelFactory::ReadResponseCurve(attributes, Prefixed(prefix, "response_curve").c_str()));
  bool result = m_modelFactory.ReadReverseAttribute(config, attributes, prefix);
  config.SetZoom(CNamedAttributes::GetFloatAttribute(attributes, Prefixed(prefix, "zoom").c_str(), 1.0f));
  config.SetOffset(CNamedAttributes::GetFloatAttribute(attributes, Prefixed(prefix, "offset").c_str(), 0.0f));
  // Zooming the positions is on unless refused with "false", whereas the logarithmic scale has to
  // be asked for with "log".
  config.SetZoomPositions(
      !CNamedAttributes::IsAttributeEqual(attributes, Prefixed(prefix, "zoom_positions").c_str(), "false"));
  config.SetLogScale(CNamedAttributes::IsAttributeEqual(attributes, Prefixed(prefix, "scale").c_str(), "log"));
  // The mapping is complete at this point; the id only decides whether positions_count, zoom and
  // offset can also be reached as properties.
  const char* id = NonEmptyId(attributes);
  if (!id) return result;
  // max_zoom only bounds the published zoom.
  const float maxZoom = CNamedAttributes::GetFloatAttribute(attributes, Prefixed(prefix, "max_zoom").c_str(), 10.0f);
  // Each is tried even after a refusal.
  result =
      PublishWidgetProperty(m_modelFactory, DataModel::MakePropertyName(id, prefix, "positions_count"),
                           [&config](const char* name) { return Widgets::CreatePositionsCountParam(config, name); }) &&
      result;
  // The limit is captured by value because it is a local, while the configuration is captured by
  // reference so that the property acts on the object itself.
  result = PublishWidgetProperty(
               m_modelFactory, DataModel::MakePropertyName(id, prefix, "zoom"),
               [&config, maxZoom](const char* name) { return Widgets::CreateZoomParam(config, name, maxZoom); }) &&
           result;
  result = PublishWidgetProperty(m_modelFactory, DataModel::MakePropertyName(id, prefix, "offset"),
                                [&config](const char* name) { return Widgets::CreateOffsetParam(config, name); }) &&
           result;
  return result;
}

// Adds to the viewer mapping what only a writing control needs: the fine ratio, a published value
// and the registration as a capture object. The same prefix is used throughout, so the attribute
// and property names match.
bool CSkinUIElementsHandler::ReadParamControlAttributes(DataModel::Controls::CParamControl& control,
                                                        const IConstNamedAttributes& attributes, const char* prefix) {
  bool result = ReadParamViewerConfig(control, attributes, prefix);
  control.SetFineRatio(CNamedAttributes::GetIntAttribute(attributes, Prefixed(prefix, "fine_ratio").c_str(),
                                                         DataModel::Controls::CParamControl::kDefaultFineRatio));
  result = PublishControlValue(control, attributes, prefix) && result;
  // The skin window knows from these when a gesture is in progress.
  m_skinUI->AddCaptureObject(&control);
  return result;
}

// Publishes the control's value under the id and prefix, so an element with two controls needs
// different prefixes to keep the names apart.
bool CSkinUIElementsHandler::PublishControlValue(DataModel::Controls::CParamControl& control,
                                                 const IConstNamedAttributes& attributes, const char* prefix) {
  const char* id = NonEmptyId(attributes);
  if (!id) return true;
  return PublishWidgetProperty(m_modelFactory, DataModel::MakePropertyName(id, prefix, "value"),
                              [&control](const char* name) { return Widgets::CreateControlValueParam(control, name); });
}

// The read-only counterpart for viewers. It takes no prefix, so an element can publish one such
// value under its id.
bool CSkinUIElementsHandler::PublishViewerValue(DataModel::Controls::IParamViewer& viewer,
                                                const IConstNamedAttributes& attributes) {
  const char* id = NonEmptyId(attributes);
  if (!id) return true;
  return PublishWidgetConstProperty(
      m_modelFactory, DataModel::MakePropertyName(id, nullptr, "value"),
      [&viewer](const char* name) { return Widgets::CreateViewerValueParam(viewer, name); });
}

}  // namespace SkinEngine
}  // namespace Nimbal
