// Windows shown on an X display: a virtual X server of the test's own (the
// test is skipped where Xvfb is not installed) shows the window, a click and a
// key made on the display reach the view, the window on the display changes
// with the view's drawing, size and title follow either side, closing from
// the display closes the window, and text fields there show their caret and
// selection and take the user's Tab, shift-Tab, control-A and double clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "NativeTestSupport.h"
#include "X11TestDisplay.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/X11Presenter.h"
#include "support/WaitUntil.h"
#include "support/Xvfb.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/XWindowInput.h"

using namespace Platform::Native;

namespace {

// Turns green when clicked, after recording the click.
void ClickTurnsGreen(CObject* self, Selector selector, CMessage&) {
  NativeTest::Log().push_back(std::string("v:") + selector);
  SetIvar(self, "colour", reinterpret_cast<void*>(static_cast<uintptr_t>(0x22cc22)));
  SetNeedsDisplay(AsView(self), true);
}

CClass* ClickViewClass() {
  static CClass* cls = [] {
    CClass* c = AllocateClass("X11ClickView", NativeTest::RecordingViewClass());
    AddMethod(c, "mouseDown:", &ClickTurnsGreen);
    RegisterClass(c);
    return c;
  }();
  return cls;
}

// The pixel the display shows at (x, y) of an X window, as 0xRRGGBB.
unsigned long ShownPixel(::Display* dpy, unsigned long xwindow, int x, int y) {
  XImage* image = XGetImage(dpy, xwindow, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xFFFFFFFF;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

bool Logged(const std::string& entry) {
  const auto& log = NativeTest::Log();
  return std::find(log.begin(), log.end(), entry) != log.end();
}

std::string ShownTitle(::Display* dpy, unsigned long xwindow) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(dpy, xwindow, &name) && name != nullptr) title = name;
  if (name != nullptr) XFree(name);
  return title;
}

// A presenter on a virtual X server of the test's own, the layer's presenter
// while the test runs.
class X11Presenter : public NativeTest::CX11TestDisplay {
protected:
  void SetUp() override {
    OpenDisplay();
    NativeTest::Log().clear();
  }
};

TEST_F(X11Presenter, AWindowOnTheDisplayTakesClicksKeysSizeAndTitleAndClosesCleanly) {

  // Content 120 x 80 at the screen's left, 40 above its bottom; the view covers
  // x 10 to 70 and, counted from the top as the display does, y 30 to 70.
  CWindow* window = CreateWindow(nullptr, MakeRect(0, 40, 120, 80), kTitledWindowMask);
  SetTitle(window, "Click me");
  CView* view = CreateView(ClickViewClass(), MakeRect(10, 10, 60, 40));
  SetIvar(view, "tag", const_cast<char*>("v"));
  SetIvar(view, "colour", reinterpret_cast<void*>(static_cast<uintptr_t>(0xcc2222)));
  SetIvar(view, "accepts", view);
  AddSubview(ContentView(window), view);
  MakeKeyAndOrderFront(window);
  Platform::Native::Display(window);
  const unsigned long xwindow = presenter->XWindowOf(window);
  ASSERT_NE(0u, xwindow);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    XWindowAttributes attributes;
    return XGetWindowAttributes(dpy, xwindow, &attributes) && attributes.map_state == IsViewable &&
           ShownPixel(dpy, xwindow, 40, 50) == 0xcc2222;
  })) << std::hex << ShownPixel(dpy, xwindow, 40, 50);
  EXPECT_EQ(0xFFFFFFu, ShownPixel(dpy, xwindow, 100, 10));  // the window's background
  EXPECT_EQ("Click me", ShownTitle(dpy, xwindow));

  // A click, a key and a wheel turn made on the display.
  NimbalTest::XClickAt(dpy, xwindow, 40, 50);
  const ::KeyCode a = XKeysymToKeycode(dpy, XK_a);
  XTestFakeKeyEvent(dpy, a, True, CurrentTime);
  XTestFakeKeyEvent(dpy, a, False, CurrentTime);
  XTestFakeButtonEvent(dpy, 4, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 4, False, CurrentTime);
  XFlush(dpy);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return Logged("v:mouseUp:") && Logged("v:keyUp:") && Logged("v:scrollWheel:");
  }));
  EXPECT_TRUE(Logged("v:mouseDown:"));
  EXPECT_TRUE(Logged("v:keyDown:"));
  DisplayIfNeeded(window);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return ShownPixel(dpy, xwindow, 40, 50) == 0x22cc22; }))
      << std::hex << ShownPixel(dpy, xwindow, 40, 50);

  // Size and title, changed on either side.
  SetTitle(window, "Renamed");
  SetContentSize(window, MakeSize(100, 60));
  XWindowAttributes attributes = {};
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return XGetWindowAttributes(dpy, xwindow, &attributes) && attributes.width == 100 && attributes.height == 60;
  })) << attributes.width << " x " << attributes.height;
  EXPECT_EQ("Renamed", ShownTitle(dpy, xwindow));
  XResizeWindow(dpy, xwindow, 150, 90);
  XFlush(dpy);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return ContentRect(window).size == MakeSize(150, 90);
  })) << ContentRect(window).size.width << " x " << ContentRect(window).size.height;

  // Closing from the display, as a window manager asks for it.
  NimbalTest::XAskToClose(dpy, xwindow);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return !IsVisible(window);
  }));
  Release(view);
  Release(window);
  EXPECT_EQ(0u, presenter->XWindowOf(window));
  presenter.reset();
  EXPECT_EQ(nullptr, WindowPresenter());
}

