#pragma once
// plugin-host's commands run in-process, as the program runs them, with what
// they print collected.

#include <sstream>
#include <string>
#include <vector>

#include "Tools/PluginHostTool/Commands.h"

namespace NimbalTest {

struct SHostRun {
  int code;
  std::string out;
  std::string err;
};

// `args` follow the program name: {"info", bundle}.
inline SHostRun RunHost(std::vector<std::string> args) {
  args.insert(args.begin(), "plugin-host");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out;
  std::ostringstream err;
  int code = Tools::PluginHostTool::Run(int(argv.size()), argv.data(), out, err);
  return SHostRun{code, out.str(), err.str()};
}

}  // namespace NimbalTest
