#pragma once
// The controls of an instance as the host's user addresses them: by the name
// the plug-in gives (exactly, else ignoring case) or by number. Controls whose
// name starts with "OUT:" are the plug-in's outputs (meters): the host reads
// them, never sets them. All operations: [main].

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PluginHost/Host/Instance.h"

namespace Tools {
namespace PluginHostTool {

struct SControl {
  PluginHost::Host::SControlInfo info;
  std::string name;
  bool output = false;
};

class CControlTable {
public:
  explicit CControlTable(const PluginHost::Host::CInstance& instance);

  const std::vector<SControl>& GetControls() const { return m_controls; }
  // The control named or numbered by `text`, or null.
  const SControl* Find(const std::string& text) const;
  // The control value of `value` text for the control; false with the reason
  // for an unknown control, an output or a text the plug-in refuses.
  bool Resolve(const std::string& control, const std::string& value, int32_t* index, int32_t* controlValue,
               std::string* error) const;
  // "Bypass, Gain, …": what the user may name, for error messages.
  std::string ListInputNames() const;

private:
  const PluginHost::Host::CInstance& m_instance;
  std::vector<SControl> m_controls;
};

// The names of controls can be long; this is what the host asks for.
constexpr int32_t kControlNameCapacity = 64;

}  // namespace PluginHostTool
}  // namespace Tools
