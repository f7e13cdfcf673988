#pragma once
// The audio-thread allocation counter, shared with the command-line host: see
// Platform/PluginHost/Host/AllocationCounter.h.

#include "Platform/PluginHost/Host/AllocationCounter.h"

namespace NimbalTest {

using PluginHost::Host::CAllocationScope;
using PluginHost::Host::GetThreadAllocationCount;

}  // namespace NimbalTest
