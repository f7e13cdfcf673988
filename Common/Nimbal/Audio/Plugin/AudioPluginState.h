#pragma once
// The content of a plug-in instance's saved state: the host's state chunk, each
// preset of the factory bank, a user preset file and the undo snapshots all
// hold it. Version 2; a reader accepts any content and gives every missing
// part its default, so a partial or older state still restores a whole
// instance. Every incoming parameter value passes CheckParamValue.
//
// The parts belong to the plug-in internals; this object only reads and
// writes them. [main]

#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IMIDICCSetting;
class IAutomationSetting;

// The global defaults a state falls back to, copied into the instance's
// settings before a state is read.
class IAudioPluginStateDefaults {
public:
  virtual void CopyMIDIInputDefaults(Containers::IVector<IMIDICCSetting>& settings) = 0;       // [main]
  virtual void CopyMIDIOutputDefaults(Containers::IVector<IMIDICCSetting>& settings) = 0;      // [main]
  virtual void CopyAutomationDefaults(Containers::IVector<IAutomationSetting>& settings) = 0;  // [main]
  virtual ~IAudioPluginStateDefaults() {}
};

// "paramCount" and "param0" ... over the parameter objects: item 0 (the bypass)
// is not part of it. Built on the stack for one call.
class CInputParamsSerializer : public virtual Serialization::ISerializable {
public:
  explicit CInputParamsSerializer(InputParams& params) : m_params(&params) {}
  // Nothing for a filter without parameters; else the count and every value.
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Every parameter takes its stored value, or its default when the value is
  // missing or unreadable; false when "paramCount" is missing (and the filter
  // has parameters).
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
  InputParams* m_params;
};

class CAudioPluginState : public virtual Serialization::ISerializable {
public:
  static constexpr int kVersion = 2;

  struct SParts {
    Core::CCharString* programName;
    IMIDIController* midiController;
    Core::TIValue<bool>* followMIDIInputDefaults;
    Core::TIValue<bool>* followMIDIOutputDefaults;
    Core::TIValue<bool>* followAutomationDefaults;
    Serialization::ISerializable* gui;    // the editor object's part, may be null
    Serialization::ISerializable* model;  // the plug-in model's part, may be null
    IAudioPluginStateDefaults* defaults;
  };

  explicit CAudioPluginState(const SParts& parts) : m_parts(parts), m_inputParams(nullptr) {}

  // The host adapter's parameter objects; before they are set, "bypass" and
  // "inputParams" are neither written nor read.
  void SetInputParams(InputParams* params) { m_inputParams = params; }
  InputParams* GetInputParams() const { return m_inputParams; }

  // Writes every value even after a failure; false when any failed. A settings
  // record that cannot be written whole is left out, so the reader falls back
  // to the global default for it.
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // The same; the stored names of the parts that failed, separated by ", ",
  // in *unwrittenParts ("" when every part was written; may be null).
  bool Serialize(Serialization::IWriteDataStream& stream, Core::CCharString* unwrittenParts) const;
  // Always true.
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
  SParts m_parts;
  InputParams* m_inputParams;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
