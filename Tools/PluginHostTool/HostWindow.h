#pragma once
// The host window an editor opens in, as the editor commands keep it. [main]

#include <cstdint>

namespace Platform {
namespace Native {
class CWindow;
}  // namespace Native
}  // namespace Platform

namespace Tools {
namespace PluginHostTool {

// The largest editor a host window takes, either way.
const int kMaxEditorExtent = 8192;

// Sizes the window's content to the editor's width x height (a size outside
// 1 … kMaxEditorExtent is ignored), keeping the views in it at its top-left
// corner, where the editor placed itself, as the window grows or shrinks
// from its bottom-left corner.
void FitEditor(Platform::Native::CWindow* window, int32_t width, int32_t height);

}  // namespace PluginHostTool
}  // namespace Tools
