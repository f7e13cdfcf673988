/*
 * Binds one bundle's product filter, code and name to the plug-in host. CreateProcessGroup hands
 * over the channel description and the address of CreatePluginProcess, which then builds an
 * instance from a new filter and a new editor on each call. The product information is a single
 * object shared by the group and its processes.
 */
#include "PluginEntry.h"

#include "Nimbal/Audio/Plugin/Editor/AudioPluginSettingsGUI.h"
#include "NimbalExt/RTASPlugin/RTASEffectProcess.h"
#include "NimbalExt/RTASPlugin/RTASProcessGroup.h"
#include "Platform/PluginHost/PluginTypes.h"
#include "Platform/PluginHost/ProcessGroup.h"
#include "ProductConfig.h"

namespace TarnixProduct {

namespace {

constexpr char kNotice[] = "Copyright Vornhal Audio. All rights reserved.";
constexpr char kWebAddress[] = "https://www.vornhal-audio.example/";

const Nimbal::DataModel::Objects::CProductInfo g_productInfo(kProductName, kProductVersion, kNotice, kWebAddress);

}  // namespace

Nimbal::Audio::DSP::IFilter* CreatePluginFilter() { return new CProductFilter; }

Nimbal::Audio::Plugin::IPluginGUI* CreatePluginGUI() { return new Nimbal::Audio::Plugin::CAudioPluginSettingsGUI; }

const Nimbal::DataModel::Objects::IConstProductInfo& GetPluginProductInfo() { return g_productInfo; }

// FourCharCode takes an array of exactly five chars, so a product code that is not four characters
// long fails to compile.
uint32_t GetPluginProductCode() { return PluginHost::FourCharCode(kProductCode); }

bool GetAddMonoEffectType() { return false; }

double GetDefaultOutputRefreshRate() { return kDefaultOutputRefreshRate; }

const Nimbal::Audio::DSP::CProcessInfo& GetPluginProcessInfo() {
  Nimbal::Audio::DSP::IFilter* filter = CreatePluginFilter();
  bool ok = true;
  filter->Init(44100.0, ok);  // the channel layout does not depend on the rate
  // The description is copied out before the filter is deleted, so the returned reference stays
  // valid. Later calls still create and delete a filter but return this first copy.
  static const Nimbal::Audio::DSP::CProcessInfo info(filter->GetProcessInfo());
  delete filter;
  return info;
}

PluginHost::CProcess* CreatePluginProcess() {
  return NimbalExt::RTASPlugin::CreateRTASEffectProcess(CreatePluginFilter(), GetDefaultOutputRefreshRate(),
                                                        CreatePluginGUI(), GetPluginProductInfo(), kProductCode);
}

}  // namespace TarnixProduct

PluginHost::CProcessGroup* PluginHost::CProcessGroup::CreateProcessGroup() {
  using namespace TarnixProduct;
  const uint32_t code = GetPluginProductCode();
  const Nimbal::DataModel::Objects::IConstProductInfo& productInfo = GetPluginProductInfo();
  // Keeping the pointer in a static means that a repeated call does not build another temporary
  // filter.
  static const Nimbal::Audio::DSP::CProcessInfo* processInfo = &GetPluginProcessInfo();
  return NimbalExt::RTASPlugin::CreateRTASProcessGroup(code, &CreatePluginProcess, productInfo, *processInfo,
                                                       kPluginVersion, GetAddMonoEffectType());
}
