#pragma once
// What a test does to a window on an X display as a user or a window manager
// would. Include it after every other header: Xlib's macros ("None",
// "Status") break many.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace NimbalTest {

// Moves the pointer to (x, y) of the window.
inline void XMovePointerTo(::Display* dpy, ::Window window, int x, int y) {
  ::Window child = 0;
  int rootX = 0, rootY = 0;
  XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(dpy, -1, rootX, rootY, CurrentTime);
  XFlush(dpy);
}

// Moves the pointer to (x, y) of the window and clicks the left button there.
inline void XClickAt(::Display* dpy, ::Window window, int x, int y) {
  XMovePointerTo(dpy, window, x, y);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
}

// Asks the window to close, as a window manager's close box does.
inline void XAskToClose(::Display* dpy, ::Window window) {
  XEvent close = {};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  XSendEvent(dpy, window, False, NoEventMask, &close);
  XFlush(dpy);
}

}  // namespace NimbalTest
