#pragma once
// A check box, or an on/off push button with SetPushButtonLook. Each click (the
// user's) goes first to the derived widget's events handler, then to the
// clicked event. The check state lives only in the native button: SetChecked
// is silent, and before creation it is lost. Starts 18 x 18. [main] throughout.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/GUI/Button.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CCheckBoxBase : public CWidget {
public:
  CCheckBoxBase();
  ~CCheckBoxBase() override;

  void SetText(const char* title);
  const char* GetText() const { return m_title.GetString(); }
  void SetPushButtonLook(bool pushButtonLook);
  void SetChecked(bool checked);
  bool IsChecked() const;
  virtual IButtonEventsHandler& GetEventsHandler() = 0;

protected:
  bool DoCreate(IWidget& parent) override;
  void OnAction();
  void ApplyLook();

  Nimbal::Core::CEventProvider m_clickedEvent;  // derived widgets connect here
  Platform::Native::CObject* m_actionTarget;
  Nimbal::Core::TCommand<CCheckBoxBase> m_command;
  bool m_pushButtonLook;
  Nimbal::Core::CCharString m_title;
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
