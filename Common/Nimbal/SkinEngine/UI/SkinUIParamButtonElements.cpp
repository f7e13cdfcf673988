// The elements that change a parameter by clicking: step buttons, momentary
// switches and menu buttons, each drawn from images or invisible. Every one
// binds its parameter control by param_id and reads the control settings
// shared by all parameter controls.

#include <string>

#include "Nimbal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Nimbal/SkinEngine/UI/SkinUIElementsHandler.h"

namespace Nimbal {
namespace SkinEngine {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
namespace Widgets = DataModel::GUIWidgets;

namespace {

// The control settings, the value format of the menu's item texts, then the
// binding of the parameter.
template <class MenuButton>
bool ReadMenuControl(CSkinUIElementsHandler& handler, MenuButton& widget, const IConstNamedAttributes& attributes) {
  // Shared by the image and the invisible menu button. MenuButton has to offer GetParamControl and
  // GetDropDownAction, whose text viewer holds the formatter for the item texts.
  bool result = handler.ReadParamControlAttributes(widget.GetParamControl(), attributes, nullptr);
  // The call stands left of && so that the format is read even when the control settings failed;
  // the earlier failure still survives in the result.
  result = handler.GetModelFactory().ReadValueFormatAttributes(
               widget.GetDropDownAction().GetTextViewer().GetFormatter(), attributes) &&
           result;
  // The binding has no part in the returned result, which reports just the two attribute readers.
  handler.ConnectWritableParam(widget.GetParamControl(), attributes, nullptr);
  return result;
}

}  // namespace

// Gives the number of frames in an image strip, at least 1. A missing attribute gives 2; "0" or
// "-3" is reported as a warning and replaced by 1, so loading goes on.
int CSkinUIElementsHandler::ReadImagesCount(const IConstNamedAttributes& attributes) {
  const int count = CNamedAttributes::GetIntAttribute(attributes, "images_count", 2);
  // A missing attribute yields 2 and leaves here, so the message below is built only when there is
  // attribute text to quote.
  if (count >= 1) return count;
  // No frame would leave nothing to draw, and the frame index would divide by zero.
  m_modelFactory.LogElementMessage(
      Core::IMessageLog::kWarning,
      (std::string(", '") + attributes.GetAttribute("images_count") + "' : Invalid images_count. Using 1.").c_str());
  return 1;
}

// There is no early return: a failing step lowers the result, but the widget is still completed
// and handed to AddWidget. The other start handlers follow the same pattern.
bool CSkinUIElementsHandler::OnImageParamButtonStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  // The model's not-found parameter stands in until ConnectWritableParam binds the one named by
  // param_id, so the control has a parameter from construction on.
  auto* widget = new Widgets::CGUIImageParamButton(m_skinUI->GetModel().GetNotFoundParam());
  ConnectWritableParam(widget->GetParamControl(), attributes, nullptr);
  Widgets::CParamKnobGraphics& graphics = widget->GetKnobGraphics();
  graphics.SetImagesCount(ReadImagesCount(attributes));
  // A value other than "horizontal", or none, leaves the orientation the graphics were constructed
  // with.
  if (CNamedAttributes::IsAttributeEqual(attributes, "image_orientation", "horizontal")) {
    graphics.SetImageOrientation(0);
  }
  // Looping is the default and is switched off by the value "false" alone; loop="no" still loops.
  widget->SetLoop(!CNamedAttributes::IsAttributeEqual(attributes, "loop", "false"));
  // After the images count, so that a positions_count given here wins.
  bool result = ReadParamControlAttributes(widget->GetParamControl(), attributes, nullptr);
  // The strips are optional: a missing one leaves that state undrawn.
  LoadStateImages(graphics, attributes);
  // Publishing stands left of &&, so an earlier failure does not keep the pushed property from
  // being published.
  result = PublishPushedProperty(widget->GetPushableState(), attributes) && result;
  // The size is asked for here, after the frame count, orientation and images are set, because it
  // is the size the drawing has with them.
  return AddWidget(widget, attributes, true, graphics.GetSize(), false, false, true) && result;
}

// Without images there is no natural size to pass on, so the widget goes through
// AddOpenSizedWidget, which works from the element's attributes. No pushed property is published
// for it.
bool CSkinUIElementsHandler::OnInvisibleParamButtonStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIInvisibleParamButton(m_skinUI->GetModel().GetNotFoundParam());
  ConnectWritableParam(widget->GetParamControl(), attributes, nullptr);
  widget->SetLoop(!CNamedAttributes::IsAttributeEqual(attributes, "loop", "false"));
  const bool result = ReadParamControlAttributes(widget->GetParamControl(), attributes, nullptr);
  return AddOpenSizedWidget(widget, attributes, true) && result;
}

