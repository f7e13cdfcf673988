// plugin-host: drives a plug-in bundle the way an offline host does (see
// Tools/PluginHostTool/Arguments.h for the command line).
#include <iostream>

#include "Tools/PluginHostTool/Commands.h"

int main(int argc, char** argv) { return Tools::PluginHostTool::Run(argc, argv, std::cout, std::cerr); }
