#pragma once
// The workstations' front of the library: each effect type of the bundle's
// process group as an LV2 plug-in, driving the library's classes the way the C
// table does (BundleTable.cpp) and adding what the standard asks: ports owned
// by the host (only a port value the host changed reaches the plug-in, so a
// change the plug-in made itself stays), MIDI at its own frame, blocks of any
// length, the state interface over the plug-in's chunk, the description
// written from the bundle itself (LV2DescriptionABI.h).
//
// Threads as the standard has them: instantiate, activate, deactivate, state
// and cleanup on the host's main thread, run on its audio thread (no
// allocation, lock or I/O there).

#include <cstdint>

#include "lv2/core/lv2.h"

namespace PluginHost {

class CProcess;
class CProcessGroup;
using ProcessGroupFactory = CProcessGroup* (*)();

namespace LV2 {

// The descriptor of effect type `index` of the group `factory` makes (made
// once per loaded bundle, kept until it unloads); null past the last type or
// when the group gives no plug-in address.  [main]
const LV2_Descriptor* GetDescriptor(uint32_t index, ProcessGroupFactory factory);

// What the plug-in's own UI reaches of the instance a host hands it (the
// standard's instance access): the process, and the changes the plug-in made
// of its controls for the UI to tell the host. Nulls for a null handle.  [main]
class CControlReports;
struct SInstanceAccess {
  CProcess* process = nullptr;
  CControlReports* reports = nullptr;
};
SInstanceAccess AccessInstance(LV2_Handle instance);

// The sample rates an instance takes.
constexpr double kMinSampleRate = 1000.0;
constexpr double kMaxSampleRate = 768000.0;
// The largest piece of a block the plug-in runs at once; longer blocks (and
// blocks of hosts that give no bound) run in pieces.
constexpr int32_t kMaxPiece = 4096;
// MIDI events one run takes from the host; later ones in the same run are dropped.
constexpr int32_t kMaxRunEvents = 4 * 1024;

}  // namespace LV2
}  // namespace PluginHost
