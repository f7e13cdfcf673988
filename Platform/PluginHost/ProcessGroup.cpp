/*
 * Stores a bundle's identity and its list of effect types, which the host side then reads by
 * index. Null names are kept as empty strings, because a std::string cannot be assigned from null.
 */
#include "Platform/PluginHost/ProcessGroup.h"

#include "Platform/PluginHost/PluginABI.h"

namespace PluginHost {

CProcessGroup::CProcessGroup() {}
CProcessGroup::~CProcessGroup() {}

void CProcessGroup::SetManufacturerNamesAndID(const char* names, uint32_t id) {
  m_manufacturerNames = names ? names : "";
  m_manufacturerId = id;
}

void CProcessGroup::SetPluginNamesAndVersion(const char* names, int32_t version) {
  m_pluginNames = names ? names : "";
  m_version = version;
}

int32_t CProcessGroup::AddEffectType(CEffectType* type) {
  if (!type) return PH_ERR_BAD_ARGUMENT;
  // The unique_ptr deletes the type together with the group, so callers must not delete it.
  m_types.emplace_back(type);
  return PH_OK;
}

const CEffectType* CProcessGroup::GetEffectType(int32_t index) const {
  if (index < 0 || index >= GetEffectTypeCount()) return nullptr;
  return m_types[size_t(index)].get();
}

}  // namespace PluginHost
