/*
 * Runs a held command only while the enabled flag is set. The flag is stored before its event
 * fires, so a listener that asks for it gets the new state.
 */
#include "Nimbal/DataModel/Objects/Action.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CAction::CAction(Core::ICommand* command, bool owned) : m_command(command, owned), m_enabled(true) {}

void CAction::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  m_enableChanged.Notify();
}

void CAction::Execute() {
  if (m_enabled && m_command.Get() != nullptr) m_command.Get()->Execute();
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
