// The elements that show a parameter as a position or let the user drag it:
// the film-strip knob and meter, the linear slider and meter, and the pads
// that drive two to six parameters at once. Each binds its controls (or its
// viewer) by identifier, maps the parameter onto positions, loads its images,
// reads its own attributes and hands the widget to AddWidget.

#include <string>

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"
#include "Nimbal/DataModel/GUIWidgets/GUIXYZoomSelector.h"
#include "Nimbal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Nimbal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Nimbal/DataModel/GUIWidgets/WidgetPropertyParams.h"
#include "Nimbal/SkinEngine/ModelPropertyPublication.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::C2DPoint;
namespace Widgets = DataModel::GUIWidgets;
namespace Pushable = DataModel::GUIWidgets::PushableWidget;
// Lets the free helpers below take the handler under a short name; they call its members from
// outside the class.
typedef CSkinUIElementsHandler H;

namespace {

// The position in this array is the axis number used by SetAxisPixelRange and
// CreatePixelRangeParam, and the order of the controls arrays in the joystick and scratch pad.
// Reordering one of them would join an axis to another axis's attributes.
const char* const kAxes[] = {"x_", "y_", "z_"};

// Prefixed("x_", "param_id") gives "x_param_id". The underscore belongs to the prefix.
std::string Prefixed(const char* prefix, const char* name) { return std::string(prefix) + name; }

// Tests presence, not content: an attribute given as an empty string counts as present.
bool HasAttribute(const IConstNamedAttributes& attributes, const std::string& name) {
  return attributes.GetAttribute(name.c_str()) != nullptr;
}

// The pads' drawing takes the open size of the element: each side as given,
// 0 for one left to the layout.
bool AddPadWidget(H& handler, GUI::ILightWidget* widget, const IConstNamedAttributes& attributes) {
  // AddOpenSizedWidget reports a size it cuts.
  const int width = handler.ReadElementExtent(attributes, "width", -1, true);
  // -1 marks a side that was not given, which keeps it apart from a real extent.
  const int height = handler.ReadElementExtent(attributes, "height", -1, true);
  // The drawing gets its size before the widget is added. With width="200" and no height it
  // becomes 200 by 0, so the negative marker does not reach the graphics.
  widget->GetGraphics().SetSize(C2DPoint(width < 0 ? 0 : width, height < 0 ? 0 : height));
  return handler.AddOpenSizedWidget(widget, attributes, true);
}

// The meters' counterpart of ReadParamControlAttributes: the mapping, then
// the read-only id.value.
bool ReadParamViewerAttributes(H& handler, DataModel::Controls::CParamViewer& viewer,
                               const IConstNamedAttributes& attributes) {
  // The result is kept so that the value is published even when the mapping had an error; either
  // failure makes the whole fail.
  const bool result = handler.ReadParamViewerConfig(viewer, attributes, nullptr);
  return handler.PublishViewerValue(viewer, attributes) && result;
}

// One image of a state: base name, an optional part ("_selected") and the
// state's suffix ("" for the normal state).
void LoadCatalogImage(H& handler, Graphics::CImageCatalog& catalog, const IConstNamedAttributes& attributes,
                      const char* base, const char* part, const char* suffix, int index) {
  // The name parts are passed as a braced list whose length is fixed in the code, so each
  // combination needs its own call. The case with both parts has to come first, or the suffix
  // would be lost: "image", "_selected" and "_hover" name image_selected_hover. A null part means
  // none, while the suffix must not be null because its first character is read.
  if (part && *suffix) {
    handler.LoadStateImage(catalog, attributes, {base, part, suffix}, index);
  } else if (part) {
    handler.LoadStateImage(catalog, attributes, {base, part}, index);
  } else if (*suffix) {
    handler.LoadStateImage(catalog, attributes, {base, suffix}, index);
  } else {
    // Neither part nor suffix: the base name alone, as for the normal state of "image".
    handler.LoadStateImage(catalog, attributes, {base}, index);
  }
}

// Pairs a slot in an image catalog with the ending of its attribute name. The state is a plain int
// because the joystick, slider and meter number their states with different enums.
struct SStateSuffix {
  int state;
  const char* suffix;
};

// The joystick's five thumbs: "thumb_image" and its "_disabled", "_hover",
// "_focus" and "_pushed" variants.
void LoadThumbImages(H& handler, Widgets::CImageJoystickGraphics& target, const IConstNamedAttributes& attributes) {
  // The normal state is loaded separately below, since it has no suffix to append.
  static const SStateSuffix kStates[] = {{Pushable::eStateDisabled, "_disabled"},
                                         {Pushable::eStateHover, "_hover"},
                                         {Pushable::eStateFocus, "_focus"},
                                         {Pushable::eStatePushed, "_pushed"}};
  handler.LoadStateImage(target, attributes, {"thumb_image"}, Pushable::eStateNormal);
  for (const SStateSuffix& s : kStates) handler.LoadStateImage(target, attributes, {"thumb_image", s.suffix}, s.state);
}

// The linear track's three image sets, for the states given, then its size:
// the images' natural size, with width and height overriding each side given.
void LoadTrackImages(H& handler, Widgets::CParamLinearMeterGraphicsBase& graphics,
                     const IConstNamedAttributes& attributes, const SStateSuffix* states, int count) {
  // Three images are looked up for a state. For "_disabled" they are image_disabled,
  // image_selected_disabled and thumb_image_disabled. The caller's state numbers have to belong to
  // the widget whose graphics are passed, because they are used directly as catalog slots.
  for (int i = 0; i < count; ++i) {
    const SStateSuffix& s = states[i];
    LoadCatalogImage(handler, graphics.GetTrack().GetPlainImages(), attributes, "image", nullptr, s.suffix, s.state);
    LoadCatalogImage(handler, graphics.GetTrack().GetSelectedImages(), attributes, "image", "_selected", s.suffix,
                     s.state);
    LoadCatalogImage(handler, graphics.GetThumb().GetCatalog(), attributes, "thumb_image", nullptr, s.suffix,
                     s.state);
  }
  // Track and thumb take their sizes from the loaded images, so this has to follow the loop, and
  // the default size is asked for after both are up to date.
  graphics.GetTrack().UpdateSize();
  graphics.GetThumb().UpdateSize();
  // Set before width and height are looked at, so that a side left out below can keep its natural
  // value.
  graphics.SetSize(graphics.GetDefaultSize());
  const int width = handler.ReadElementExtent(attributes, "width", -1);
  const int height = handler.ReadElementExtent(attributes, "height", -1);
  // The sides are overridden one at a time: images of natural size 30 by 200 with height="150"
  // give 30 by 150. With neither side given the natural size stands.
  if (width >= 0 || height >= 0) {
    const C2DPoint current = graphics.GetSize();
    graphics.SetSize(C2DPoint(width >= 0 ? width : current.x, height >= 0 ? height : current.y));
  }
}

// Both callers set the margins before LoadTrackImages fixes the size. A missing margin is 0.
void ReadTrackMargins(Widgets::CParamLinearMeterGraphicsBase& graphics, const IConstNamedAttributes& attributes) {
  graphics.GetTrack().SetMarginBefore(CNamedAttributes::GetIntAttribute(attributes, "margin_before", 0));
  graphics.GetTrack().SetMarginAfter(CNamedAttributes::GetIntAttribute(attributes, "margin_after", 0));
}

// axis: 0 x, 1 y, 2 z.
void SetAxisPixelRange(Widgets::CParamXYZPad& pad, int axis, int range) {
  // The tests exclude one another, so one setter runs; an axis number outside 0 to 2 changes
  // nothing.
  if (axis == 0) pad.SetXPixelRange(range);
  if (axis == 1) pad.SetYPixelRange(range);
  if (axis == 2) pad.SetZPixelRange(range);
}

// A missing attribute or another word gives false, which makes vertical the default wherever the
// result is passed straight to a setter.
bool IsHorizontal(const IConstNamedAttributes& attributes, const char* name) {
  return CNamedAttributes::IsAttributeEqual(attributes, name, "horizontal");
}

// A pad that names none of its parameters still works on placeholders; the
// skin's author is told.
void WarnWhenUnbound(H& handler, const IConstNamedAttributes& attributes, const char* const* axes, int count,
                     const char* text) {
  // One named axis is enough to stay silent: a pad with just y_param_id gives no warning. The test
  // looks for the attribute, not for whether its identifier leads to an existing parameter.
  for (int i = 0; i < count; ++i) {
    if (HasAttribute(attributes, Prefixed(axes[i], "param_id"))) return;
  }
  // A warning only: the callers go on building the widget and their results are not affected.
  handler.GetModelFactory().LogElementMessage(Core::IMessageLog::kWarning, text);
}

}  // namespace

