#pragma once
// The checks a plug-in validator runs on a bundle, each with its verdict and
// the reason in words:
//   load               the bundle loads and creates an instance of its first effect type
//   load-unload        it loads, renders and unloads many times in a row
//   rates-and-blocks   every rate of kValidateRates with every block size of
//                      kValidateBlockSizes renders finite audio
//   silence-after-tail after the input stops, the output falls silent and stays so
//   start-up           the first 100 ms of a new instance at its creation rate,
//                      controls at their defaults, sound as the same input
//                      does once the instance has rested (no glide to the
//                      defaults after creation)
//   finite-output      extreme and random control values give no NaN or infinity
//   state-round-trip   save, restore into a new instance, save again: the same
//                      bytes, and the two instances render the same audio
//   automation         every control swept over its range while rendering
//   render-thread      no allocation and no lock on the audio thread while
//                      rendering (with automation and MIDI in)
//   locale             a decimal-comma process locale leaves the state text unchanged
//   bypass             bypass on gives the input back (after the latency)
// A check that does not apply (no state chunk, no bypass control, no comma
// locale installed) is skipped, not failed. Runs on the main thread and
// switches the process locale during the locale check: [main].

#include <iosfwd>
#include <string>
#include <vector>

#include "Tools/PluginHostTool/Arguments.h"

namespace Tools {
namespace PluginHostTool {

enum class ECheckStatus { Pass, Fail, Skip };

struct SCheckResult {
  std::string name;
  ECheckStatus status = ECheckStatus::Pass;
  std::string reason;
};

extern const int kValidateRates[6];
extern const int kValidateBlockSizes[5];

struct SValidateSettings {
  int loads = 10;                 // load-unload rounds
  double tailLimitSeconds = 30.0; // the longest tail accepted
};

// Every check in the order above; after a failed load only that one.
std::vector<SCheckResult> ValidateBundle(const std::string& path, const SValidateSettings& settings);

const char* StatusText(ECheckStatus status);

// The validate command: runs every check and prints a line for each; 1 when
// one fails.  [main]
int RunValidate(const SOptions& options, std::ostream& out, std::ostream& err);

}  // namespace PluginHostTool
}  // namespace Tools