// A window opened while X's reports of an earlier focus change are still on
// their way: those reports are out of date and the new window keeps the keys,
// on the display too; a window manager's focus change made after it counts.
TEST_F(X11Presenter, LateFocusReportsLeaveTheKeysWithTheWindowOpenedSince) {
  auto open = [&](const char* tag, double x) {
    CWindow* window = CreateWindow(nullptr, MakeRect(x, 40, 120, 80), kTitledWindowMask);
    CView* view = NativeTest::MakeView(tag, 0, 0, 120, 80, 0x808080);
    SetIvar(view, "accepts", view);
    AddSubview(ContentView(window), view);
    MakeFirstResponder(window, view);
    MakeKeyAndOrderFront(window);
    Release(view);
    return window;
  };
  auto focused = [&](CWindow* window) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return focus == presenter->XWindowOf(window);
  };
  CWindow* first = open("first", 0);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return focused(first);
  }));
  // The focus leaves and comes back; the program has not read X's reports yet.
  XSetInputFocus(dpy, PointerRoot, RevertToParent, CurrentTime);
  XSetInputFocus(dpy, presenter->XWindowOf(first), RevertToParent, CurrentTime);
  XSync(dpy, False);
  CWindow* second = open("second", 200);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return focused(second);
  }));
  EXPECT_TRUE(IsKeyWindow(second));
  NimbalTest::XPressKey(dpy, XK_a);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return Logged("second:keyUp:");
  }));
  EXPECT_FALSE(Logged("first:keyDown:"));

  // A change of focus X makes afterwards, as a window manager's, is followed.
  XSetInputFocus(dpy, presenter->XWindowOf(first), RevertToParent, CurrentTime);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return IsKeyWindow(first);
  }));
  Close(first);
  Close(second);
  Release(first);
  Release(second);
  presenter.reset();
}

// Two text fields side by side: the keys, presses and Tab a user makes on the
// display edit them, and the display shows the caret and the selection.
TEST_F(X11Presenter, TextFieldsShowTheirCaretAndSelectionAndTabMovesBetweenThem) {
  CWindow* window = CreateWindow(nullptr, MakeRect(0, 40, 240, 60), kTitledWindowMask);
  // Counted from the window's top: both fields 10 to 33, the first from x 10, the second from x 120.
  CTextField* first = AsTextField(CreateView(TextFieldClass(), MakeRect(10, 27, 100, 23)));
  CTextField* second = AsTextField(CreateView(TextFieldClass(), MakeRect(120, 27, 100, 23)));
  AddSubview(ContentView(window), first);
  AddSubview(ContentView(window), second);
  SetStringValue(second, "ab cd");
  MakeKeyAndOrderFront(window);
  Platform::Native::Display(window);
  const unsigned long xwindow = presenter->XWindowOf(window);
  ASSERT_NE(0u, xwindow);
  auto shown = [&](int x, int y, bool (*wanted)(unsigned long)) {
    return NimbalTest::WaitUntil([&] {
      presenter->ProcessEvents();
      DisplayIfNeeded(window);
      return wanted(ShownPixel(dpy, xwindow, x, y));
    });
  };
  auto dark = [](unsigned long pixel) { return (pixel & 0xFF) < 0x60; };
  auto blue = [](unsigned long pixel) { return pixel == 0xB3CCFF || pixel == 0xB2CCFF; };
  auto settled = [&](const std::function<bool()>& done) {
    return NimbalTest::WaitUntil([&] {
      presenter->ProcessEvents();
      return done();
    });
  };
  ASSERT_TRUE(shown(100, 5, [](unsigned long pixel) { return pixel == 0xFFFFFF; }));

  // A click: the caret at the start of the empty field.
  NimbalTest::XClickAt(dpy, xwindow, 60, 21);
  EXPECT_TRUE(shown(14, 21, dark)) << std::hex << ShownPixel(dpy, xwindow, 14, 21);
  // "42", Tab, "9": each field takes its own.
  NimbalTest::XTypeText(dpy, "42");
  NimbalTest::XPressKey(dpy, XK_Tab);
  NimbalTest::XTypeText(dpy, "9");
  EXPECT_TRUE(settled([&] { return StringValue(second) == "9"; })) << StringValue(second);
  EXPECT_EQ(StringValue(first), "42");
  // Shift-Tab: back to the first, its text selected on the display.
  NimbalTest::XPressKey(dpy, XK_Tab, true);
  EXPECT_TRUE(settled([&] { return FirstResponder(window) == first && IsTextSelected(first); }));
  EXPECT_TRUE(shown(15, 14, blue)) << std::hex << ShownPixel(dpy, xwindow, 15, 14);
  // End, then control-A: all selected again, no "a" typed.
  NimbalTest::XPressKey(dpy, XK_End);
  EXPECT_TRUE(settled([&] { return !IsTextSelected(first); }));
  NimbalTest::XPressKey(dpy, XK_a, false, true);
  EXPECT_TRUE(settled([&] { return IsTextSelected(first); }));
  EXPECT_EQ(StringValue(first), "42");

  // A double click past the end of "ab cd": its last word selected.
  SetStringValue(second, "ab cd");
  NimbalTest::XClickAt(dpy, xwindow, 215, 21);
  NimbalTest::XClickAt(dpy, xwindow, 215, 21);
  size_t start = 0, end = 0;
  EXPECT_TRUE(settled([&] {
    TextFieldSelection(second, &start, &end);
    return FirstResponder(window) == second && start == 3 && end == 5;
  })) << start << " " << end;
  EXPECT_TRUE(shown(215, 14, [](unsigned long pixel) { return pixel == 0xFFFFFF; }));  // past the text
  Release(first);
  Release(second);
  Close(window);
  Release(window);
}

}  // namespace