bool CSkinUIElementsHandler::OnImageParamKnobStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* knob = new Widgets::CGUIImageParamKnob(m_skinUI->GetModel().GetNotFoundParam());
  Widgets::CParamKnobGraphics& graphics = knob->GetKnobGraphics();
  // The binding replaces the placeholder before the mapping is read by ReadParamControlAttributes.
  ConnectWritableParam(knob->GetParamControl(), attributes, nullptr);
  // Before the mapping, so that a positions_count given wins over the frames.
  graphics.SetImagesCount(ReadImagesCount(attributes));
  bool result = ReadParamControlAttributes(knob->GetParamControl(), attributes, nullptr);
  // -1 means that no usable range was given, and the knob keeps the range it was constructed with.
  const int pixelRange = ReadPixelRange(attributes, "pixel_range");
  if (pixelRange != -1) knob->SetPixelRange(pixelRange);
  // The drag direction is set in both cases, while the strip orientation on the next line is
  // changed just for "horizontal". The two are independent: a vertical drag can go with a
  // horizontal strip.
  knob->SetHorizontalDrag(IsHorizontal(attributes, "orientation"));
  if (IsHorizontal(attributes, "image_orientation")) graphics.SetImageOrientation(0);
  LoadStateImages(graphics, attributes);
  // Comes first in the expression so that the property is published even after a failed mapping.
  result = PublishPushedProperty(knob->GetPushableState(), attributes) && result;
  return AddWidget(knob, attributes, true, graphics.GetSize(), false, false, true) && result;
}

