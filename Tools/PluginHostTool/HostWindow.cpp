#include "Tools/PluginHostTool/HostWindow.h"

#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Tools {
namespace PluginHostTool {

namespace Native = Platform::Native;

void FitEditor(Native::CWindow* window, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kMaxEditorExtent || height > kMaxEditorExtent) return;
  Native::CView* content = Native::ContentView(window);
  const double before = Native::Bounds(content).size.height;
  Native::SetContentSize(window, Native::MakeSize(width, height));
  const double grown = Native::Bounds(content).size.height - before;
  if (grown == 0 || Native::IsFlipped(content)) return;
  for (Native::CView* view : Native::Subviews(content)) {
    const Native::NRect frame = Native::Frame(view);
    Native::SetFrameOrigin(view, Native::MakePoint(frame.origin.x, frame.origin.y + grown));
  }
}

}  // namespace PluginHostTool
}  // namespace Tools
