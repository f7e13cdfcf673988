#pragma once
// The ports a workstation sees of one instance, in the order of their
// indices: the audio inputs and outputs (the effect type's channels), the MIDI
// input and, where the plug-in sends MIDI, the MIDI output (event sequences),
// then one control port per host control in the controls' order. The master
// bypass control is the "enabled" port, its sense inverted, so that a host's
// own bypass goes through the plug-in's click-free one. Port symbols are made
// from the control names ("B1 Gain" is "b1_gain", "OUT:Peak" "out_peak"),
// unique by a number added to a repeated one. All operations: [main].

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PluginHost/PluginControl.h"

namespace PluginHost {

class CProcess;

namespace LV2 {

struct SPort {
  enum EType { eAudioInput, eAudioOutput, eMIDIInput, eMIDIOutput, eControlInput, eControlOutput };
  EType type = eAudioInput;
  // The channel of an audio port; the control index of a control port.
  int32_t channel = 0;
  int32_t control = 0;
  std::string symbol;
  std::string name;
  // A control port's range in the control's own unit (as the port takes it).
  SControlDescription description;
  // The master bypass as the "enabled" port: 1 while the plug-in runs.
  bool enabled = false;
};

// The ports of `process`; a control without a description is left out.
std::vector<SPort> BuildPorts(CProcess& process);

// A port symbol from a name: ASCII letters and digits in lower case, every
// other run of characters one "_", none at either end; "_" before a leading
// digit; "control" for a name without a letter or digit.
std::string SymbolOfName(const std::string& name);

}  // namespace LV2
}  // namespace PluginHost