// A meter displays its parameter and does not change it, so it binds a viewer through ConnectParam
// instead of a control through ConnectWritableParam.
bool CSkinUIElementsHandler::OnImageParamMeterStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* meter = new Widgets::CGUIImageParamMeter(m_skinUI->GetModel().GetNotFoundParam());
  Widgets::CGUIImageParamMeterGraphics& graphics = meter->GetMeterGraphics();
  ConnectParam(meter->GetViewer(), attributes);
  graphics.SetImagesCount(ReadImagesCount(attributes));
  if (IsHorizontal(attributes, "image_orientation")) graphics.SetImageOrientation(0);
  // The frame count was set above, as for the knob, so the mapping read here comes after it and
  // can override what the frames imply.
  const bool result = ReadParamViewerAttributes(*this, meter->GetViewer(), attributes);
  // A meter does not react to the mouse, so there are two states to load instead of the hover,
  // focus and pushed variants of the controls.
  LoadStateImage(graphics, attributes, {"image"}, Widgets::InactiveWidget::eStateNormal);
  LoadStateImage(graphics, attributes, {"image", "_disabled"}, Widgets::InactiveWidget::eStateDisabled);
  // The size has to be refreshed after loading and before GetSize below, or the meter would be
  // added with a size that does not reflect its images.
  graphics.UpdateSize();
  return AddWidget(meter, attributes, false, graphics.GetSize(), false, false, true) && result;
}

