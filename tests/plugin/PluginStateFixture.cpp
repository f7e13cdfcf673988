/*
 * Supplies the pieces a plug-in state is tested with and joins them into one struct. The struct
 * hands the state pointers to its own members, then attaches the parameters. Failing parts and
 * marking defaults let a test see which of them the state used.
 */
#include "plugin/PluginStateFixture.h"

#include "Nimbal/Serialization/DataStream.h"

using Nimbal::DataModel::Objects::CParamInfo;

namespace NimbalTest {

CRawParams::CRawParams() {
  using namespace Nimbal::DataModel::Objects;
  items.emplace_back(new CRawParam(CParamInfo(eParamTypeBoolean, 0.0f, 1.0f, 0.0f, "Bypass")));
  items.emplace_back(new CRawParam(CParamInfo(eParamTypeInteger, 1.0f, 7.0f, 3.0f, "Bands")));
  items.emplace_back(new CRawParam(CParamInfo(eParamTypeFloat, -60.0f, 12.0f, 0.0f, "Gain", "dB")));
}

bool CIntPart::Serialize(Nimbal::Serialization::IWriteDataStream& stream) const {
  // The write comes first, so a failing part still leaves its int in the stream.
  return stream.WriteInt(name.c_str(), value) && !failWrite;
}

bool CIntPart::DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) {
  // Overwrites the old value first, so a missing entry shows as -1.
  value = -1;
  return stream.ReadInt(name.c_str(), &value);
}

void CMarkingDefaults::CopyMIDIInputDefaults(Nimbal::Containers::IVector<Nimbal::Audio::Plugin::IMIDICCSetting>& settings) {
  for (int i = 0; i < settings.GetCount(); ++i) {
    settings.GetAt(i).SetChannel(9);
    settings.GetAt(i).SetNumber(100 + i);
  }
}

void CMarkingDefaults::CopyMIDIOutputDefaults(Nimbal::Containers::IVector<Nimbal::Audio::Plugin::IMIDICCSetting>& settings) {
  for (int i = 0; i < settings.GetCount(); ++i) settings.GetAt(i).SetChannel(10);
}

void CMarkingDefaults::CopyAutomationDefaults(
    Nimbal::Containers::IVector<Nimbal::Audio::Plugin::IAutomationSetting>& settings) {
  for (int i = 0; i < settings.GetCount(); ++i) settings.GetAt(i).SetEnabled(false);
}

// state is declared last, so the members Parts() points to are already constructed.
SStateParts::SStateParts() : state(Parts()) {
  midi.SetCounts(3, 2);
  state.SetInputParams(&params);
}

Nimbal::Audio::Plugin::CAudioPluginState::SParts SStateParts::Parts() {
  return {&programName, &midi, &followInput, &followOutput, &followAutomation, &gui, &model, &defaults};
}

}  // namespace NimbalTest
