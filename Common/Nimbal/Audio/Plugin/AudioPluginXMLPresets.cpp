#include "Nimbal/Audio/Plugin/AudioPluginXMLPresets.h"

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

const char* const kPresetCountName = "PresetCount";
const char* const kPresetItemName = "Preset";

bool CProgramNameDeSerializer::DeSerialize(const Serialization::IReadDataStream& stream) {
  char* name = nullptr;
  if (!stream.ReadString("progName", &name)) {
    m_name = "";
    return false;
  }
  m_name.Attach(name);
  return true;
}

const char* CAudioPluginXMLPreset::GetName() const {
  if (m_owner == nullptr) return "";
  CProgramNameDeSerializer reader;
  const std::string item = Serialization::MakeIndexedName(kPresetItemName, m_index);
  if (m_owner->GetPresetsData().ReadObject(item.c_str(), reader)) m_name = reader.GetName();
  return m_name.GetString();
}

void CAudioPluginXMLPreset::Load() {
  if (m_owner == nullptr) return;
  const std::string item = Serialization::MakeIndexedName(kPresetItemName, m_index);
  m_owner->GetPresetsData().ReadObject(item.c_str(), m_owner->GetStateReader());
}

int GetBankPresetCount(const Serialization::IReadDataStream& bank) {
  int count = 0;
  if (!bank.ReadInt(kPresetCountName, &count) || count < 0) return 0;
  // The count is one of the bank's values; every preset needs one more.
  const int held = bank.GetValueCount() - 1;
  return count < held ? count : (held > 0 ? held : 0);
}

CAudioPluginXMLPresets::CAudioPluginXMLPresets(IPresetOwner& owner) {
  const int count = GetBankPresetCount(owner.GetPresetsData());
  m_vector.Resize(count);
  for (int i = 0; i < count; ++i) m_vector[i].Setup(&owner, i);
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
