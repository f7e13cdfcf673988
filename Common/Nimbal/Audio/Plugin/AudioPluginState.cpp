/*
 * Writes and restores an instance's state as named values and nested objects in a data stream.
 * Writing carries on past failures and collects the names of the parts that failed. Reading works
 * the other way round: a part is first given its default, or gets it when its read fails, and
 * stored values are laid over that. Three follow flags decide whether a settings vector is stored
 * at all or simply taken from the global defaults. The two directions share no table of names, so
 * a name changed in one must be changed in the other.
 */
#include "Nimbal/Audio/Plugin/AudioPluginState.h"

#include <string>

#include "Nimbal/Audio/Plugin/InputParamValue.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Audio/Plugin/PluginParamLayout.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"
#include "Nimbal/Serialization/MemDataObject.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

namespace {

const char* const kSettingItem = "setting";

// A settings vector as "settingCount" and "setting0" ...; the items are read
// and written through their own serialisation.
template <class I>
class TSettingsVectorSerializer : public virtual Serialization::ISerializable {
public:
  explicit TSettingsVectorSerializer(Containers::IVector<I>& settings) : m_settings(&settings) {}

  bool Serialize(IWriteDataStream& stream) const override {
    const int count = m_settings->GetCount();
    bool ok = stream.WriteInt(Serialization::MakeCountName(kSettingItem).c_str(), count);
    // An item keeps its own index even when another is left out. With three items of which the
    // second fails, "settingCount" is 3, "setting0" and "setting2" are written and the result is
    // false; on reading, the second item keeps the default it was given beforehand.
    for (int i = 0; i < count; ++i) {
      const Serialization::ISerialize* item = dynamic_cast<const Serialization::ISerialize*>(&m_settings->GetAt(i));
      // A record that fails on its own (a curve code without a name) is left
      // out whole: a half-written record would read back as a different mapping.
      Serialization::CMemDataObject probe;
      // The item is serialised twice, first into the probe and then into the stream, so its
      // Serialize has to give the same result both times.
      if (item == nullptr || !item->Serialize(probe)) {
        ok = false;
        continue;
      }
      ok = stream.WriteObject(Serialization::MakeIndexedName(kSettingItem, i).c_str(), *item) && ok;
    }
    return ok;
  }

  // Walks the vector's own count; the stored count is never used.
  bool DeSerialize(const IReadDataStream& stream) override {
    bool ok = true;
    for (int i = 0; i < m_settings->GetCount(); ++i) {
      Serialization::IDeSerialize* item = dynamic_cast<Serialization::IDeSerialize*>(&m_settings->GetAt(i));
      // An item that cannot be read from a stream keeps its present value and does not count as a
      // failure.
      if (item == nullptr) continue;
      ok = stream.ReadObject(Serialization::MakeIndexedName(kSettingItem, i).c_str(), *item) && ok;
    }
    return ok;
  }

private:
  Containers::IVector<I>* m_settings;
};

template <class I>
void ReadSettings(const IReadDataStream& stream, const char* name, Containers::IVector<I>& settings) {
  // The result is dropped on purpose: the callers have copied the defaults into the vector, so
  // whatever is not read already has a usable value.
  TSettingsVectorSerializer<I> reader(settings);
  stream.ReadObject(name, reader);
}

template <class I>
bool WriteSettings(IWriteDataStream& stream, const char* name, Containers::IVector<I>& settings) {
  const TSettingsVectorSerializer<I> writer(settings);
  return stream.WriteObject(name, writer);
}

// The stored flag (true when absent), notifying only on a change.
bool ReadFlag(const IReadDataStream& stream, const char* name, Core::TIValue<bool>& flag) {
  // True means "follow the global defaults", so a state without the flag follows them. Only a
  // stored false makes the callers go on to read a settings vector.
  bool value = true;
  stream.ReadBool(name, &value);
  if (value != flag.GetValue()) flag.SetValue(value);
  return value;
}

void ReadPart(const IReadDataStream& stream, const char* name, Serialization::IDeSerialize* part) {
  if (part == nullptr) return;
  // A part that is missing from the stream has not been touched and would keep its values from
  // before; reading an empty object makes it reset itself.
  if (!stream.ReadObject(name, *part)) {
    const Serialization::CMemDataObject empty;
    part->DeSerialize(empty);
  }
}

}  // namespace

bool CInputParamsSerializer::Serialize(IWriteDataStream& stream) const {
  // Counts and indexes filter parameters, not input items: "param0" is the first filter parameter,
  // and InputOfFilterParam maps it past the bypass.
  const int n = CPluginParamLayout::FilterParamCount(m_params->GetCount());
  if (n < 1) return true;
  bool ok = stream.WriteInt("paramCount", n);
  for (int i = 0; i < n; ++i) {
    const float value = m_params->GetAt(CPluginParamLayout::InputOfFilterParam(i)).GetValue();
    ok = stream.WriteFloat(Serialization::MakeIndexedName("param", i).c_str(), value) && ok;
  }
  return ok;
}

bool CInputParamsSerializer::DeSerialize(const IReadDataStream& stream) {
  const int n = CPluginParamLayout::FilterParamCount(m_params->GetCount());
  if (n < 1) return true;
  int count = 0;
  // The stored count only decides the result; the loop runs over the parameters that exist now. If
  // the filter has five and the state holds three, "param3" and "param4" are not found and those
  // two take their defaults.
  const bool ok = stream.ReadInt("paramCount", &count);
  for (int i = 0; i < n; ++i) {
    IInputParamObject& param = m_params->GetAt(CPluginParamLayout::InputOfFilterParam(i));
    // A damaged number reads as success without a value: the default stays.
    float value = param.GetInfo().GetDefault();
    stream.ReadFloat(Serialization::MakeIndexedName("param", i).c_str(), &value);
    SetInputParamValue(param, value);
  }
  return ok;
}

