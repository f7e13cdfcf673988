#pragma once
// The bundle side of the boundary: the table of C functions that drives the
// library's classes. A bundle's entry point (Entry/BundleEntry.cpp) returns it
// for the plug-in's CProcessGroup::CreateProcessGroup; a test can ask for the
// table of any group factory and drive it in-process.

#include <cstdint>

#include "Platform/PluginHost/PluginABI.h"

namespace PluginHost {

class CProcessGroup;
using ProcessGroupFactory = CProcessGroup* (*)();

// The table for groups made by `factory`, or null when the host's ABI version is
// not this library's. The factory is remembered until the next call: one per
// process image (a bundle has exactly one).  [main]
const PH_BundleTable* GetBundleTable(uint32_t hostAbiVersion, ProcessGroupFactory factory);

}  // namespace PluginHost
