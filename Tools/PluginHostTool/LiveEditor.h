#pragma once
// plugin-host editor without --png: the bundle's editor live in a window on
// the X display while its input (-i or --generate, as render takes them; else
// silence) renders in real time, paced by the clock rather than a sound
// device, so that meters, curves and the analyser move and the editor's
// controls change what is rendered. The render stops at the input's end; the
// window stays until it is closed (or SIGINT or SIGTERM arrives), and then -o
// and the other files get what was rendered. The GUI runs on this thread's
// loop, the render on the instance's audio thread.

#include <iosfwd>

namespace Tools {
namespace PluginHostTool {

struct SOptions;

// 0 once the window closed and the files are written; 1 when anything
// failed, or when there is no X display.  [main]
int RunLiveEditor(const SOptions& options, std::ostream& out, std::ostream& err);

}  // namespace PluginHostTool
}  // namespace Tools
