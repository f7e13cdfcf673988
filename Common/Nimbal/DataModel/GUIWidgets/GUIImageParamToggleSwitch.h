#pragma once
// IMAGE_PARAM_TOGGLE_SWITCH: a momentary switch. While the left button or a
// switch key (Return, the arrows, the page keys; not Space) holds it, its
// parameter sits at position 1 inside one capture; letting go writes 0 and
// ends the capture. Leaving the widget with the button held lets go, coming
// back presses again. A switch-key release, a button release and a focus loss
// let go for good, so a later re-entry presses nothing. One image per state
// (disabled, normal, focus, hover, pushed). [main] throughout.

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CToggleSwitchUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget {
public:
  // All borrowed: they must outlive the control.
  CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                           GUI::ILightWidget& widget, Controls::IParamControl& control, CPushableWidgetState& state);

  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void OnLeftButtonUp(GUI::IMouseEvent& e) override;
  void OnLeftDoubleClick(GUI::IMouseEvent& e) override;
  void OnMouseEnter(GUI::IMouseEvent& e) override;
  void OnMouseLeave(GUI::IEvent& e) override;
  bool WantsKey(GUI::IKeyEvent& e) override;
  void OnKeyDown(GUI::IKeyEvent& e) override;
  void OnKeyUp(GUI::IKeyEvent& e) override;
  void OnFocusLost(GUI::IEvent& e) override;

  // Pressed: begin capture, position 1; released: position 0, end capture.
  // Nothing when already in that state.
  void SetPressed(bool pressed);
  bool IsPressed() const { return m_pressed; }

  // Return, Up, Down, Left, Right, Page Up, Page Down.
  static bool IsSwitchKey(int keyCode);

private:
  void LetGo();

  GUI::ILightWidget& m_widget;
  bool m_pressed;
  bool m_wasPressed;
  Controls::IParamControl& m_control;
  CPushableWidgetState& m_state;
};

// The parameter, the state and the input of a momentary switch, whatever
// draws it. The control has two positions: a continuous parameter is off or on.
class CToggleSwitchWidget : public GUI::CLightWidget {
public:
  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_userControl; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_userControl; }

  Controls::CParamControl& GetParamControl() { return m_control; }
  CPushableWidgetState& GetPushableState() { return m_state; }
  CToggleSwitchUserControl& GetUserControl() { return m_userControl; }

protected:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CToggleSwitchWidget(Objects::ICaptureParam& param);

private:
  Controls::CParamControl m_control;
  CPushableWidgetState m_state;
  CToggleSwitchUserControl m_userControl;
};

class CGUIImageParamToggleSwitch : public CToggleSwitchWidget {
public:
  explicit CGUIImageParamToggleSwitch(Objects::ICaptureParam& param);
  ~CGUIImageParamToggleSwitch() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  CPushableImageWidgetGraphics& GetImageGraphics() { return m_graphics; }

private:
  CPushableImageWidgetGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
