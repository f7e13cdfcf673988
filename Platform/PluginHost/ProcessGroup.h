#pragma once
// The process group: the first object the host sees of a loaded bundle. It says
// who made the plug-in, what it is called, its version and which effect types it
// offers. The plug-in derives from CEffectGroupMIDI, fills the identity in its
// constructor and declares its types in CreateEffectTypes, which the library
// calls once after construction. The group owns its effect types.
// All operations: [main].

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PluginHost/EffectType.h"

namespace PluginHost {

class CProcessGroup {
public:
  CProcessGroup();
  CProcessGroup(const CProcessGroup&) = delete;
  CProcessGroup& operator=(const CProcessGroup&) = delete;
  virtual ~CProcessGroup();

  // The bundle's group; declared here, defined once by each plug-in, called by
  // the bundle's entry point when the host loads it.
  static CProcessGroup* CreateProcessGroup();

  // Declares the effect types; returns the result of the last AddEffectType.
  virtual int32_t CreateEffectTypes() = 0;

  // Names: long and short, separated by a line feed; the identifier is a
  // four-character code.
  void SetManufacturerNamesAndID(const char* names, uint32_t id);
  // Names: long, medium and short, separated by line feeds.
  void SetPluginNamesAndVersion(const char* names, int32_t version);
  // What hosts that know plug-ins by address (a URI) and by kind see: the
  // address of effect type 0, in the maker's own namespace, and the kind, one
  // of "Mixer", "EQ", "Dynamics", "Delay", "Reverb", "Utility" ("" for none).
  void SetPluginAddress(const char* address) { m_address = address ? address : ""; }
  void SetPluginKind(const char* kind) { m_kind = kind ? kind : ""; }
  const std::string& GetPluginAddress() const { return m_address; }
  const std::string& GetPluginKind() const { return m_kind; }

  // Takes ownership (also on failure); a null type gives PH_ERR_BAD_ARGUMENT.
  int32_t AddEffectType(CEffectType* type);

  const std::string& GetManufacturerNames() const { return m_manufacturerNames; }
  uint32_t GetManufacturerID() const { return m_manufacturerId; }
  const std::string& GetPluginNames() const { return m_pluginNames; }
  int32_t GetVersion() const { return m_version; }
  int32_t GetEffectTypeCount() const { return int32_t(m_types.size()); }
  // Null outside [0, count).
  const CEffectType* GetEffectType(int32_t index) const;

private:
  std::string m_manufacturerNames;
  uint32_t m_manufacturerId = 0;
  std::string m_pluginNames;
  int32_t m_version = 0;
  std::string m_address;
  std::string m_kind;
  std::vector<std::unique_ptr<CEffectType>> m_types;
};

// The group of an effect plug-in, and the same with MIDI nodes.
class CEffectGroup : public CProcessGroup {};
class CEffectGroupMIDI : public CEffectGroup {};

}  // namespace PluginHost