bool CAudioPluginState::Serialize(IWriteDataStream& stream) const { return Serialize(stream, nullptr); }

bool CAudioPluginState::Serialize(IWriteDataStream& stream, Core::CCharString* unwrittenParts) const {
  IMIDIController& midi = *m_parts.midiController;
  bool ok = true;
  // Every part is written whatever became of the others; the failed ones are named.
  auto note = [&](bool written, const char* name) {
    // The write has already happened as the argument of this call, so a failure here never skips a
    // later part. If "GUI" and "model" fail, the text becomes "GUI, model".
    if (written) return;
    ok = false;
    if (unwrittenParts == nullptr) return;
    if (unwrittenParts->GetLength() > 0) *unwrittenParts += ", ";
    *unwrittenParts += name;
  };
  if (unwrittenParts != nullptr) *unwrittenParts = "";
  note(stream.WriteInt("version", kVersion), "version");
  note(stream.WriteString("progName", m_parts.programName->GetString()), "progName");
  if (m_inputParams != nullptr && m_inputParams->GetCount() > 0) {
    note(stream.WriteFloat("bypass", m_inputParams->GetAt(CPluginParamLayout::kBypassInput).GetValue()), "bypass");
    const CInputParamsSerializer params(*m_inputParams);
    note(stream.WriteObject("inputParams", params), "inputParams");
  }
  const bool followInput = m_parts.followMIDIInputDefaults->GetValue();
  note(stream.WriteBool("MIDIInputDefault", followInput), "MIDIInputDefault");
  // A vector that follows the defaults is not stored, so on restore it takes the global defaults
  // as they are at that time, not as they were when the state was saved.
  if (!followInput) note(WriteSettings(stream, "MIDIInputSettings", midi.GetInputSettings()), "MIDIInputSettings");
  const bool followOutput = m_parts.followMIDIOutputDefaults->GetValue();
  note(stream.WriteBool("MIDIOutputDefault", followOutput), "MIDIOutputDefault");
  if (!followOutput) note(WriteSettings(stream, "MIDIOutputSettings", midi.GetOutputSettings()), "MIDIOutputSettings");
  if (m_parts.gui != nullptr) note(stream.WriteObject("GUI", *m_parts.gui), "GUI");
  if (m_parts.model != nullptr) note(stream.WriteObject("model", *m_parts.model), "model");
  const bool followAutomation = m_parts.followAutomationDefaults->GetValue();
  note(stream.WriteBool("AutomationOutputDefault", followAutomation), "AutomationOutputDefault");
  if (!followAutomation) {
    note(WriteSettings(stream, "AutomationOutputSettings", midi.GetAutomationSettings()), "AutomationOutputSettings");
  }
  return ok;
}

bool CAudioPluginState::DeSerialize(const IReadDataStream& stream) {
  IMIDIController& midi = *m_parts.midiController;
  int version = 0;
  stream.ReadInt("version", &version);

  char* name = nullptr;
  if (stream.ReadString("progName", &name)) {
    // The string that ReadString returned is handed over to the program name and is not freed
    // here.
    m_parts.programName->Attach(name);
  } else {
    *m_parts.programName = "Default";
  }

  if (m_inputParams != nullptr && m_inputParams->GetCount() > 0) {
    float bypass = 0.0f;
    stream.ReadFloat("bypass", &bypass);
    SetInputParamValue(m_inputParams->GetAt(CPluginParamLayout::kBypassInput), bypass);
    CInputParamsSerializer params(*m_inputParams);
    // When the object is missing, the serializer has not run and the parameters still hold their
    // old values; the pass over an empty object sets each one to its default.
    if (!stream.ReadObject("inputParams", params)) {
      const Serialization::CMemDataObject empty;
      params.DeSerialize(empty);
    }
  }

  // The defaults have to come before the read: ReadSettings changes only the items it finds, and
  // with the flag true nothing else would replace the previous settings.
  m_parts.defaults->CopyMIDIInputDefaults(midi.GetInputSettings());
  if (!ReadFlag(stream, "MIDIInputDefault", *m_parts.followMIDIInputDefaults)) {
    ReadSettings(stream, "MIDIInputSettings", midi.GetInputSettings());
  }
  m_parts.defaults->CopyMIDIOutputDefaults(midi.GetOutputSettings());
  if (!ReadFlag(stream, "MIDIOutputDefault", *m_parts.followMIDIOutputDefaults)) {
    ReadSettings(stream, "MIDIOutputSettings", midi.GetOutputSettings());
  }

  ReadPart(stream, "GUI", m_parts.gui);
  ReadPart(stream, "model", m_parts.model);

  m_parts.defaults->CopyAutomationDefaults(midi.GetAutomationSettings());
  // The flag is brought back to true first because the version test below may skip ReadFlag
  // altogether. A state with version 1, or with none (read as 0), thus ends up following the
  // automation defaults, whatever the instance did before. Only from version 2 on are the stored
  // flag and, if it is false, the stored settings read.
  if (!m_parts.followAutomationDefaults->GetValue()) m_parts.followAutomationDefaults->SetValue(true);
  if (version > 1 && !ReadFlag(stream, "AutomationOutputDefault", *m_parts.followAutomationDefaults)) {
    ReadSettings(stream, "AutomationOutputSettings", midi.GetAutomationSettings());
  }
  return true;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
