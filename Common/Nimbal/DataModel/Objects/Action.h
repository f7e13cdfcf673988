#pragma once
// An action: a command a user can trigger (a button, a menu entry, an editor
// operation), an observable enabled flag and a record that names it.
//
// Execute runs the command once when the action is enabled and has one; the
// action's own events do not fire. A new action is enabled.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/DataModel/Objects/ActionInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand {
public:
  virtual const IConstActionInfo& GetInfo() const = 0;  // [main]
};

class IAction : public virtual IConstAction, public virtual Core::IEnable {};

// Belongs to the GUI thread; no locks.
class CAction : public virtual IAction {
public:
  // command may be null; with owned the action deletes it.
  explicit CAction(Core::ICommand* command = nullptr, bool owned = true);
  CAction(const CAction&) = delete;
  CAction& operator=(const CAction&) = delete;
  // Notifies nothing; deletes an owned command, then the record.
  ~CAction() override {}

  bool IsEnabled() const override { return m_enabled; }                                  // [main]
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }  // [main]
  const IConstActionInfo& GetInfo() const override { return m_info; }                  // [main]
  // The record for its owner, who names the action through it.  [main]
  CActionInfo& GetActionInfo() { return m_info; }
  void SetEnabled(bool enabled) override;  // [main]
  void Execute() override;                 // [main]

private:
  // Declared so that destruction takes the event, then the command, then the record.
  CActionInfo m_info;
  Core::TOwnership<Core::ICommand> m_command;
  Core::CEventProvider m_enableChanged;
  bool m_enabled;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
