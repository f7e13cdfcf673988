#pragma once
// An effect type: one way the plug-in can be inserted (its channel formats),
// with its names, attribute, capabilities and the function that creates an
// instance. The plug-in creates types with new and hands them to its process
// group, which owns them from then on. All operations: [main].

#include <cstdint>
#include <string>
#include <vector>

namespace PluginHost {

class CProcess;
// Creates one new instance; the library owns the result.
using ProcessCreator = CProcess* (*)();

// Stem-format codes and their channel counts: 1 to 8 channels, -1 when a count
// has no format. The codes are the library's.
int32_t StemFormatOfChannels(int32_t channels);
// The channel count of a code; 0 for an unknown code.
int32_t ChannelsOfStemFormat(int32_t code);

class CEffectType {
public:
  // The third value is kept for the library; the plug-in passes 0.
  CEffectType(int32_t typeId, uint32_t productId, int32_t reserved);
  CEffectType(const CEffectType&) = delete;
  CEffectType& operator=(const CEffectType&) = delete;
  virtual ~CEffectType() {}

  void SetTypeNames(const char* names);
  void SetTypeAttribute(int32_t attribute);
  void AddCapability(int32_t capability);
  void SetProcessCreator(ProcessCreator creator, int32_t reserved);
  void SetStemFormats(int32_t inputFormat, int32_t outputFormat, int32_t reserved);

  int32_t GetTypeID() const { return m_typeId; }
  uint32_t GetProductID() const { return m_productId; }
  const std::string& GetTypeNames() const { return m_names; }
  int32_t GetTypeAttribute() const { return m_attribute; }
  const std::vector<int32_t>& GetCapabilities() const { return m_capabilities; }
  ProcessCreator GetProcessCreator() const { return m_creator; }
  int32_t GetInputFormat() const { return m_inputFormat; }
  int32_t GetOutputFormat() const { return m_outputFormat; }

private:
  int32_t m_typeId;
  uint32_t m_productId;
  std::string m_names;
  int32_t m_attribute = 0;
  std::vector<int32_t> m_capabilities;
  ProcessCreator m_creator = nullptr;
  int32_t m_inputFormat = -1;
  int32_t m_outputFormat = -1;
};

// The effect type of a native audio plug-in; nothing beyond the base.
class CEffectTypeRTAS : public CEffectType {
public:
  using CEffectType::CEffectType;
};

}  // namespace PluginHost
