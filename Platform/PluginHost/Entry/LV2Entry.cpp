// The entry point of the workstations' plug-in standard: compiled into each
// bundle module beside the C table's (BundleEntry.cpp).
#include "Platform/PluginHost/LV2/LV2Plugin.h"
#include "Platform/PluginHost/LV2UI/LV2UI.h"
#include "Platform/PluginHost/ProcessGroup.h"

// The editor's front is linked only into bundles that have an editor: in the
// others the UI entry finds none and answers that there is no UI.
namespace PluginHost {
namespace LV2UI {
__attribute__((weak)) const LV2UI_Descriptor* GetUIDescriptor(uint32_t index, ProcessGroupFactory factory);
}  // namespace LV2UI
}  // namespace PluginHost

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return PluginHost::LV2::GetDescriptor(index, &PluginHost::CProcessGroup::CreateProcessGroup);
}

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  if (!PluginHost::LV2UI::GetUIDescriptor) return nullptr;
  return PluginHost::LV2UI::GetUIDescriptor(index, &PluginHost::CProcessGroup::CreateProcessGroup);
}
