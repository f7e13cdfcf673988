/*
 * Turns mouse, key and focus events into one pressed flag, and each change of that flag into a
 * parameter write, a capture step and a pushed state. The handlers go through SetPressed, which
 * ignores repeats, so captures stay paired. A second flag remembers a press interrupted by the
 * pointer leaving. Events are passed to the next target after the switch has acted.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::ILightWidget& widget, Controls::IParamControl& control,
                                                   CPushableWidgetState& state)
    : GUI::CMouseTarget(nextMouse),
      GUI::CKeyboardTarget(nextKeyboard),
      m_widget(widget),
      m_pressed(false),
      m_wasPressed(false),
      m_control(control),
      m_state(state) {}

bool CToggleSwitchUserControl::IsSwitchKey(int keyCode) {
  // The mask has bits 1 and 7 to 12 set, one for each accepted key code. Code 7 shifts it to 0x3f,
  // whose low bit is 1, so it is accepted; code 2 gives 0x7e0, low bit 0, so it is not. The range
  // test comes first because shifting by a negative or too large count is undefined.
  return keyCode >= 0 && keyCode < 13 && ((0x1f82 >> keyCode) & 1) != 0;
}

void CToggleSwitchUserControl::SetPressed(bool pressed) {
  // Repeated key-downs while held stop here, so a capture is not begun twice or ended without a
  // beginning.
  if (pressed == m_pressed) return;
  m_pressed = pressed;
  if (pressed) {
    m_control.BeginCapture();
    m_control.SetPosition(1.0f);
  } else {
    // The 0 is written before the capture ends, so that press and release belong to the same
    // capture.
    m_control.SetPosition(0.0f);
    m_control.EndCapture();
  }
  m_state.SetPushed(pressed);
}

void CToggleSwitchUserControl::LetGo() {
  SetPressed(false);
  // Cleared even if the switch is already up: after the pointer has left, a button release finds
  // m_pressed false but must still cancel the remembered press.
  m_wasPressed = false;
}

void CToggleSwitchUserControl::OnLeftButtonDown(GUI::IMouseEvent& e) {
  SetPressed(true);
  GUI::CMouseTarget::OnLeftButtonDown(e);
}

void CToggleSwitchUserControl::OnLeftButtonUp(GUI::IMouseEvent& e) {
  LetGo();
  GUI::CMouseTarget::OnLeftButtonUp(e);
}

void CToggleSwitchUserControl::OnLeftDoubleClick(GUI::IMouseEvent& e) {
  // A double click counts as a full second press: the parameter goes to 1 and back to 0, and the
  // next target gets down, up and then the double click.
  SetPressed(true);
  GUI::CMouseTarget::OnLeftButtonDown(e);
  LetGo();
  GUI::CMouseTarget::OnLeftButtonUp(e);
  GUI::CMouseTarget::OnLeftDoubleClick(e);
}

void CToggleSwitchUserControl::OnMouseEnter(GUI::IMouseEvent& e) {
  SetPressed(m_wasPressed);
  GUI::CMouseTarget::OnMouseEnter(e);
}

void CToggleSwitchUserControl::OnMouseLeave(GUI::IEvent& e) {
  // Must be copied before the release below clears m_pressed. Leaving while held stores true and
  // writes 0; re-entering then passes true to SetPressed and writes 1 in a new capture.
  m_wasPressed = m_pressed;
  SetPressed(false);
  GUI::CMouseTarget::OnMouseLeave(e);
}

bool CToggleSwitchUserControl::WantsKey(GUI::IKeyEvent& e) {
  return IsSwitchKey(e.GetKeyCode()) || GUI::CKeyboardTarget::WantsKey(e);
}

void CToggleSwitchUserControl::OnKeyDown(GUI::IKeyEvent& e) {
  if (IsSwitchKey(e.GetKeyCode())) SetPressed(true);
  GUI::CKeyboardTarget::OnKeyDown(e);
}

// A key release lets go for good: a switch held by a key must not come back
// pressed when the pointer re-enters.
void CToggleSwitchUserControl::OnKeyUp(GUI::IKeyEvent& e) {
  if (IsSwitchKey(e.GetKeyCode())) LetGo();
  GUI::CKeyboardTarget::OnKeyUp(e);
}

// Without the focus no key-up will come: release the switch now.
void CToggleSwitchUserControl::OnFocusLost(GUI::IEvent& e) {
  LetGo();
  GUI::CKeyboardTarget::OnFocusLost(e);
}

CToggleSwitchWidget::CToggleSwitchWidget(Objects::ICaptureParam& param)
    : m_control(param),
      m_state(*this),
      m_userControl(&CLightWidget::GetDefaultMouseTarget(), &CLightWidget::GetDefaultKeyboardTarget(), *this,
                    m_control, m_state) {
  SetFocusOnMouseOver(true);
  m_control.SetPositionsCount(2);
}

CGUIImageParamToggleSwitch::CGUIImageParamToggleSwitch(Objects::ICaptureParam& param)
    : CToggleSwitchWidget(param), m_graphics(GetPushableState()) {
  ConnectGraphics();
}

// Detaches the drawing in the body, before m_graphics is destroyed and while the base widget still
// exists.
CGUIImageParamToggleSwitch::~CGUIImageParamToggleSwitch() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
