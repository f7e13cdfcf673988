/*
 * Turns a process into the ordered list of ports its LV2 plug-in shows: audio inputs, audio
 * outputs, MIDI, then controls. LV2Plugin.cpp uses a port's place in the list as its port number,
 * so reordering the steps renumbers the ports for hosts. Each port also gets a symbol that no
 * other port in the list has.
 */
#include "Platform/PluginHost/LV2/LV2Ports.h"

#include <set>

#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/MIDINode.h"

namespace PluginHost {
namespace LV2 {

namespace {

constexpr int32_t kNameCapacity = 256;

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The first to ask keeps the plain symbol; later ones get a number, as in gain, gain_2, gain_3.
std::string UniqueSymbol(const std::string& wanted, std::set<std::string>* taken) {
  std::string symbol = wanted;
  for (int n = 2; taken->count(symbol) != 0; ++n) symbol = wanted + "_" + std::to_string(n);
  taken->insert(symbol);
  return symbol;
}

std::string ChannelSuffix(int32_t channel, int32_t channels) {
  if (channels == 1) return "";
  if (channels == 2) return channel == 0 ? " L" : " R";
  return " " + std::to_string(channel + 1);
}

}  // namespace

// LV2 symbols allow only letters, digits and underscores and may not start with a digit. "Dry/Wet
// Mix" becomes dry_wet_mix, "2nd Gain" becomes _2nd_gain, and a name with no letter or digit
// becomes control.
std::string SymbolOfName(const std::string& name) {
  std::string symbol;
  bool gap = false;
  for (char c : name) {
    if (!IsLetterOrDigit(c)) {
      gap = true;
      continue;
    }
    // A run of other characters gives one underscore, and none at the start or end.
    if (gap && !symbol.empty()) symbol += '_';
    gap = false;
    symbol += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  if (symbol.empty()) return "control";
  if (symbol[0] >= '0' && symbol[0] <= '9') symbol.insert(0, "_");
  return symbol;
}

std::vector<SPort> BuildPorts(CProcess& process) {
  std::vector<SPort> ports;
  std::set<std::string> taken;
  const int32_t inputs = process.GetNumInputs();
  const int32_t outputs = process.GetNumOutputs();
  for (int32_t c = 0; c < inputs; ++c) {
    SPort port;
    port.type = SPort::eAudioInput;
    port.channel = c;
    port.symbol = UniqueSymbol(inputs == 1 ? "in" : "in_" + std::to_string(c + 1), &taken);
    port.name = "In" + ChannelSuffix(c, inputs);
    ports.push_back(port);
  }
  for (int32_t c = 0; c < outputs; ++c) {
    SPort port;
    port.type = SPort::eAudioOutput;
    port.channel = c;
    port.symbol = UniqueSymbol(outputs == 1 ? "out" : "out_" + std::to_string(c + 1), &taken);
    port.name = "Out" + ChannelSuffix(c, outputs);
    ports.push_back(port);
  }
  CEffectProcessMIDI* midi = dynamic_cast<CEffectProcessMIDI*>(&process);
  if (midi && midi->GetMIDIInputNode()) {
    SPort port;
    port.type = SPort::eMIDIInput;
    port.symbol = UniqueSymbol("midi_in", &taken);
    port.name = "MIDI In";
    ports.push_back(port);
  }
  if (midi && midi->GetMIDIOutputNode()) {
    SPort port;
    port.type = SPort::eMIDIOutput;
    port.symbol = UniqueSymbol("midi_out", &taken);
    port.name = "MIDI Out";
    ports.push_back(port);
  }
  // Controls count from 1. One that cannot describe itself gets no port, so port.control keeps the
  // process's index.
  for (int32_t index = 1; index <= process.GetNumControls(); ++index) {
    const CPluginControl* control = process.GetControl(index);
    SPort port;
    if (!control->Describe(&port.description)) continue;
    port.control = index;
    port.type = port.description.output ? SPort::eControlOutput : SPort::eControlInput;
    char name[kNameCapacity] = {0};
    control->GetNameOfLength(name, kNameCapacity);
    port.name = name;
    // LV2 hosts expect "enabled", the opposite of bypass, so the default is turned round: bypass 0
    // becomes enabled 1. ApplyControlPorts turns the running values round to match.
    if (index == process.GetMasterBypassControlIndex() && !port.description.output &&
        port.description.kind == SControlDescription::eToggle) {
      port.enabled = true;
      port.name = "Enabled";
      port.description.defaultValue = port.description.defaultValue > 0.0 ? 0.0 : 1.0;
    }
    port.symbol = UniqueSymbol(SymbolOfName(port.enabled ? std::string("enabled") : port.name), &taken);
    ports.push_back(port);
  }
  return ports;
}

}  // namespace LV2
}  // namespace PluginHost
