/*
 * Brings up a private X server with a presenter connected to it, then shows windows there, polling
 * until X reports them mapped; OpenDisplay must succeed before ShowWindow, which uses its
 * presenter and connection.
 */
#include "X11TestDisplay.h"

#include "Platform/Native/Presenter.h"
#include "Platform/Native/Window.h"
#include "support/WaitUntil.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>

namespace NativeTest {

void CX11TestDisplay::OpenDisplay(int width, int height) {
  if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  server.reset(new NimbalTest::CXvfb(width, height));
  ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start";
  presenter = Platform::Native::CX11Presenter::Open(server->Name().c_str());
  ASSERT_TRUE(presenter);
  Platform::Native::SetWindowPresenter(presenter.get());
  // Borrowed from the presenter: dpy dangles once the presenter is reset.
  dpy = static_cast<_XDisplay*>(presenter->Connection());
}

unsigned long CX11TestDisplay::ShowWindow(Platform::Native::CWindow* window) {
  Platform::Native::MakeKeyAndOrderFront(window);
  Platform::Native::Display(window);
  const unsigned long xwindow = presenter->XWindowOf(window);
  // With no X window the test short-circuits, returning 0 without waiting.
  const bool shown = xwindow != 0 && NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    XWindowAttributes a = {};
    // IsViewable means mapped with all ancestors mapped, not that the pixels have arrived.
    return XGetWindowAttributes(dpy, xwindow, &a) && a.map_state == IsViewable;
  });
  return shown ? xwindow : 0;
}

}  // namespace NativeTest
