#pragma once
// The description a workstation reads before it loads the bundle, written
// from the bundle's own group, effect types, controls and factory presets:
// "manifest.ttl" (the plug-ins, where their code and descriptions are, the
// presets), "<binary>.ttl" (identity, features, ports, port groups) and
// "presets.ttl" (each factory preset's port values and state). A further
// section (an editor's) adds its lines to SDescriptionFiles before they are
// written. All operations: [main].

#include <cstdint>
#include <string>
#include <vector>

namespace PluginHost {

class CProcessGroup;

namespace LV2 {

// The URI of effect type `typeIndex`: the group's address for the first,
// "<address>#type<id>" for the others.
std::string PluginURIOf(const std::string& address, int32_t typeIndex);

// The URI of the bundle's editor (LV2's X11 UI, one for every effect type),
// from the URI of its first effect type.
std::string UIURIOf(const std::string& firstPluginURI);

// The files' texts, each starting with its prefixes.
struct SDescriptionFiles {
  std::string manifest;
  std::string plugin;
  std::string presets;
};

// The description of every effect type of `group` (URIs as PluginURIOf) for
// the module file `binary`; false with a reason when an instance could not be
// made to read the controls from.
bool DescribeBundle(const CProcessGroup& group, const std::vector<std::string>& uris, const std::string& binary,
                    SDescriptionFiles* files, std::string* error);

// Writes the files into `folder` ("<binary without .so>.ttl" for the plug-in's),
// each replacing the old one only once it is whole. PH_OK or a PH_ERR_ code
// with a reason.
int32_t WriteDescription(const CProcessGroup& group, const std::vector<std::string>& uris, const std::string& folder,
                         const std::string& binary, std::string* error);

// A number as Turtle reads it back to the same float, in the "C" format.
std::string TurtleNumber(double value);
// A text as a Turtle string literal, quotes included.
std::string TurtleString(const std::string& text);

}  // namespace LV2
}  // namespace PluginHost
