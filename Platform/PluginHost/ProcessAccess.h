#pragma once
// The library's hidden side of a process, shared by the fronts that drive it
// (the C table and the workstations' plug-in standard): what a front sets
// before and after the plug-in's own calls. Not for plug-ins.

#include <cstdint>
#include <vector>

#include "Platform/PluginHost/EffectProcess.h"

namespace PluginHost {

class CEffectType;

struct SProcessAccess {
  // A new instance of `type` with its channel counts, the host's callbacks
  // (may be null; copied), its controls set up and initialised; null when the
  // type makes none or has a format without channels.  [main]
  static CProcess* Create(const CEffectType& type, const PH_HostCallbacks* host);

  static void Attach(CProcess& process, int32_t inputs, int32_t outputs, const PH_HostCallbacks* host) {
    process.m_inputs = inputs;
    process.m_outputs = outputs;
    if (host) process.m_host = *host;
  }
  static const std::vector<CProcess::SChunk>& Chunks(const CProcess& process) { return process.m_chunks; }
  // The MIDI of the block RenderAudio is about to run.  [audio]
  static void BeginBlock(CEffectProcessMIDI& process, const SMIDIEvent* in, int32_t inCount, SMIDIEvent* out,
                         int32_t outCapacity) {
    process.m_blockIn = in;
    process.m_blockInCount = in ? inCount : 0;
    process.m_blockOut = out;
    process.m_blockOutCapacity = out ? outCapacity : 0;
    process.m_blockOutCount = 0;
  }
  // The number of events the block sent.  [audio]
  static int32_t EndBlock(CEffectProcessMIDI& process) {
    int32_t count = process.m_blockOutCount;
    BeginBlock(process, nullptr, 0, nullptr, 0);
    return count;
  }
};

}  // namespace PluginHost
