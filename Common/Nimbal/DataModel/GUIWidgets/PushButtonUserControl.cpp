/*
 * Reduces mouse, focus and enable events to presses and releases that all go through SetPushed.
 * The pushed flag in the shared state is the only record of an open press, so mouse and key
 * handlers cannot start it twice. A derived class supplies the effect in OnPress and OnRelease.
 */
#include "Nimbal/DataModel/GUIWidgets/PushButtonUserControl.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CPushButtonUserControl::CPushButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                               GUI::ILightWidget& widget, CPushableWidgetState& state)
    : GUI::CMouseTarget(nextMouse),
      GUI::CKeyboardTarget(nextKeyboard),
      m_widget(widget),
      m_pushedOnLeaving(false),
      m_state(state),
      m_enableCommand(this, &CPushButtonUserControl::OnEnableChanged) {
  m_widget.GetEnableChangedEventProvider().Connect(m_enableCommand);
}

CPushButtonUserControl::~CPushButtonUserControl() {
  m_widget.GetEnableChangedEventProvider().Disconnect(&m_enableCommand);
}

void CPushButtonUserControl::SetPushed(bool pushed, bool click) {
  // A button up without a press of its own, such as one begun outside the widget, ends here and
  // never clicks.
  if (pushed == m_state.IsPushed()) return;
  if (pushed) {
    if (!m_widget.IsEnabled()) return;
    OnPress();
    m_state.SetPushed(true);
  } else {
    // Cleared before OnRelease, so a nested call to end the press finds nothing left to do.
    m_state.SetPushed(false);
    OnRelease(click && m_widget.IsEnabled());
  }
}

void CPushButtonUserControl::Abandon() {
  SetPushed(false, false);
  // A press suspended by leaving is forgotten too; otherwise entering the widget after it is
  // enabled again would resume it.
  m_pushedOnLeaving = false;
}

void CPushButtonUserControl::OnEnableChanged() {
  if (!m_widget.IsEnabled()) Abandon();
}

void CPushButtonUserControl::OnLeftButtonDown(GUI::IMouseEvent& e) {
  SetPushed(true, false);
  GUI::CMouseTarget::OnLeftButtonDown(e);
}

void CPushButtonUserControl::OnLeftButtonUp(GUI::IMouseEvent& e) {
  SetPushed(false, m_widget.IsMouseOver());
  // The button is up now, so a later enter must not push the widget again.
  m_pushedOnLeaving = false;
  GUI::CMouseTarget::OnLeftButtonUp(e);
}

void CPushButtonUserControl::OnLeftDoubleClick(GUI::IMouseEvent& e) {
  // Replays the whole click, so the next target receives the down and the up as well, all before
  // the double click itself.
  OnLeftButtonDown(e);
  OnLeftButtonUp(e);
  GUI::CMouseTarget::OnLeftDoubleClick(e);
}

void CPushButtonUserControl::OnMouseLeave(GUI::IEvent& e) {
  // Must be read before the next line clears the flag.
  m_pushedOnLeaving = m_state.IsPushed();
  SetPushed(false, false);
  GUI::CMouseTarget::OnMouseLeave(e);
}

void CPushButtonUserControl::OnMouseEnter(GUI::IMouseEvent& e) {
  SetPushed(m_pushedOnLeaving, false);
  GUI::CMouseTarget::OnMouseEnter(e);
}

// Without the focus no key-up will end a key's press.
void CPushButtonUserControl::OnFocusLost(GUI::IEvent& e) {
  SetPushed(false, false);
  GUI::CKeyboardTarget::OnFocusLost(e);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
