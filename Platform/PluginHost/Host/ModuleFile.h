#pragma once
// A check of a module file before it is mapped: the loader maps the segments
// the file's headers describe, and touching a page beyond the end of a cut
// file ends the process with SIGBUS. A file passes when it is a shared object
// of this process's class and byte order whose program headers, section
// headers and the bytes they point at all lie inside the file.  [any]

#include <string>

namespace PluginHost {
namespace Host {

// False with the reason ("not a regular file", …) in *error when the file cannot be read or fails the check.
bool CheckModuleFile(const std::string& path, std::string* error);

}  // namespace Host
}  // namespace PluginHost
