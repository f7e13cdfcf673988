#pragma once
// The factory preset bank: one document whose root holds "PresetCount" and the
// states "Preset0", "Preset1", ..., each laid out like a host state chunk. The
// entries refer to the bank by index and read it again at every call.

#include "Nimbal/Audio/Plugin/Preset.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

extern const char* const kPresetCountName;  // "PresetCount"
extern const char* const kPresetItemName;   // "Preset"

// Reads only the program name of a state.
class CProgramNameDeSerializer : public virtual Serialization::IDeSerialize {
public:
  // Reads "progName" ("" when missing); true when it was read. [main]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetName() const { return m_name.GetString(); }

private:
  Core::CCharString m_name;
};

class CAudioPluginXMLPreset : public virtual IPreset {
public:
  CAudioPluginXMLPreset() : m_owner(nullptr), m_index(0) {}
  void Setup(IPresetOwner* owner, int index) {
    m_owner = owner;
    m_index = index;
  }

  // The stored "progName"; the last name read when the entry or its name is
  // missing ("" until one was read). [main]
  const char* GetName() const override;
  // Reads the entry's state into the owner; a missing entry changes nothing.
  // False only when the owner's state reader refused the entry. [main]
  bool Load() override;

private:
  IPresetOwner* m_owner;
  int m_index;
  mutable Core::CCharString m_name;
};

class CAudioPluginXMLPresets
    : public CoreUtilities::TDynamicCollection<CAudioPluginXMLPreset, IPreset, PresetBank,
                                               Core::TNCDynamicVector<CAudioPluginXMLPreset, Core::CStepGrowthStrategy>> {
public:
  // One entry per "PresetCount" of the owner's bank: 0 when it is missing or
  // negative, and never more than the bank holds values. [main]
  explicit CAudioPluginXMLPresets(IPresetOwner& owner);
  IPreset& GetAt(int index) override { return m_vector[index]; }
  using TDynamicCollection::GetAt;
};

// The number of presets a bank document offers, bounded as above. [any]
int GetBankPresetCount(const Serialization::IReadDataStream& bank);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
