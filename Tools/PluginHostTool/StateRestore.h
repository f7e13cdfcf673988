#pragma once
// Restoring a saved state (--state) or a preset text (--preset) into an
// instance, with the checks every command makes before the plug-in sees it:
// a plug-in's own restore takes its defaults for whatever it cannot find, so
// a damaged or foreign state would open silently as the defaults. What the
// plug-in refuses itself (another product's preset) fails with its reason.
// All: [main].

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/PluginHostTool/StateFile.h"

namespace PluginHost {
namespace Host {
class CBundle;
class CInstance;
}  // namespace Host
}  // namespace PluginHost

namespace Tools {
namespace PluginHostTool {

// The codes of the bundle's first effect type, which its states carry.
SProductCode ProductCodeOf(const PluginHost::Host::CBundle& bundle);

// The text of the instance's current state ("" when it cannot be saved).
std::string CurrentStateText(const PluginHost::Host::CInstance& instance);

// A chunk record of the host's layout around `data`: the library header with
// the identifier and the size field, then the data and a terminating zero.
std::vector<uint8_t> MakeChunkRecord(uint32_t id, const std::string& data);

enum class EStateForm {
  Saved,   // a record as --save-state writes it
  Preset,  // the plug-in's state text alone
};

// Reads `path` and restores it into the instance. False with the reason when
// the file is no state of this product (a record or a preset of another
// product, a record of a chunk the plug-in does not keep, a damaged or foreign
// XML where the plug-in keeps a "Preset" document) or the plug-in refuses it;
// nothing is restored then. *warning gets what is taken but worth saying
// ("" otherwise).
bool RestoreStateFile(PluginHost::Host::CInstance& instance, const SProductCode& code, const std::string& path,
                      EStateForm form, std::string* warning, std::string* error);

}  // namespace PluginHostTool
}  // namespace Tools