bool CSkinUIElementsHandler::OnImageParamSliderStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* slider = new Widgets::CSkinLinearParamSlider(m_skinUI->GetModel().GetNotFoundParam());
  Widgets::CSkinParamLinearSliderGraphics& graphics = slider->GetSliderGraphics();
  ConnectWritableParam(slider->GetParamControl(), attributes, nullptr);
  // Orientation, margins and centres are set ahead of LoadTrackImages, which does the sizing, so
  // that no layout setting changes after the size is final.
  slider->SetHorizontal(IsHorizontal(attributes, "orientation"));
  const bool result = ReadParamControlAttributes(slider->GetParamControl(), attributes, nullptr);
  ReadTrackMargins(graphics, attributes);
  // A coordinate that is missing is passed as -1, separately for the two axes: h_center="12" alone
  // gives (12, -1). The thumb centre below works the same way.
  graphics.SetTrackCenter(C2DPoint(CNamedAttributes::GetIntAttribute(attributes, "h_center", -1),
                                   CNamedAttributes::GetIntAttribute(attributes, "v_center", -1)));
  graphics.SetThumbCenter(C2DPoint(CNamedAttributes::GetIntAttribute(attributes, "thumb_h_center", -1),
                                   CNamedAttributes::GetIntAttribute(attributes, "thumb_v_center", -1)));
  // The slider has no pushed images: its four states stop at hover.
  static const SStateSuffix kStates[] = {{GUI::IWidgetBase::kStateNormal, ""},
                                         {GUI::IWidgetBase::kStateDisabled, "_disabled"},
                                         {GUI::IWidgetBase::kStateMouseOver, "_hover"},
                                         {GUI::IWidgetBase::kStateFocused, "_focus"}};
  // The count has to match the table, since the helper receives a bare pointer. Four states with
  // three images make twelve possible attribute names.
  LoadTrackImages(*this, graphics, attributes, kStates, 4);
  // After sizing: every resize sets the range to the travel.
  const int pixelRange = ReadPixelRange(attributes, "pixel_range");
  // If the travel after sizing is 120 and pixel_range is 300, the slider ends with 300. Set
  // earlier, the 300 would have been replaced by 120.
  if (pixelRange != -1) slider->SetPixelRange(pixelRange);
  return AddWidget(slider, attributes, true, graphics.GetSize(), false, false, true) && result;
}

// Shares the track and thumb loading with the slider but has no drag, so it reads neither a pixel
// range nor centre points.
bool CSkinUIElementsHandler::OnImageParamLinearMeterStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* meter = new Widgets::CGUIImageParamLinearMeter(m_skinUI->GetModel().GetNotFoundParam());
  Widgets::CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
  ConnectParam(meter->GetViewer(), attributes);
  // Here the orientation belongs to the track, whereas the slider is told as a widget.
  graphics.GetTrack().SetHorizontal(IsHorizontal(attributes, "orientation"));
  const bool result = ReadParamViewerAttributes(*this, meter->GetViewer(), attributes);
  ReadTrackMargins(graphics, attributes);
  static const SStateSuffix kStates[] = {{Widgets::InactiveWidget::eStateNormal, ""},
                                         {Widgets::InactiveWidget::eStateDisabled, "_disabled"}};
  // Two states, so six possible images; the count has to match the table above.
  LoadTrackImages(*this, graphics, attributes, kStates, 2);
  return AddWidget(meter, attributes, false, graphics.GetSize(), false, false, true) && result;
}

bool CSkinUIElementsHandler::OnXYParamPadStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  DataModel::Objects::ICaptureParam& placeholder = m_skinUI->GetModel().GetNotFoundParam();
  // Both axes start on the same placeholder and are bound separately by the next two calls, so an
  // axis may stay unbound while the other works.
  auto* pad = new Widgets::CGUIParamMouseCoordinates(placeholder, placeholder);
  ConnectWritableParam(pad->GetXControl(), attributes, "x_");
  ConnectWritableParam(pad->GetYControl(), attributes, "y_");
  // A count of 2 limits the check to the x and y entries of kAxes.
  WarnWhenUnbound(*this, attributes, kAxes, 2, ", not connected to any parameter (x or y)");
  bool result = ReadParamControlAttributes(pad->GetXControl(), attributes, "x_");
  // The y settings are read even if those of x failed, so one pass reports the errors of both
  // axes.
  result = ReadParamControlAttributes(pad->GetYControl(), attributes, "y_") && result;
  return AddPadWidget(*this, pad, attributes) && result;
}

