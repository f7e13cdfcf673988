/*
 * Maps channel counts to stem-format codes and back through one table, and stores what a plug-in
 * declares about an effect type. The setters check nothing, so an unknown format code is kept as
 * given.
 */
#include "Platform/PluginHost/EffectType.h"

namespace PluginHost {

namespace {

struct SStemFormat {
  int32_t channels;
  int32_t code;
};

// The codes are not simply the count less one: 4 channels give 3, but 5 give 5 and 8 give 10. Code
// 4 is absent, so it reads back as 0 channels.
const SStemFormat kStemFormats[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 5}, {6, 6}, {7, 8}, {8, 10}};

}  // namespace

int32_t StemFormatOfChannels(int32_t channels) {
  for (const SStemFormat& format : kStemFormats) {
    if (format.channels == channels) return format.code;
  }
  // Not 0, which is the code for one channel.
  return -1;
}

int32_t ChannelsOfStemFormat(int32_t code) {
  for (const SStemFormat& format : kStemFormats) {
    if (format.code == code) return format.channels;
  }
  return 0;
}

CEffectType::CEffectType(int32_t typeId, uint32_t productId, int32_t) : m_typeId(typeId), m_productId(productId) {}

void CEffectType::SetTypeNames(const char* names) { m_names = names ? names : ""; }
void CEffectType::SetTypeAttribute(int32_t attribute) { m_attribute = attribute; }
void CEffectType::AddCapability(int32_t capability) { m_capabilities.push_back(capability); }
void CEffectType::SetProcessCreator(ProcessCreator creator, int32_t) { m_creator = creator; }
void CEffectType::SetStemFormats(int32_t inputFormat, int32_t outputFormat, int32_t) {
  m_inputFormat = inputFormat;
  m_outputFormat = outputFormat;
}

}  // namespace PluginHost