// Reads neither images_count nor loop, unlike the step button. The control settings come before
// the binding here, while the step button binds first.
bool CSkinUIElementsHandler::OnImageParamToggleSwitchStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIImageParamToggleSwitch(m_skinUI->GetModel().GetNotFoundParam());
  bool result = ReadParamControlAttributes(widget->GetParamControl(), attributes, nullptr);
  ConnectWritableParam(widget->GetParamControl(), attributes, nullptr);
  LoadStateImages(widget->GetImageGraphics(), attributes);
  result = PublishPushedProperty(widget->GetPushableState(), attributes) && result;
  // The images have to be loaded by now, since their size is what the widget is added with.
  return AddWidget(widget, attributes, true, widget->GetImageGraphics().GetSize(), false, false, true) && result;
}

// The toggle without pictures: same control settings and binding, but no state images, no pushed
// property and an open size.
bool CSkinUIElementsHandler::OnInvisibleParamToggleSwitchStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIInvisibleParamToggleSwitch(m_skinUI->GetModel().GetNotFoundParam());
  const bool result = ReadParamControlAttributes(widget->GetParamControl(), attributes, nullptr);
  ConnectWritableParam(widget->GetParamControl(), attributes, nullptr);
  return AddOpenSizedWidget(widget, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnImageParamMenuButtonStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIImageParamDropDownList(m_skinUI->GetModel().GetNotFoundParam());
  // Settings, item text format and binding happen in the helper; what remains here is the part
  // that concerns the pictures.
  bool result = ReadMenuControl(*this, *widget, attributes);
  LoadStateImages(widget->GetImageGraphics(), attributes);
  result = PublishPushedProperty(widget->GetPushableState(), attributes) && result;
  return AddWidget(widget, attributes, true, widget->GetImageGraphics().GetSize(), false, false, true) && result;
}

bool CSkinUIElementsHandler::OnInvisibleParamMenuButtonStart(const IConstNamedAttributes& attributes) {
  PushFontAndTextColor(attributes);
  auto* widget = new Widgets::CGUIInvisibleParamDropDownList(m_skinUI->GetModel().GetNotFoundParam());
  bool result = ReadMenuControl(*this, *widget, attributes);
  // Adding the widget comes first in the expression, so it happens even when the menu settings
  // failed.
  return AddOpenSizedWidget(widget, attributes, true) && result;
}

// Links element names to their handlers, with the attributes that name their parameters. The table
// is static because the returned rows point into it and are used after this function has returned.
CSkinUIElementsHandler::SElementRows CSkinUIElementsHandler::ParamButtonElementRows() {
  typedef CSkinUIElementsHandler H;
  static const SElementRow kRows[] = {
      {"IMAGE_PARAM_BUTTON", {"param_id"}, &H::OnImageParamButtonStart, &H::OnWidgetEnd},
      {"IMAGE_PARAM_TOGGLE_SWITCH", {"param_id"}, &H::OnImageParamToggleSwitchStart, &H::OnWidgetEnd},
      {"INVISIBLE_PARAM_TOGGLE_SWITCH", {"param_id"}, &H::OnInvisibleParamToggleSwitchStart, &H::OnWidgetEnd},
      {"IMAGE_PARAM_MENU_BUTTON", {"param_id"}, &H::OnImageParamMenuButtonStart, &H::OnWidgetEnd},
      {"INVISIBLE_PARAM_MENU_BUTTON", {"param_id"}, &H::OnInvisibleParamMenuButtonStart, &H::OnWidgetEnd},
      {"INVISIBLE_PARAM_BUTTON", {"param_id"}, &H::OnInvisibleParamButtonStart, &H::OnWidgetEnd},
  };
  // The count comes from the array itself, so a new row needs no other change here.
  return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}

}  // namespace SkinEngine
}  // namespace Nimbal
