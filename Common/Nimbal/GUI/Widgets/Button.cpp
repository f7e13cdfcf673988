/*
 * Wraps a native push button and turns its clicks into a C++ event. The native button sends its
 * action to m_actionTarget, which runs m_command, which calls OnAction to notify m_pushedEvent.
 * The target is made in the constructor, so it is ready when DoCreate wires it to the new native
 * button.
 */
#include "Nimbal/GUI/Widgets/Button.h"

#include "Nimbal/GUI/Widgets/ActionTarget.h"
#include "Platform/Native/Button.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;

CButton::CButton() : m_actionTarget(nullptr), m_command(this, &CButton::OnAction) {
  // The target holds the bare address of m_command, so it must not be able to run it once this
  // button is gone.
  m_actionTarget = CActionTarget::Create(&m_command);
  SetSize(C2DPoint(80, 25));
  SetCanBecomeKeyView(true);
}

// The native button keeps pointing at the target, which may outlive this button
// in an autorelease pool: the target lets go of the command first.
CButton::~CButton() {
  CActionTarget::SetCommand(m_actionTarget, nullptr);
  Native::Release(m_actionTarget);
  m_actionTarget = nullptr;
}

void CButton::SetText(const char* title) {
  m_title = title != nullptr ? title : "";
  Native::SetButtonTitle(Native::AsButton(m_nativeView), m_title.GetString());
}

bool CButton::DoCreate(IWidget& parent) {
  const bool created = CreateNativeView(parent.GetNativeView(), Native::ButtonClass(), "CButton");
  Native::CButton* button = Native::AsButton(m_nativeView);
  Native::SetAllowsMixedState(button, false);
  Native::SetButtonType(button, Native::kMomentaryLightButton);
  Native::SetAction(button, CActionTarget::GetActionSelector());
  Native::SetTarget(button, m_actionTarget);
  Native::SetBezelStyle(button, Native::kRoundedBezelStyle);
  return created;
}

// Turning the role off acts only if this button holds it: with B as the default, calling
// SetDefault(false) on A leaves B in place. The null test keeps an uncreated button from matching
// a window that has no default.
void CButton::SetDefault(bool isDefault) {
  Native::CButton* button = Native::AsButton(m_nativeView);
  Native::CWindow* window = Native::WindowOf(button);
  if (isDefault)
    Native::SetDefaultButton(window, button);
  else if (button != nullptr && Native::DefaultButton(window) == button)
    Native::SetDefaultButton(window, nullptr);
}

void CButton::PerformClick() { Native::PerformClick(Native::AsButton(m_nativeView)); }

void CButton::OnAction() { m_pushedEvent.Notify(); }

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
