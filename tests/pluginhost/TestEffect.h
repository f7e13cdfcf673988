#pragma once
// A small effect built on the plug-in library, used in-process by the tests and
// as the test bundle module: a gain with master bypass, a chunk holding the
// gain as text, and MIDI (controller 7 sets the gain from the audio thread,
// controller 64 touches and releases it, every controller message is echoed out
// with its data byte + 1).
//
// Controls: 1 bypass ("bypa", on/off, master bypass), 2 gain (0 … 2, named
// "Gain N" where N counts the instances this copy of the code has created).

#include <atomic>
#include <cstdint>
#include <thread>

#include "Platform/PluginHost/PluginTypes.h"

namespace TestEffect {

constexpr uint32_t kManufacturerID = PluginHost::FourCharCode("tstm");
constexpr uint32_t kProductID = PluginHost::FourCharCode("tsfx");
constexpr uint32_t kChunkID = PluginHost::FourCharCode("tstc");
constexpr int32_t kBypassControl = 1;
constexpr int32_t kGainControl = 2;
constexpr float kGainMax = 2.0f;

// The thread the last RenderAudio ran on (of the copy in the test program).
std::thread::id LastRenderThread();

}  // namespace TestEffect
