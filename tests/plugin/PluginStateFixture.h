#pragma once
// A plug-in instance's state parts without the internals: the host adapter's
// parameter objects (which store what they are given, as the host adapter's
// do), the MIDI controller, the three follow flags, an editor and a model part,
// and global defaults that mark what they copy.

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/Plugin/AudioPluginState.h"
#include "Nimbal/Audio/Plugin/InputParamValue.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace NimbalTest {

// Stores every value unchecked, so that a test sees what a state delivered.
class CRawParam : public virtual Nimbal::Audio::Plugin::IInputParamObject, public Nimbal::Core::CCapture {
public:
  explicit CRawParam(const Nimbal::DataModel::Objects::CParamInfo& info) : m_info(info), m_value(info.GetDefault()) {}
  Nimbal::Core::IEventProvider& GetValueChangedEventProvider() override { return m_changed; }
  float GetValue() const override { return m_value; }
  void SetValue(float value) override {
    m_value = value;
    m_changed.Notify();
  }
  const Nimbal::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
  Nimbal::DataModel::Objects::IConstParamInfo& GetInfo() override { return m_info; }

private:
  Nimbal::DataModel::Objects::CParamInfo m_info;
  float m_value;
  Nimbal::Core::CEventProvider m_changed;
};

class CRawParams : public Nimbal::Audio::Plugin::InputParams {
public:
  // "Bypass" (0..1), "Bands" (integer 1..7, default 3), "Gain" (-60..12 dB, default 0).
  CRawParams();
  int GetCount() const override { return static_cast<int>(items.size()); }
  const Nimbal::Audio::Plugin::IInputParamObject& GetAt(int index) const override { return *items[index]; }
  Nimbal::Audio::Plugin::IInputParamObject& GetAt(int index) override { return *items[index]; }
  std::vector<std::unique_ptr<CRawParam>> items;
};

// A part of the state that writes one int and reads it back; reading an empty
// object gives -1. A failing part fails its write after writing.
class CIntPart : public virtual Nimbal::Serialization::ISerializable {
public:
  explicit CIntPart(const char* name) : name(name) {}
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override;
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override;
  std::string name;
  int value = 0;
  bool failWrite = false;
};

// Global defaults: MIDI input items get channel 9 and number 100 + i, output
// items channel 10, automation items are disabled.
class CMarkingDefaults : public Nimbal::Audio::Plugin::IAudioPluginStateDefaults {
public:
  void CopyMIDIInputDefaults(Nimbal::Containers::IVector<Nimbal::Audio::Plugin::IMIDICCSetting>& settings) override;
  void CopyMIDIOutputDefaults(Nimbal::Containers::IVector<Nimbal::Audio::Plugin::IMIDICCSetting>& settings) override;
  void CopyAutomationDefaults(Nimbal::Containers::IVector<Nimbal::Audio::Plugin::IAutomationSetting>& settings) override;
};

// Three input parameters, two outputs.
struct SStateParts {
  SStateParts();
  Nimbal::Audio::Plugin::CAudioPluginState::SParts Parts();

  CRawParams params;
  Nimbal::Audio::Plugin::CMIDIController midi;
  Nimbal::Core::TValue<bool> followInput{true}, followOutput{true}, followAutomation{true};
  CIntPart gui{"width"};
  CIntPart model{"knob"};
  CMarkingDefaults defaults;
  Nimbal::Core::CCharString programName{"User"};
  Nimbal::Audio::Plugin::CAudioPluginState state;
};

}  // namespace NimbalTest
