// The one symbol a bundle exports: compiled into each bundle module (not into
// the library, whose users other than bundles define no process group).
#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/ProcessGroup.h"

extern "C" __attribute__((visibility("default"))) const PH_BundleTable* PluginHostBundleEntry(
    uint32_t hostAbiVersion) {
  return PluginHost::GetBundleTable(hostAbiVersion, &PluginHost::CProcessGroup::CreateProcessGroup);
}
