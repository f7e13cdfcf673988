#include "Nimbal/Audio/Plugin/AudioPluginXMLPresets.h"

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

const char* const kPresetCountName = "PresetCount";
const char* const kPresetItemName = "Preset";

namespace {

// Passes an entry to the state reader and keeps its answer: the bank's read
// of a missing entry fails as well, but that entry changed nothing.
class CRelayedStateReader : public virtual Serialization::IDeSerialize {
public:
  explicit CRelayedStateReader(Serialization::IDeSerialize& reader) : m_reader(reader) {}
  bool DeSerialize(const Serialization::IReadDataStream& stream) override {
    m_refused = !m_reader.DeSerialize(stream);
    return !m_refused;
  }
  bool IsRefused() const { return m_refused; }

private:
  Serialization::IDeSerialize& m_reader;
  bool m_refused = false;
};

}  // namespace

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

bool CAudioPluginXMLPreset::Load() {
  if (m_owner == nullptr) return true;
  const std::string item = Serialization::MakeIndexedName(kPresetItemName, m_index);
  CRelayedStateReader reader(m_owner->GetStateReader());
  m_owner->GetPresetsData().ReadObject(item.c_str(), reader);
  return !reader.IsRefused();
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
