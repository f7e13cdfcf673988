#pragma once
// plugin-host editor: opens a bundle's editor in a host window of the native
// layer, plays a script of mouse, key and wheel events on it and writes what
// it shows as a PNG (and, when asked, the state the session left).
//
//   plugin-host editor BUNDLE --png OUT.png [--state FILE] [--set NAME=VALUE]...
//                      [--script FILE] [--save-state FILE]
//
// Without --png the editor opens live on the X display (see LiveEditor.h).
//
// Script lines, coordinates in the editor's pixels from its top-left corner:
//   click X Y | rclick X Y | down X Y | drag X Y | up X Y | move X Y
//   wheel X Y DELTA | key TEXT [shift] [ctrl] [alt] [cmd] | wait SECONDS
//   menu PATH | dialog-click NAME | dialog-set NAME VALUE | dialog-tab NAME | dialog-key TEXT
// (EditorScript.h). "#" starts a comment. All: [main].

#include <iosfwd>

#include "Tools/PluginHostTool/EditorScript.h"

namespace Platform {
namespace Native {
class CWindow;
}  // namespace Native
}  // namespace Platform

namespace PluginHost {
namespace Host {
class CInstance;
}  // namespace Host
}  // namespace PluginHost

namespace Tools {
namespace PluginHostTool {

extern const char kEditorUsage[];

// argv[1] is "editor". Exit codes as the other commands: 0, 1 (failed), 2 (command line).
int RunEditorCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// A second of silence through the instance, so that what it publishes (its
// response curves, the switches it was given) reaches the editor.
void RenderRestingSilence(PluginHost::Host::CInstance& instance);
// Runs the loop and the bundle's threads a little at a time until the window
// draws the same picture for a while.
void SettlePicture(Platform::Native::CWindow* window);

}  // namespace PluginHostTool
}  // namespace Tools