bool CSkinUIElementsHandler::OnXYZoomSelectPadStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  DataModel::Objects::ICaptureParam& placeholder = m_skinUI->GetModel().GetNotFoundParam();
  auto* pad = new Widgets::CGUIXYZoomSelector(placeholder, placeholder, placeholder, placeholder, placeholder,
                                              placeholder);
  // Joins each attribute prefix with its control, so that binding and reading run over the same
  // list and cannot get out of step. "x_zoom_" leads to x_zoom_param_id and so on. The entries
  // hold references into the pad.
  const struct {
    const char* prefix;
    DataModel::Controls::CParamControl& control;
  } controls[] = {{"x_", pad->GetXControl()},           {"y_", pad->GetYControl()},
                  {"x_zoom_", pad->GetXZoomControl()},   {"y_zoom_", pad->GetYZoomControl()},
                  {"x_offset_", pad->GetXOffsetControl()}, {"y_offset_", pad->GetYOffsetControl()}};
  // The six parameters are bound before the settings of the first control are read.
  for (const auto& c : controls) ConnectWritableParam(c.control, attributes, c.prefix);
  const Graphics::CRGBColor white(255, 255, 255);
  // The selection rectangle is white when no colour is given.
  pad->GetSelectionGraphics().GetRectangle().SetColor(CNamedAttributes::GetColorAttribute(attributes, "color", white));
  bool result = true;
  // The read stands left of &&, so a bad attribute on one control does not keep the remaining ones
  // from being configured.
  for (const auto& c : controls) result = ReadParamControlAttributes(c.control, attributes, c.prefix) && result;
  return AddPadWidget(*this, pad, attributes) && result;
}

bool CSkinUIElementsHandler::OnXYZImageParamJoystickStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  DataModel::Objects::ICaptureParam& placeholder = m_skinUI->GetModel().GetNotFoundParam();
  auto* joystick = new Widgets::CGUIImageParamJoystick(placeholder, placeholder, placeholder);
  // Same order as kAxes: the index i selects both the prefix and the control in the loops below.
  DataModel::Controls::CParamControl* controls[] = {&joystick->GetXControl(), &joystick->GetYControl(),
                                                    &joystick->GetZControl()};
  bool result = true;
  // Unlike the scratch pad, an axis without a parameter is switched off.
  for (int i = 0; i < 3; ++i) {
    // For a named axis the enabled attribute is read after the binding and decides whether the
    // control works. An unnamed one does not look at that attribute at all and is disabled.
    if (HasAttribute(attributes, Prefixed(kAxes[i], "param_id"))) {
      ConnectWritableParam(*controls[i], attributes, kAxes[i]);
      result = m_modelFactory.ReadEnabledAttribute(*controls[i], attributes, kAxes[i]) && result;
    } else {
      controls[i]->SetEnabled(false);
      // z needs a second switch because the joystick has an axis setting of its own for it. With
      // just x_param_id given, the y control is disabled, the z control is disabled and the z axis
      // is off.
      if (i == 2) joystick->EnableZAxis(false);
    }
  }
  WarnWhenUnbound(*this, attributes, kAxes, 3, ", not connected to any parameter (x, y or z)");
  // Settings are read for the three axes, including those just disabled, and a failure on one of
  // them still counts.
  for (int i = 0; i < 3; ++i) result = ReadParamControlAttributes(*controls[i], attributes, kAxes[i]) && result;
  Widgets::CImageJoystickGraphics& graphics = joystick->GetJoystickGraphics();
  LoadThumbImages(*this, graphics, attributes);
  // The current margin serves as the default, so leaving the attribute out keeps what the graphics
  // started with.
  graphics.SetHMargin(CNamedAttributes::GetIntAttribute(attributes, "h_margin", graphics.GetHMargin()));
  graphics.SetVMargin(CNamedAttributes::GetIntAttribute(attributes, "v_margin", graphics.GetVMargin()));
  result = PublishPushedProperty(joystick->GetPushableState(), attributes) && result;
  // The joystick takes the open size of the element like the other pads, not the size of its thumb
  // images.
  return AddPadWidget(*this, joystick, attributes) && result;
}

