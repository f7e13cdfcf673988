#pragma once
// What a test does to a window on an X display as a user or a window manager
// would. Include it after every other header: Xlib's macros ("None",
// "Status") break many.

// Before Xlib, whose macros it would not survive.
#include "Platform/Native/MenuTracking.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

#include <vector>

namespace NimbalTest {

// Moves the pointer to (x, y) of the window.
inline void XMovePointerTo(::Display* dpy, ::Window window, int x, int y) {
  ::Window child = 0;
  int rootX = 0, rootY = 0;
  XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(dpy, -1, rootX, rootY, CurrentTime);
  XFlush(dpy);
}

// Moves the pointer to (x, y) of the window and clicks a button there (1 the
// left, 3 the right).
inline void XClickAt(::Display* dpy, ::Window window, int x, int y, unsigned button = 1) {
  XMovePointerTo(dpy, window, x, y);
  XTestFakeButtonEvent(dpy, button, True, CurrentTime);
  XTestFakeButtonEvent(dpy, button, False, CurrentTime);
  XFlush(dpy);
}

// Makes Xlib's errors harmless for the process: a test that lists windows
// may ask about one a program has just destroyed (Xlib's own handler would
// end the process). The failed call returns its failure.
inline int XIgnoreError(::Display*, XErrorEvent*) { return 0; }
inline void XToleratesGoneWindows() { XSetErrorHandler(&XIgnoreError); }

// The shown override-redirect windows (pop-up menus, tooltips), bottom to top.
struct SXPopup {
  ::Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;
};
inline std::vector<SXPopup> XShownPopups(::Display* dpy) {
  std::vector<SXPopup> popups;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return popups;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a = {};
    if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
      popups.push_back(SXPopup{children[i], a.x, a.y, a.width, a.height});
  }
  if (children != nullptr) XFree(children);
  return popups;
}

// The same with the right button.
inline void XRightClickAt(::Display* dpy, ::Window window, int x, int y) { XClickAt(dpy, window, x, y, 3); }

// Presses and releases the key of the keysym (XK_Return, XK_a, …), with shift
// or control held when asked, on whichever window has the keyboard.
inline void XPressKey(::Display* dpy, KeySym key, bool shift = false, bool control = false) {
  const KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
  const KeyCode controlCode = XKeysymToKeycode(dpy, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(dpy, key);
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
  if (control) XTestFakeKeyEvent(dpy, controlCode, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  if (control) XTestFakeKeyEvent(dpy, controlCode, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
  XFlush(dpy);
}
inline void XTypeKey(::Display* dpy, KeySym symbol) { XPressKey(dpy, symbol); }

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

// The shown pop-ups once each is drawn (its top-left pixel no longer the
// white it is made with): a menu takes input from then on.
inline std::vector<SXPopup> XDrawnPopups(::Display* dpy) {
  std::vector<SXPopup> popups = XShownPopups(dpy);
  for (const SXPopup& popup : popups) {
    XImage* image = XGetImage(dpy, popup.window, 0, 0, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0xFFFFFF;
    if (image != nullptr) XDestroyImage(image);
    if (pixel == 0xFFFFFF) return {};
  }
  return popups;
}

// The pixels a rectangle of the window shows, 0xRRGGBB row by row (empty
// when the window is gone).
inline std::vector<unsigned long> XWindowPixels(::Display* dpy, ::Window window, int x, int y, int width, int height) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(dpy, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// The darkest of the pixels as a grey level, the mean of its components
// (0 black, 255 white; 256 for no pixels).
inline int DarkestGrey(const std::vector<unsigned long>& pixels) {
  int darkest = 256;
  for (unsigned long p : pixels) {
    const int grey = int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
    if (grey < darkest) darkest = grey;
  }
  return darkest;
}

// Clicks the middle of item `index` of a menu's pop-up, `separators` of the
// items before it being separators.
inline void XClickMenuItem(::Display* dpy, const SXPopup& popup, int index, int separators = 0) {
  using namespace Platform::Native;
  const int y = kMenuBorder + kMenuPadding + (index - separators) * kMenuItemHeight + separators * kMenuSeparatorHeight +
                kMenuItemHeight / 2;
  XClickAt(dpy, popup.window, popup.width / 2, y);
}

}  // namespace NimbalTest
