#pragma once
// What a test does to a window on an X display as a user or a window manager
// would. Include it after every other header: Xlib's macros ("None",
// "Status") break many.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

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

// The same with the right button.
inline void XRightClickAt(::Display* dpy, ::Window window, int x, int y) {
  XMovePointerTo(dpy, window, x, y);
  XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
  XFlush(dpy);
}

// Presses and releases the key of the keysym (XK_Return, XK_a, …), with shift
// held when asked, on whichever window has the keyboard.
inline void XPressKey(::Display* dpy, KeySym key, bool shift = false) {
  const KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
  const KeyCode code = XKeysymToKeycode(dpy, key);
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
  XFlush(dpy);
}

// Types printable ASCII text key by key (Latin-1 keysyms are the characters),
// with shift for the characters on a key's shifted level.
inline void XTypeText(::Display* dpy, const std::string& text) {
  for (char c : text) {
    const KeySym key = KeySym(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(dpy, key);
    XPressKey(dpy, key, XkbKeycodeToKeysym(dpy, code, 0, 0) != key);
  }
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
