#pragma once
// A push button: fires its pushed event once per click (the user's, or
// PerformClick) and can be its window's default button, which Return clicks.
// Starts 80 x 25 and takes part in the keyboard focus loop. [main] throughout.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/GUI/Button.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CButton : public CWidget, public virtual IButton {
public:
  CButton();
  ~CButton() override;

  // Stored, and shown once the native button exists (not re-applied at creation).
  void SetText(const char* title);
  const char* GetText() const { return m_title.GetString(); }
  Nimbal::Core::IEventProvider& GetPushedEvent() { return m_pushedEvent; }

  void SetDefault(bool isDefault) override;
  void PerformClick() override;

protected:
  bool DoCreate(IWidget& parent) override;
  void OnAction();

  Nimbal::Core::CEventProvider m_pushedEvent;
  Platform::Native::CObject* m_actionTarget;
  Nimbal::Core::TCommand<CButton> m_command;
  Nimbal::Core::CCharString m_title;
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
