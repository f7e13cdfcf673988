// The entry point of the workstations' plug-in standard: compiled into each
// bundle module beside the C table's (BundleEntry.cpp).
#include "Platform/PluginHost/LV2/LV2Plugin.h"
#include "Platform/PluginHost/ProcessGroup.h"

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return PluginHost::LV2::GetDescriptor(index, &PluginHost::CProcessGroup::CreateProcessGroup);
}
