#pragma once
// A small effect built on the plug-in library, used in-process by the tests and
// as the test bundle module: a gain followed by a decaying echo (a tail that
// sounds out after the input stops), master bypass, a chunk holding the gain as
// text, an output meter, and MIDI (controller 7 sets the gain from the audio
// thread, controller 64 touches and releases it, every controller message is
// echoed out with its data byte + 1).
//
//   in ──> × gain ──(+)──────────> out        bypassed: out = in
//                    ^        |
//                    └─ × 1/2 <─ delay kEchoDelay
//
// Controls: 1 bypass ("bypa", on/off, master bypass), 2 gain (0 … 2, named
// "Gain N" where N counts the instances this copy of the code has created),
// 3 "OUT:Peak" (the output peak in dB, -60 … 0, refreshed 50 times a second).
//
// Built with TEST_EFFECT_FAULTS the same effect carries the faults a validator
// must find: it allocates and locks in render, writes its state with the
// process locale's decimal separator, puts out NaN at the highest gain, its
// echo never dies away and its bypass halves the input.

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
constexpr int32_t kPeakControl = 3;
constexpr int32_t kEchoDelay = 256;
constexpr float kPeakFloor = -60.0f;
constexpr float kGainMax = 2.0f;

// The thread the last RenderAudio ran on (of the copy in the test program).
std::thread::id LastRenderThread();

}  // namespace TestEffect
