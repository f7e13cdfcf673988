/*
 * Derives a plug-in's names and address from its product information and declares its effect types
 * to the library. The constructor sets the identity of the group, and CreateEffectTypes later
 * builds one type, or two with the mono flag, each through ConfigureEffectType. Group and types
 * take their names from the same function, so they agree. The mono flag has to be set before
 * CreateEffectTypes runs, which CreateRTASProcessGroup ensures by setting it before it returns the
 * group.
 */
#include "NimbalExt/RTASPlugin/RTASProcessGroup.h"

#include <cctype>
#include <cstring>

#include "Nimbal/Audio/Plugin/ChannelCounts.h"
#include "Nimbal/CoreUtilities/ShortenText.h"
#include "Platform/PluginHost/EffectType.h"

namespace NimbalExt {
namespace RTASPlugin {

using Nimbal::Core::CCharString;
using Nimbal::CoreUtilities::ShortenText;

const char kManufacturerNames[] = "Vornhal Audio\nVHA";
const int32_t kEffectTypeCapabilities[4] = {8, 48, 55, 60};

namespace {

const int kLongNameLength = 31;
const int kMediumNameLength = 16;
const int kShortNameLength = 8;

// Build suffixes and their abbreviations, replaced in this order.
const char* const kSuffixes[][2] = {{" (Stereo)", " S"}, {" (Mono)", " M"}, {" (Dual)", " Dual"},
                                    {"(Stereo)", " S"},  {"(Mono)", " M"},  {"(Dual)", " Dual"}};

}  // namespace

CCharString BuildShortPluginName(const CCharString& name, int maxLength) {
  CCharString shortName(name);
  shortName.Replace("Vornhal's", "VH");
  // Only the word itself goes: "Vornhal's Reverb RTAS" becomes "VH Reverb " with its trailing
  // space, and that is what ShortenText receives.
  shortName.Replace("RTAS", "");
  return ShortenText(shortName, maxLength);
}

CCharString BuildPluginNames(const Nimbal::DataModel::Objects::IConstProductInfo& productInfo) {
  const CCharString name(productInfo.GetName());
  CCharString longName(name);
  // The forms with a leading space must come first: "Comp (Stereo)" becomes "Comp S", where
  // replacing "(Stereo)" first would leave two spaces. The later forms catch "Comp(Stereo)".
  for (const auto& suffix : kSuffixes) longName.Replace(suffix[0], suffix[1]);
  CCharString names = ShortenText(longName, kLongNameLength);
  names += "\n";
  // Both shorter names start from the original name, not from longName, so their build suffix is
  // still unabbreviated when ShortenText gets it.
  names += BuildShortPluginName(name, kMediumNameLength);
  names += "\n";
  names += BuildShortPluginName(name, kShortNameLength);
  return names;
}

CCharString BuildPluginAddress(const Nimbal::DataModel::Objects::CProductInfo& productInfo) {
  const char* web = productInfo.GetWebAddress();
  const char* name = productInfo.GetName();
  // Also guarantees the address at least one character, which the look at its last one below
  // relies on.
  if (web == nullptr || *web == '\0' || name == nullptr || *name == '\0') return CCharString("");
  CCharString address(web);
  if (address.GetString()[address.GetLength() - 1] != '/') address += "/";
  address += "plugins/";
  // The name as one path segment: letters, digits and "-._~" as they are, every other byte escaped.
  static const char kHex[] = "0123456789ABCDEF";
  // Read as unsigned bytes, since isalnum is undefined for negative values and the shifts below
  // need 0 to 255. A space, 0x20, has the halves 2 and 0 and becomes "%20"; a slash becomes "%2F"
  // and so cannot split the segment.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c) {
    if (std::isalnum(*c) || std::strchr("-._~", *c) != nullptr) {
      const char kept[2] = {char(*c), 0};
      address += kept;
    } else {
      const char escaped[4] = {'%', kHex[*c >> 4], kHex[*c & 15], 0};
      address += escaped;
    }
  }
  return address;
}

int32_t GetStemFormatCode(int channels) { return PluginHost::StemFormatOfChannels(channels); }

CRTASProcessGroup::CRTASProcessGroup(uint32_t productCode, PluginHost::ProcessCreator creator,
                                     const Nimbal::DataModel::Objects::IConstProductInfo& productInfo,
                                     const Nimbal::Audio::DSP::IProcessInfo& processInfo, int version)
    : m_creator(creator),
      m_productCode(productCode),
      m_productInfo(productInfo),
      m_processInfo(processInfo),
      m_addMonoEffectType(false) {
  SetManufacturerNamesAndID(kManufacturerNames, kManufacturerID);
  SetPluginNamesAndVersion(BuildPluginNames(m_productInfo), version);
  // Uses the member copy because BuildPluginAddress takes the concrete product class, while the
  // constructor receives only the interface.
  SetPluginAddress(BuildPluginAddress(m_productInfo));
  SetPluginKind("Mixer");
}

CRTASProcessGroup::~CRTASProcessGroup() {}

void CRTASProcessGroup::ConfigureEffectType(PluginHost::CEffectType* type) const {
  if (!type) return;
  type->SetTypeNames(BuildPluginNames(m_productInfo));
  type->SetTypeAttribute(kEffectTypeAttribute);
  for (int32_t capability : kEffectTypeCapabilities) type->AddCapability(capability);
  type->SetProcessCreator(m_creator, 0);
}

int32_t CRTASProcessGroup::CreateEffectTypes() {
  PluginHost::CEffectType* type = new PluginHost::CEffectTypeRTAS(0, m_productCode, 0);
  ConfigureEffectType(type);
  int inputs = 0;
  int outputs = 0;
  Nimbal::Audio::Plugin::GetChannelCounts(m_processInfo, &inputs, &outputs);
  type->SetStemFormats(GetStemFormatCode(inputs), GetStemFormatCode(outputs), 0);
  int32_t result = AddEffectType(type);
  // A second type for a mono product would repeat the formats of the first. A product with 1 input
  // and 2 outputs still gets one, as both counts must be 1 to skip it.
  if (m_addMonoEffectType && !(inputs == 1 && outputs == 1)) {
    // Index 1 tells this type from type 0; both share the product code and the process creator.
    PluginHost::CEffectType* mono = new PluginHost::CEffectTypeRTAS(1, m_productCode, 0);
    ConfigureEffectType(mono);
    mono->SetStemFormats(GetStemFormatCode(1), GetStemFormatCode(1), 0);
    result = AddEffectType(mono);
  }
  return result;
}

PluginHost::CProcessGroup* CreateRTASProcessGroup(uint32_t productCode, PluginHost::ProcessCreator creator,
                                                  const Nimbal::DataModel::Objects::IConstProductInfo& productInfo,
                                                  const Nimbal::Audio::DSP::IProcessInfo& processInfo, int version,
                                                  bool addMonoEffectType) {
  CRTASProcessGroup* group = new CRTASProcessGroup(productCode, creator, productInfo, processInfo, version);
  group->SetAddMonoEffectType(addMonoEffectType);
  return group;
}

}  // namespace RTASPlugin
}  // namespace NimbalExt
