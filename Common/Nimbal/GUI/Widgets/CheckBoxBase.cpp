/*
 * Wraps a native button as a two-state check box or push-on, push-off button. A click travels from
 * the native button through m_actionTarget and m_command to OnAction, which calls the derived
 * handler before notifying m_clickedEvent. The look is kept in a member so that DoCreate can apply
 * it, while the check state is read from and written to the native button directly.
 */
#include "Nimbal/GUI/Widgets/CheckBoxBase.h"

#include "Nimbal/GUI/Widgets/ActionTarget.h"
#include "Platform/Native/Button.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;

CCheckBoxBase::CCheckBoxBase()
    : m_actionTarget(nullptr), m_command(this, &CCheckBoxBase::OnAction), m_pushButtonLook(false) {
  m_actionTarget = CActionTarget::Create(&m_command);
  SetSize(C2DPoint(18, 18));
  SetCanBecomeKeyView(true);
}

CCheckBoxBase::~CCheckBoxBase() {
  // Whoever still holds the target after the release below finds no command, rather than the
  // address of a destroyed member.
  CActionTarget::SetCommand(m_actionTarget, nullptr);
  Native::Release(m_actionTarget);
  m_actionTarget = nullptr;
}

void CCheckBoxBase::SetText(const char* title) {
  m_title = title != nullptr ? title : "";
  Native::SetButtonTitle(Native::AsButton(m_nativeView), m_title.GetString());
}

void CCheckBoxBase::SetPushButtonLook(bool pushButtonLook) {
  // Remembered so that a look chosen before creation is applied by DoCreate through the same
  // ApplyLook.
  m_pushButtonLook = pushButtonLook;
  ApplyLook();
}

void CCheckBoxBase::ApplyLook() {
  Native::CButton* button = Native::AsButton(m_nativeView);
  if (m_pushButtonLook) {
    Native::SetButtonType(button, Native::kPushOnPushOffButton);
    Native::SetBezelStyle(button, Native::kRoundedBezelStyle);
  } else {
    Native::SetButtonType(button, Native::kSwitchButton);
  }
}

void CCheckBoxBase::SetChecked(bool checked) {
  Native::SetState(Native::AsButton(m_nativeView), checked ? Native::kOnState : Native::kOffState);
}

bool CCheckBoxBase::IsChecked() const { return Native::State(Native::AsButton(m_nativeView)) == Native::kOnState; }

bool CCheckBoxBase::DoCreate(IWidget& parent) {
  const bool created = CreateNativeView(parent.GetNativeView(), Native::ButtonClass(), "CCheckBoxBase");
  Native::CButton* button = Native::AsButton(m_nativeView);
  // With the mixed state off, the button has just the two states that SetChecked and IsChecked
  // deal in.
  Native::SetAllowsMixedState(button, false);
  ApplyLook();
  Native::SetAction(button, CActionTarget::GetActionSelector());
  Native::SetTarget(button, m_actionTarget);
  Refresh();
  return created;
}

// The handler may delete the check box: the clicked event then has no one to tell.
void CCheckBoxBase::OnAction() {
  // The guard lives on the stack, so its flag can still be read after the widget is deleted;
  // m_clickedEvent is a member and could not be.
  CDeletionGuard guard(*this);
  GetEventsHandler().OnClick();
  if (!guard.deleted) m_clickedEvent.Notify();
}

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
