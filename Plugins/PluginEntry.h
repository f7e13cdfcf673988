#pragma once
// The plug-in entry unit: the one place where the bundles differ outside their
// product filters. Compiled once per bundle with that bundle's ProductConfig.h
// (its product filter class, product code and name) on the include path.
//
// The host reaches the plug-in through CProcessGroup::CreateProcessGroup (the
// bundle's process group, called by the bundle entry point) and, once per new
// instance, through CreatePluginProcess.

#include <cstdint>

#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Platform/PluginHost/EffectProcess.h"

namespace TarnixProduct {

constexpr char kProductVersion[] = "1.1";
constexpr int kPluginVersion = 1;
constexpr double kDefaultOutputRefreshRate = 50.0;

// Build hooks.
// A new, default-constructed product filter owned by the caller.  [main]
Nimbal::Audio::DSP::IFilter* CreatePluginFilter();
// A new editor owned by the caller: the skin editor.  [main]
Nimbal::Audio::Plugin::IPluginGUI* CreatePluginGUI();
// The bundle's product information, built at load, destroyed at unload.  [any]
const Nimbal::DataModel::Objects::IConstProductInfo& GetPluginProductInfo();
uint32_t GetPluginProductCode();  // [any]
bool GetAddMonoEffectType();      // [any]
double GetDefaultOutputRefreshRate();  // [any]

// Common part.
// The product filter's channel description, built once from a temporary filter.  [main]
const Nimbal::Audio::DSP::CProcessInfo& GetPluginProcessInfo();
// A new, independent effect instance with its own filter and editor.  [main]
PluginHost::CProcess* CreatePluginProcess();

}  // namespace TarnixProduct
