/*
 * Ties a push button to an action that can be replaced at run time. A click travels from the user
 * control to whichever action the pointer holds, while that action's enable event travels back and
 * sets the widget's enabled state. The widget also listens to the pointer's own changing and
 * changed events, which move the enable subscription from the old action to the new one.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageActionButton.h"

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// --- input -----------------------------------------------------------------

CActionButtonUserControl::CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                                   GUI::ILightWidget& widget, CActionPointer& action,
                                                   CPushableWidgetState& state)
    : CPushButtonUserControl(nextMouse, nextKeyboard, widget, state), m_action(action) {}

void CActionButtonUserControl::OnRelease(bool click) {
  Objects::IConstAction* action = m_action.Get();
  // The pointer is read at release, so an action connected while the button is held down is the
  // one that runs. A release that is no click runs nothing.
  if (click && action != nullptr) action->Execute();
}

bool CActionButtonUserControl::WantsKey(GUI::IKeyEvent& e) {
  return e.GetKeyCode() == GUI::kKeyReturn || GUI::CKeyboardTarget::WantsKey(e);
}

void CActionButtonUserControl::OnKeyDown(GUI::IKeyEvent& e) {
  if (e.GetKeyCode() == GUI::kKeyReturn) SetPushed(true, false);
  GUI::CKeyboardTarget::OnKeyDown(e);
}

// Return clicks wherever the pointer is.
void CActionButtonUserControl::OnKeyUp(GUI::IKeyEvent& e) {
  if (e.GetKeyCode() == GUI::kKeyReturn) SetPushed(false, true);
  GUI::CKeyboardTarget::OnKeyUp(e);
}

// --- widget ----------------------------------------------------------------

CActionButtonWidget::CActionButtonWidget(Objects::IConstAction& action)
    : m_state(*this),
      m_userControl(&CLightWidget::GetDefaultMouseTarget(), &CLightWidget::GetDefaultKeyboardTarget(), *this, m_action,
                    m_state),
      m_changedCommand(this, &CActionButtonWidget::OnActionChanged),
      m_changingCommand(this, &CActionButtonWidget::OnActionChanging),
      m_enableCommand(this, &CActionButtonWidget::OnActionEnableChanged) {
  // Connected before the pointer's events are hooked up below, so neither handler runs for this
  // first action; its enable event and current state are therefore taken over by hand.
  m_action.Connect(action);
  action.GetEnableChangedEventProvider().Connect(m_enableCommand);
  SetEnabled(action.IsEnabled());
  SetFocusOnMouseOver(true);
  m_action.GetChangedEventProvider().Connect(m_changedCommand);
  m_action.GetChangingEventProvider().Connect(m_changingCommand);
}

CActionButtonWidget::~CActionButtonWidget() {
  // The commands are members, so they must be unregistered before they are destroyed: first from
  // the pointer, then from the action it still holds.
  m_action.GetChangingEventProvider().Disconnect(&m_changingCommand);
  m_action.GetChangedEventProvider().Disconnect(&m_changedCommand);
  if (m_action.Get() != nullptr) m_action.Get()->GetEnableChangedEventProvider().Disconnect(&m_enableCommand);
}

// Relies on the pointer still holding the outgoing action, which would otherwise keep switching
// this widget after its replacement.
void CActionButtonWidget::OnActionChanging() {
  if (m_action.Get() != nullptr) m_action.Get()->GetEnableChangedEventProvider().Disconnect(&m_enableCommand);
}

void CActionButtonWidget::OnActionChanged() {
  m_action.Get()->GetEnableChangedEventProvider().Connect(m_enableCommand);
  // The new action reports only later changes, so its present state is fetched at once.
  OnActionEnableChanged();
}

void CActionButtonWidget::OnActionEnableChanged() { SetEnabled(m_action.Get()->IsEnabled()); }

CGUIImageActionButton::CGUIImageActionButton(Objects::IConstAction& action)
    : CActionButtonWidget(action), m_graphics(GetPushableState()) {
  ConnectGraphics();
}

CGUIImageActionButton::~CGUIImageActionButton() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
