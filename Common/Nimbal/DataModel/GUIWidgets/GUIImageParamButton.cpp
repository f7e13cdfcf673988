/*
 * Steps a parameter control through evenly spaced positions between 0 and 1. Clicks by mouse or
 * key go through the inherited push button logic and arrive in OnRelease, which asks NextPosition
 * for the target. Resets bypass that logic and act on the control directly. Captures opened on a
 * press stay open until the matching release, so begin and end calls must remain paired.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamButton.h"

#include "Nimbal/DataModel/IntConversion.h"
#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CButtonUserControl::CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                       GUI::ILightWidget& widget, Controls::IParamControl& control,
                                       CPushableWidgetState& state)
    : CPushButtonUserControl(nextMouse, nextKeyboard, widget, state), m_control(control), m_loop(true) {}

float CButtonUserControl::NextPosition() const {
  const float position = m_control.GetPosition();
  // The step value is used as the number of positions. Below two there is nothing to step to, and
  // n - 1 could not serve as a divisor.
  const int n = TruncateToInt(m_control.GetPositionStep(), 0);
  if (n <= 1) return position;
  // Rounds to the nearest position, so a value between two positions still steps cleanly. With n =
  // 5 and position 0.5, 0.5 * 4 + 0.5 gives index 2 and the next position is 3 / 4 = 0.75.
  const int index = TruncateToInt(static_cast<double>(position) * (n - 1) + 0.5, 0);
  if (index < n - 1) return static_cast<float>(index + 1) / static_cast<float>(n - 1);
  return m_loop ? 0.0f : position;
}

void CButtonUserControl::OnRelease(bool click) {
  if (click) {
    const float next = NextPosition();
    // Skips the write when nothing moves, as at the last position without looping.
    if (next != m_control.GetPosition()) m_control.SetPosition(next);
  }
  // Runs without a click too, because OnPress has already opened the capture.
  m_control.EndCapture();
}

void CButtonUserControl::OnLeftButtonDown(GUI::IMouseEvent& e) {
  m_control.SetFineMode(e.IsModifierDown(GUI::kModifierShift));
  if (!e.IsModifierDown(GUI::kModifierOption)) {
    CPushButtonUserControl::OnLeftButtonDown(e);
    return;
  }
  // The reset gets a complete capture of its own and goes to CMouseTarget directly, so the push
  // button's press handling does not run.
  m_control.BeginCapture();
  m_control.ResetToDefault();
  m_control.EndCapture();
  GUI::CMouseTarget::OnLeftButtonDown(e);
}

void CButtonUserControl::OnLeftButtonUp(GUI::IMouseEvent& e) {
  m_control.SetFineMode(e.IsModifierDown(GUI::kModifierShift));
  CPushButtonUserControl::OnLeftButtonUp(e);
}

void CButtonUserControl::OnRightButtonDown(GUI::IMouseEvent& e) {
  // This capture stays open until OnRightButtonUp ends it.
  m_control.BeginCapture();
  m_control.ResetToDefault();
  GUI::CMouseTarget::OnRightButtonDown(e);
}

void CButtonUserControl::OnRightButtonUp(GUI::IMouseEvent& e) {
  m_control.EndCapture();
  GUI::CMouseTarget::OnRightButtonUp(e);
}

bool CButtonUserControl::IsClickKey(int keyCode) {
  // The range test depends on the key codes from kKeyUp to kKeyPageDown being contiguous.
  return keyCode == GUI::kKeyReturn || (keyCode >= GUI::kKeyUp && keyCode <= GUI::kKeyPageDown);
}

bool CButtonUserControl::WantsKey(GUI::IKeyEvent& e) {
  return e.GetCharacter() == 'd' || IsClickKey(e.GetKeyCode()) || GUI::CKeyboardTarget::WantsKey(e);
}

void CButtonUserControl::OnKeyDown(GUI::IKeyEvent& e) {
  if (e.GetCharacter() == 'd')
    m_control.ResetToDefault();
  else if (IsClickKey(e.GetKeyCode()))
    SetPushed(true, true);
  GUI::CKeyboardTarget::OnKeyDown(e);
}

void CButtonUserControl::OnKeyUp(GUI::IKeyEvent& e) {
  if (IsClickKey(e.GetKeyCode())) SetPushed(false, true);
  GUI::CKeyboardTarget::OnKeyUp(e);
}

CParamButtonWidget::CParamButtonWidget(Objects::ICaptureParam& param)
    : m_control(param),
      m_state(*this),
      m_userControl(&CLightWidget::GetDefaultMouseTarget(), &CLightWidget::GetDefaultKeyboardTarget(), *this,
                    m_control, m_state) {
  // The qualified CLightWidget calls above fetch the base targets; the overrides would return
  // m_userControl as its own successor.
  SetFocusOnMouseOver(true);
}

CGUIImageParamButton::CGUIImageParamButton(Objects::ICaptureParam& param)
    : CParamButtonWidget(param), m_graphics(GetParamControl(), GetPushableState()) {
  ConnectGraphics();
}

CGUIImageParamButton::~CGUIImageParamButton() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
