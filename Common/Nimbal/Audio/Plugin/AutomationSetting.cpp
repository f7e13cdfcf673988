/*
 * Switches one parameter's automation flag with its change events, and stores the flag next to a
 * version number.
 */
#include "Nimbal/Audio/Plugin/AutomationSetting.h"

#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

void CAutomationSetting::SetEnabled(bool enabled) {
  // The exchange returns the old flag in the same atomic step, so setting true over true ends here
  // and neither event fires.
  if (m_enabled.exchange(enabled, std::memory_order_relaxed) == enabled) return;
  m_enableChanged.Notify();
  m_changed.Notify();
}

bool CAutomationSetting::Serialize(Nimbal::Serialization::IWriteDataStream& stream) const {
  const bool versionWritten = stream.WriteInt("version", kVersion);
  const bool enabledWritten = stream.WriteBool("enabled", IsEnabled());
  return versionWritten && enabledWritten;
}

bool CAutomationSetting::DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) {
  int version = 0;
  const bool versionRead = stream.ReadInt("version", &version);
  bool enabled = IsEnabled();
  const bool enabledRead = stream.ReadBool("enabled", &enabled);
  // A missing "enabled" keeps the present flag and raises no event.
  if (enabledRead) SetEnabled(enabled);
  return versionRead && enabledRead;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
