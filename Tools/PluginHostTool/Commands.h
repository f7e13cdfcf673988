#pragma once
// The info command and the dispatch of plugin-host's commands; each command
// declares its entry in its own header. Every command prints its results to
// `out`, its errors to `err` (prefixed "plugin-host: ") and returns the
// process exit code:
// 0 success, 1 failure (a bundle, file or check failed), 2 a command line it
// cannot take. All: [main].

#include <iosfwd>

#include "Tools/PluginHostTool/Arguments.h"

namespace Tools {
namespace PluginHostTool {

int RunInfo(const SOptions& options, std::ostream& out, std::ostream& err);

// Parses the command line and runs the command.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace PluginHostTool
}  // namespace Tools
