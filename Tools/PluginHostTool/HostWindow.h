#pragma once
// The host window an editor opens in, as the editor commands keep it. [main]

#include <cstdint>
#include <iosfwd>

#include "Nimbal/Core/InputLimits.h"
#include "Platform/PluginHost/PluginABI.h"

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

// The largest editor a host window takes, either way: the most a skin's window
// may be.
constexpr int kMaxEditorExtent = Nimbal::Core::InputLimits::kMaxElementExtent;

// A window of that style whose content already has the editor's size when it
// is valid, as a host gives it: the plug-in places its view against the top
// of the window it is given. Released by the caller.
Platform::Native::CWindow* CreateEditorWindow(PluginHost::Host::CInstance& instance, unsigned styleMask);

// Sizes the window's content to the editor's width x height (a size outside
// 1 … kMaxEditorExtent is ignored), keeping the window's top-left corner where
// it is on the screen and the views in it at the content's top-left corner,
// where the editor placed itself.
void FitEditor(Platform::Native::CWindow* window, int32_t width, int32_t height);

// Moves the window so that its content's top-left corner is the main screen's
// (where a window without a window manager's frame shows whole).
void PlaceAtTopLeft(Platform::Native::CWindow* window);

// Opens the instance's editor in the window's content view and fits the window
// to it; what the editor told the user since the shown alerts were last
// cleared, and why it cannot be shown (no editor, or one of no size or beyond
// the largest), go to `err`. False when it cannot be shown; close the view
// either way.
bool OpenEditor(PluginHost::Host::CInstance& instance, Platform::Native::CWindow* window,
                const PH_ViewCallbacks& callbacks, std::ostream& err);

}  // namespace PluginHostTool
}  // namespace Tools
