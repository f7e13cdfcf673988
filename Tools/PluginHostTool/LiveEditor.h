#pragma once
// plugin-host editor without --png: the bundle's editor live in a window on
// the X display while its input (-i or --generate, as render takes them; else
// silence) renders in real time, paced by the clock rather than a sound
// device, so that meters, curves and the analyser move and the editor's
// controls change what is rendered. The render stops at the input's end; the
// window stays until it is closed (or SIGINT or SIGTERM arrives), and then -o
// and the other files get what was rendered. The GUI runs on this thread's
// loop, the render on the instance's audio thread. Dialogs and alerts are
// windows of their own on the display; while one is up the editor takes no
// input, and its loop keeps the render going, as the menus' loops do while a
// menu or list is open. The loop sleeps on the display until input, a timer
// or the render's next turn.

#include <iosfwd>
#include <string>
#include <vector>

namespace Tools {
namespace PluginHostTool {

struct SOptions;

// 0 once the window closed and the files are written; 1 when anything
// failed, or when there is no X display. Each time the editor's menu opens it
// chooses the next of `menuChoices` (item paths, levels joined by "/"), while
// any is left.  [main]
int RunLiveEditor(const SOptions& options, const std::vector<std::string>& menuChoices, std::ostream& out,
                  std::ostream& err);

}  // namespace PluginHostTool
}  // namespace Tools
