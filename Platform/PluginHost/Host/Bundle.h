#pragma once
// The host side of a plug-in bundle: loads a bundle module, reads its identity
// and effect types and creates instances. A bundle stays loaded while the
// CBundle or any of its instances lives. All operations: [main].

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PluginHost/PluginABI.h"

namespace PluginHost {
namespace Host {

class CInstance;

struct SEffectType {
  int32_t typeId = 0;
  uint32_t productId = 0;
  std::string names;
  int32_t attribute = 0;
  std::vector<int32_t> capabilities;
  int32_t inputFormat = -1;
  int32_t outputFormat = -1;
  int32_t inputChannels = 0;
  int32_t outputChannels = 0;
};

class CBundle : public std::enable_shared_from_this<CBundle> {
public:
  // Checks the file (ModuleFile.h), opens the module with dlopen(RTLD_NOW |
  // RTLD_LOCAL), asks its entry point for the table of this ABI version and
  // creates the process group. A name without a slash is the file of that name
  // in the current folder when there is one, else left to the loader's search.
  // Null, with the reason in *error, when any step fails.
  static std::shared_ptr<CBundle> Load(const std::string& path, std::string* error);
  // The same over a table already in this process (no module to open).
  static std::shared_ptr<CBundle> FromTable(const PH_BundleTable* table, std::string* error);

  CBundle(const CBundle&) = delete;
  CBundle& operator=(const CBundle&) = delete;
  // Destroys the group, then closes the module.
  ~CBundle();

  const std::string& GetPath() const { return m_path; }
  const std::string& GetManufacturerNames() const { return m_manufacturerNames; }
  uint32_t GetManufacturerID() const { return m_manufacturerId; }
  const std::string& GetPluginNames() const { return m_pluginNames; }
  int32_t GetVersion() const { return m_version; }
  const std::vector<SEffectType>& GetEffectTypes() const { return m_types; }

  // A new instance of effect type `typeIndex` at the given rate; null, with the
  // reason in *error, when the bundle refuses.
  std::unique_ptr<CInstance> CreateInstance(int32_t typeIndex, int32_t sampleRate, std::string* error);

  const PH_BundleTable& GetTable() const { return *m_table; }
  PH_Group* GetGroup() const { return m_group; }

private:
  CBundle() = default;
  bool Open(const PH_BundleTable* table, std::string* error);

  std::string m_path;
  void* m_module = nullptr;
  const PH_BundleTable* m_table = nullptr;
  PH_Group* m_group = nullptr;
  std::string m_manufacturerNames;
  uint32_t m_manufacturerId = 0;
  std::string m_pluginNames;
  int32_t m_version = 0;
  std::vector<SEffectType> m_types;
};

// "vrnh" from a four-character code.
std::string FourCharText(uint32_t code);

}  // namespace Host
}  // namespace PluginHost
