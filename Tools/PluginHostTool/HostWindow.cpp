/*
 * Gives a plug-in's editor a window and keeps that window's content at the editor's size. The
 * instance is asked for its size before the window exists, for a first guess, and again once the
 * view is open, when an unusable size becomes a failure. No state is kept here: the window and the
 * instance carry it between calls.
 */
#include "Tools/PluginHostTool/HostWindow.h"

#include <ostream>

#include "Platform/Native/Alert.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/PluginHost/Host/Instance.h"

namespace Tools {
namespace PluginHostTool {

namespace Native = Platform::Native;

namespace {

bool IsEditorSize(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= kMaxEditorExtent && height <= kMaxEditorExtent;
}

}  // namespace

Native::CWindow* CreateEditorWindow(PluginHost::Host::CInstance& instance, unsigned styleMask) {
  int32_t width = 0;
  int32_t height = 0;
  instance.GetViewSize(&width, &height);
  // An unusable size is no error yet: the content starts as 1 x 1 and OpenEditor fits it later.
  const bool sized = IsEditorSize(width, height);
  return Native::CreateWindow(nullptr, Native::MakeRect(0, 0, sized ? width : 1, sized ? height : 1), styleMask);
}

void FitEditor(Native::CWindow* window, int32_t width, int32_t height) {
  if (!IsEditorSize(width, height)) return;
  Native::CView* content = Native::ContentView(window);
  const double before = Native::Bounds(content).size.height;
  // Frames are bottom-up: the top edge stays where it is on the screen.
  Native::NRect frame = Native::ContentRect(window);
  // With the content at y 100 and 300 high, the top is 400; a new height of 500 gives y -100, and
  // the top is still 400.
  frame.origin.y = Native::MaxY(frame) - height;
  frame.size = Native::MakeSize(width, height);
  Native::SetFrame(window, Native::FrameRectForContentRect(frame, Native::StyleMask(window)));
  // Measured from the content itself, and negative when it shrank. Unflipped subviews count y from
  // the bottom, so growing from 300 to 500 moves one at y 0 to 200.
  const double grown = Native::Bounds(content).size.height - before;
  if (grown == 0 || Native::IsFlipped(content)) return;
  for (Native::CView* view : Native::Subviews(content)) {
    const Native::NRect frame = Native::Frame(view);
    Native::SetFrameOrigin(view, Native::MakePoint(frame.origin.x, frame.origin.y + grown));
  }
}

void PlaceAtTopLeft(Native::CWindow* window) {
  const Native::NRect screen = Native::MainScreenFrame();
  Native::NRect content = Native::ContentRect(window);
  content.origin = Native::MakePoint(screen.origin.x, Native::MaxY(screen) - content.size.height);
  Native::SetFrame(window, Native::FrameRectForContentRect(content, Native::StyleMask(window)));
}

bool OpenEditor(PluginHost::Host::CInstance& instance, Native::CWindow* window, const PH_ViewCallbacks& callbacks,
                std::ostream& err) {
  const int32_t opened = instance.OpenView(Native::ContentView(window), &callbacks);
  int32_t width = 0;
  int32_t height = 0;
  instance.GetViewSize(&width, &height);
  // Written before the checks below, so the editor's own messages also come out when opening
  // fails.
  for (const Native::CAlertRecord& alert : Native::ShownAlerts())
    err << "plugin-host: the editor said: " << alert.messageText << ": " << alert.informativeText << "\n";
  if (opened != PH_OK) {
    err << "plugin-host: the plug-in has no editor\n";
    return false;
  }
  if (!IsEditorSize(width, height)) {
    err << "plugin-host: the editor shows nothing (" << width << " x " << height << ")\n";
    return false;
  }
  FitEditor(window, width, height);
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