bool CSkinUIElementsHandler::OnXYZParamScratchPadStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  DataModel::Objects::ICaptureParam& placeholder = m_skinUI->GetModel().GetNotFoundParam();
  auto* pad = new Widgets::CParamScratchPad(placeholder, placeholder, placeholder);
  // Same order as kAxes, since i is used for the prefix, the control and the axis number alike.
  DataModel::Controls::CParamControl* controls[] = {&pad->GetXControl(), &pad->GetYControl(), &pad->GetZControl()};
  // Unlike the joystick, x and y stay enabled on their placeholders; only z
  // has an axis to switch off.
  for (int i = 0; i < 3; ++i) ConnectWritableParam(*controls[i], attributes, kAxes[i]);
  // Presence of the attribute decides, even if its identifier finds no parameter: the axis then
  // stays on and works on the placeholder.
  if (!HasAttribute(attributes, "z_param_id")) pad->EnableZAxis(false);
  WarnWhenUnbound(*this, attributes, kAxes, 3, ", not connected to any parameter (x, y or z)");
  bool result = true;
  for (int i = 0; i < 3; ++i) result = ReadParamControlAttributes(*controls[i], attributes, kAxes[i]) && result;
  // The id matters for publishing alone. Without one the pixel ranges are still read and applied
  // below.
  const char* id = attributes.GetAttribute("id");
  for (int i = 0; i < 3; ++i) {
    const std::string name = Prefixed(kAxes[i], "pixel_range");
    const int range = ReadPixelRange(attributes, name.c_str());
    // Applied before the property is created, so that the parameter starts from the configured
    // range. -1 leaves the pad's own range for that axis.
    if (range != -1) SetAxisPixelRange(*pad, i, range);
    // Skips just the publishing for this axis; the loop has to go on, because the ranges of the
    // remaining axes are still to be applied.
    if (!id || !*id) continue;
    // Publishing comes first in the expression, so a refused name on x does not stop y and z from
    // being tried. The pad pointer and axis number are captured by value, as both differ from the
    // loop's own variables in lifetime; the created parameter works on the pad itself, which has
    // to outlive it.
    result = PublishModelProperty(m_modelFactory, DataModel::MakePropertyName(id, kAxes[i], "pixel_range"),
                                  [pad, i](const char* published) {
                                    return Widgets::CreatePixelRangeParam(*pad, i, published);
                                  }) &&
             result;
  }
  return AddPadWidget(*this, pad, attributes) && result;
}

// The pads list several identifying attributes where the single controls list param_id. As in the
// button table, the rows are static because the returned value points to them.
CSkinUIElementsHandler::SElementRows CSkinUIElementsHandler::ParamControlElementRows() {
  typedef CSkinUIElementsHandler H;
  static const SElementRow kRows[] = {
      {"IMAGE_PARAM_SLIDER", {"param_id"}, &H::OnImageParamSliderStart, &H::OnWidgetEnd},
      {"IMAGE_PARAM_METER", {"param_id"}, &H::OnImageParamMeterStart, &H::OnWidgetEnd},
      {"IMAGE_PARAM_LINEAR_METER", {"param_id"}, &H::OnImageParamLinearMeterStart, &H::OnWidgetEnd},
      {"IMAGE_PARAM_KNOB", {"param_id"}, &H::OnImageParamKnobStart, &H::OnWidgetEnd},
      {"XYZ_PARAM_SCRATCH_PAD", {"x_param_id", "y_param_id", "z_param_id"}, &H::OnXYZParamScratchPadStart,
       &H::OnWidgetEnd},
      {"XYZ_IMAGE_PARAM_JOYSTICK", {"x_param_id", "y_param_id", "z_param_id"}, &H::OnXYZImageParamJoystickStart,
       &H::OnWidgetEnd},
      {"XY_PARAM_PAD", {"x_param_id", "y_param_id", "z_param_id"}, &H::OnXYParamPadStart, &H::OnWidgetEnd},
      {"XY_ZOOM_SELECT_PAD",
       {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id", "y_offset_param_id"},
       &H::OnXYZoomSelectPadStart,
       &H::OnWidgetEnd},
  };
  // Pointer and count travel together; the count follows the array when rows are added or removed.
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

}  // namespace SkinEngine
}  // namespace Nimbal
