#pragma once
// The process group of a bundle: tells the host who made the plug-in, its names
// in three lengths, its version, and declares its effect types with the channel
// formats of the product filter's process description. Created once per loaded
// bundle by the entry unit; never touches audio. All operations: [main].

#include <cstdint>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Platform/PluginHost/PluginTypes.h"
#include "Platform/PluginHost/ProcessGroup.h"

namespace NimbalExt {
namespace RTASPlugin {

// The maker as the host shows it: long name, line feed, short name; and its code.
extern const char kManufacturerNames[];
constexpr char kManufacturerCode[] = "vrnh";
constexpr uint32_t kManufacturerID = PluginHost::FourCharCode(kManufacturerCode);
// What every effect type declares to the host.
constexpr int32_t kEffectTypeAttribute = 6;
extern const int32_t kEffectTypeCapabilities[4];

// `name` with "Vornhal's" as "VH" and without "RTAS", shortened to maxLength.
Nimbal::Core::CCharString BuildShortPluginName(const Nimbal::Core::CCharString& name, int maxLength);
// The address hosts know the plug-in by: "<web address>plugins/<name>", the
// name escaped as one path segment; "" without a web address or a name.
Nimbal::Core::CCharString BuildPluginAddress(const Nimbal::DataModel::Objects::CProductInfo& productInfo);

// Long (at most 31 characters, the build suffixes " (Mono)" and the like
// abbreviated), medium (16) and short (8) name, separated by line feeds.
Nimbal::Core::CCharString BuildPluginNames(const Nimbal::DataModel::Objects::IConstProductInfo& productInfo);
// The host's stem-format code for a channel count; -1 beyond 8 channels.
int32_t GetStemFormatCode(int channels);

class CRTASProcessGroup : public PluginHost::CEffectGroupMIDI {
public:
  // Copies product information and process description; tells the library the
  // maker's identity and the plug-in's names and version.
  CRTASProcessGroup(uint32_t productCode, PluginHost::ProcessCreator creator,
                    const Nimbal::DataModel::Objects::IConstProductInfo& productInfo,
                    const Nimbal::Audio::DSP::IProcessInfo& processInfo, int version);
  ~CRTASProcessGroup() override;

  // Type 0 with the process description's channel formats; with the mono flag
  // and a description that is not mono in and out, type 1 as mono in and out.
  // The library's result of the last type added.
  int32_t CreateEffectTypes() override;

  // Names, attribute, capabilities and process creator of a type; nothing for null.
  void ConfigureEffectType(PluginHost::CEffectType* type) const;

  void SetAddMonoEffectType(bool add) { m_addMonoEffectType = add; }
  bool GetAddMonoEffectType() const { return m_addMonoEffectType; }

private:
  PluginHost::ProcessCreator m_creator;
  uint32_t m_productCode;
  Nimbal::DataModel::Objects::CProductInfo m_productInfo;
  Nimbal::Audio::DSP::CProcessInfo m_processInfo;
  bool m_addMonoEffectType;
};

// The bundle's group, as the library's group pointer; owned by the library.
PluginHost::CProcessGroup* CreateRTASProcessGroup(uint32_t productCode, PluginHost::ProcessCreator creator,
                                                  const Nimbal::DataModel::Objects::IConstProductInfo& productInfo,
                                                  const Nimbal::Audio::DSP::IProcessInfo& processInfo, int version,
                                                  bool addMonoEffectType);

}  // namespace RTASPlugin
}  // namespace NimbalExt
