// The one symbol a bundle exports: compiled into each bundle module (not into
// the library, whose users other than bundles define no process group).
#include <unistd.h>

#include <exception>

#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/ProcessGroup.h"

extern "C" __attribute__((visibility("default"))) const PH_BundleTable* PluginHostBundleEntry(
    uint32_t hostAbiVersion) {
  return PluginHost::GetBundleTable(hostAbiVersion, &PluginHost::CProcessGroup::CreateProcessGroup);
}

// Every pure virtual slot of every vtable names this function: some twenty
// thousand slots in a product bundle. Defined here, hidden, they bind when the
// bundle is linked and load as packed relative pointers, instead of as symbol
// relocations of 24 bytes each looked up in the host. It does what the C++
// runtime's does.
extern "C" void __cxa_pure_virtual() {
  static const char kMessage[] = "pure virtual method called\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
  std::terminate();
}
