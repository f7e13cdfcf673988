// Windows inside another program's X window, driven by that program's turns:
// a plain parent window of the test's own (on a virtual X server of the
// test's, skipped where Xvfb is not installed) holds the layer's window as a
// borderless child of its size; clicks reach the views and their drawing
// shows; keys the views leave reach the parent; and a menu or a modal dialog
// opened in a turn leaves every later turn returning, goes on in them, and
// is ended on request.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "Platform/Native/HostedLoop.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/X11Presenter.h"
#include "support/WaitUntil.h"
#include "support/Xvfb.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/XWindowInput.h"

using namespace Platform::Native;

namespace {

// The parent stands away from the root's corner, so a child found at 0, 0 is placed relative to
// the parent.
const int kParentX = 20, kParentY = 30;

// The view methods below are plain functions that get no fixture, so the loop and the menu reach
// them through globals. SetUp sets the loop, OpenMenu the menu, and TearDown nulls both.
CHostedLoop* g_loop = nullptr;
CMenu* g_menu = nullptr;

// Turns green when clicked.
void ClickTurnsGreen(CObject* self, Selector, CMessage&) {
  NativeTest::Log().push_back("click");
  // The ivar holds the colour number itself in the pointer's bits, not an address, so it must not
  // be dereferenced or released.
  SetIvar(self, "colour", reinterpret_cast<void*>(static_cast<uintptr_t>(0x22cc22)));
  SetNeedsDisplay(AsView(self), true);
}

// Leaves every key to the program around it.
void KeyToParent(CObject*, Selector, CMessage&) {
  NativeTest::Log().push_back(g_loop->Presenter().ForwardKeyToParent() ? "key forwarded" : "key kept");
}

// A click pops the menu up and records what was chosen.
void ClickPopsMenu(CObject* self, Selector, CMessage&) {
  NativeTest::Log().push_back("menu open");
  // This call stays here until the menu ends, while the test's own Turn calls keep returning. So
  // "menu open" is logged at once and "menu 0" or "menu -1" (nothing chosen) only when tracking
  // finishes.
  const int chosen = TrackMenu(g_menu, AsView(self), MakeRect(0, 0, 10, 10), false);
  NativeTest::Log().push_back("menu " + std::to_string(chosen));
}

// A click runs a modal dialog and records how it ended.
void ClickRunsDialog(CObject*, Selector, CMessage&) {
  CWindow* dialog = CreateWindow(nullptr, MakeRect(100, 100, 80, 60), kTitledWindowMask | kClosableWindowMask);
  NativeTest::Log().push_back("dialog open");
  // As with the menu, the handler waits here across many turns; the lines after it run only once
  // the session has ended, with code 0 when EndModals ended it.
  const int code = RunModalForWindow(dialog);
  NativeTest::Log().push_back("dialog " + std::to_string(code));
  Close(dialog);
  Release(dialog);
}

// Derives a class from the recording view and puts one method in place of its own. The method is
// added before registration. Callers keep the result in a function static, so each name is
// registered once however many tests use it.
CClass* ViewClassWith(const char* name, Selector selector, Method method) {
  CClass* c = AllocateClass(name, NativeTest::RecordingViewClass());
  AddMethod(c, selector, method);
  RegisterClass(c);
  return c;
}

CClass* ClickViewClass() {
  static CClass* cls = ViewClassWith("HostedClickView", "mouseDown:", &ClickTurnsGreen);
  return cls;
}
CClass* KeyViewClass() {
  static CClass* cls = ViewClassWith("HostedKeyView", "keyDown:", &KeyToParent);
  return cls;
}
CClass* MenuViewClass() {
  static CClass* cls = ViewClassWith("HostedMenuView", "mouseDown:", &ClickPopsMenu);
  return cls;
}
CClass* DialogViewClass() {
  static CClass* cls = ViewClassWith("HostedDialogView", "mouseDown:", &ClickRunsDialog);
  return cls;
}

// The info pointer is the test's own counter, which must outlive the timer's last firing.
void CountTick(CTimer*, void* info) { ++*static_cast<int*>(info); }

// Owns the X server, a second client connection that plays the surrounding program, its parent
// window, and the loop under test. Nothing in the embedded window moves on unless a test calls
// Turn, mostly through TurnUntil.
class HostedLoopTest : public ::testing::Test {
protected:
  // A skip or a failed assertion leaves this early and TearDown still runs, so each member and
  // global starts out null and is checked there before use.
  void SetUp() override {
    if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    NimbalTest::XToleratesGoneWindows();
    server.reset(new NimbalTest::CXvfb(400, 300));
    ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start";
    host = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(nullptr, host);
    parent = XCreateSimpleWindow(host, DefaultRootWindow(host), kParentX, kParentY, 300, 200, 0, 0, 0);
    XSelectInput(host, parent, KeyPressMask | KeyReleaseMask);
    XMapWindow(host, parent);
    // Xlib only queues requests; the sync makes the server carry them out, so the parent exists
    // before the loop is asked to embed in it.
    XSync(host, False);
    g_loop = CHostedLoop::Acquire(server->Name().c_str());
    ASSERT_NE(nullptr, g_loop);
    NativeTest::Log().clear();
  }

  void TearDown() override {
    // Must come first: a handler may still be waiting inside TrackMenu or RunModalForWindow, using
    // the view and the menu that are released below.
    if (g_loop != nullptr) g_loop->EndModals();
    if (window != nullptr) {
      Close(window);
      Release(window);
    }
    if (g_menu != nullptr) Release(g_menu);
    g_menu = nullptr;
    if (g_loop != nullptr) g_loop->Release();
    g_loop = nullptr;
    // The connection is closed while its server still runs; the server goes last.
    if (host != nullptr) XCloseDisplay(host);
    server.reset();
  }

  // A borderless window of one view of the class, embedded and shown.
  void Embed(CClass* viewClass, bool keys = false) {
    window = CreateWindow(nullptr, MakeRect(0, 0, 120, 80), kBorderlessWindowMask);
    // Close must leave the fixture's reference alone, since TearDown calls Release right after it.
    SetReleasedWhenClosed(window, false);
    view = CreateView(viewClass, MakeRect(0, 0, 120, 80));
    SetIvar(view, "colour", reinterpret_cast<void*>(static_cast<uintptr_t>(0x3366aa)));
    if (keys) SetIvar(view, "accepts", view);
    AddSubview(ContentView(window), view);
    // The content view keeps the view alive from here, so the member is a plain pointer valid as
    // long as the window holds it.
    Release(view);
    g_loop->Presenter().EmbedIn(window, parent);
    MakeKeyAndOrderFront(window);
    if (keys) MakeFirstResponder(window, view);
    // Qualified because Xlib declares a type called Display in the global namespace.
    Platform::Native::Display(window);
    xwindow = g_loop->Presenter().XWindowOf(window);
    // A failed assertion in a helper returns from the helper alone, which is why callers check
    // HasFatalFailure after Embed.
    ASSERT_NE(0u, xwindow);
    ASSERT_TRUE(TurnUntil([&] {
      XWindowAttributes a = {};
      return XGetWindowAttributes(host, xwindow, &a) && a.map_state == IsViewable;
    }));
  }

  // Runs a turn before every check, so the condition sees that turn's effects. It may be called
  // many times and must bear repeating.
  bool TurnUntil(const std::function<bool()>& condition) {
    return NimbalTest::WaitUntil([&] {
      g_loop->Turn();
      return condition();
    });
  }
  bool Logged(const std::string& entry) const {
    for (const std::string& e : NativeTest::Log())
      if (e == entry) return true;
    return false;
  }
  // When no pixel can be read, the result has bits above the 24 of a colour, so it equals none of
  // the colours compared with it.
  unsigned long ShownPixel(int x, int y) {
    const std::vector<unsigned long> pixels = NimbalTest::XWindowPixels(host, xwindow, x, y, 1, 1);
    return pixels.empty() ? 0xFFFFFFFF : pixels.front();
  }
  // The next key event the parent got, within a while; type 0 when none came.
  XEvent NextParentKey() {
    // XCheckWindowEvent takes the event off the queue, so a second call gives the following one:
    // first the press, then the release.
    XEvent event = {};
    NimbalTest::WaitUntil([&] {
      g_loop->Turn();
      return XCheckWindowEvent(host, parent, KeyPressMask | KeyReleaseMask, &event) == True;
    }, 5000);
    return event;
  }

  std::unique_ptr<NimbalTest::CXvfb> server;
  ::Display* host = nullptr;
  ::Window parent = 0;
  CWindow* window = nullptr;
  CView* view = nullptr;
  unsigned long xwindow = 0;
};

TEST_F(HostedLoopTest, EmbeddedWindowIsABorderlessChildOfTheParentAndFollowsItsSize) {
  Embed(ClickViewClass());
  if (HasFatalFailure()) return;
  ::Window root = 0, xparent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(host, xwindow, &root, &xparent, &children, &count));
  // XQueryTree allocates the list of children, which the caller must free even when only the
  // parent is wanted.
  if (children != nullptr) XFree(children);
  EXPECT_EQ(parent, xparent);
  XWindowAttributes a = {};
  ASSERT_TRUE(XGetWindowAttributes(host, xwindow, &a));
  EXPECT_EQ(0, a.x);
  EXPECT_EQ(0, a.y);
  EXPECT_EQ(120, a.width);
  EXPECT_EQ(80, a.height);
  EXPECT_EQ(0, a.border_width);

  // The new size reaches the server in later turns, so it is polled for; the position must stay 0,
  // 0 meanwhile.
  SetContentSize(window, MakeSize(150, 90));
  EXPECT_TRUE(TurnUntil([&] {
    XWindowAttributes now = {};
    return XGetWindowAttributes(host, xwindow, &now) && now.width == 150 && now.height == 90 && now.x == 0 &&
           now.y == 0;
  }));
}

TEST_F(HostedLoopTest, ClickReachesTheViewAndItsDrawingShowsAfterATurn) {
  Embed(ClickViewClass());
  if (HasFatalFailure()) return;
  // Waiting for the first colour proves that the later green comes from a redraw after the click.
  EXPECT_TRUE(TurnUntil([&] { return ShownPixel(60, 40) == 0x3366aa; }));
  NimbalTest::XClickAt(host, xwindow, 60, 40);
  EXPECT_TRUE(TurnUntil([&] { return Logged("click") && ShownPixel(60, 40) == 0x22cc22; }))
      << ::testing::PrintToString(NativeTest::Log()) << std::hex << ShownPixel(60, 40);
}

TEST_F(HostedLoopTest, KeysTheViewsLeaveGoToTheParentPressAndRelease) {
  Embed(KeyViewClass(), true);
  if (HasFatalFailure()) return;
  NimbalTest::XClickAt(host, xwindow, 10, 10);  // the keys follow a click
  // Faked keys go to whichever window has the input focus, so sending them before it has moved
  // would miss the view.
  ASSERT_TRUE(TurnUntil([&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(host, &focus, &revert);
    return focus == xwindow;
  }));
  const ::KeyCode space = XKeysymToKeycode(host, XK_space);
  XTestFakeKeyEvent(host, space, True, CurrentTime);
  XTestFakeKeyEvent(host, space, False, CurrentTime);
  XFlush(host);
  const XEvent press = NextParentKey();
  ASSERT_EQ(KeyPress, press.type);
  EXPECT_EQ(space, press.xkey.keycode);
  // The server sets this flag on events sent by a client, which tells a forwarded key from one
  // delivered directly.
  EXPECT_TRUE(press.xkey.send_event);
  const XEvent release = NextParentKey();
  EXPECT_EQ(KeyRelease, release.type);
  EXPECT_EQ(space, release.xkey.keycode);
  // KeyToParent stands in for keyDown: alone, so this entry comes from the press.
  EXPECT_TRUE(Logged("key forwarded"));
}

class HostedMenuTest : public HostedLoopTest {
protected:
  // Leaves the menu open with its handler waiting in TrackMenu. The menu is made before the click
  // because the handler reads the global.
  void OpenMenu() {
    g_menu = CreateMenu("");
    for (const char* title : {"Alpha", "Beta"}) AddItemWithTitle(g_menu, title, "chosen:");
    Embed(MenuViewClass());
    if (HasFatalFailure()) return;
    NimbalTest::XClickAt(host, xwindow, 5, 70);
    ASSERT_TRUE(TurnUntil([&] { return NimbalTest::XShownPopups(host).size() == 1; }));
    // Each turn comes back while the menu waits for the user.
    for (int i = 0; i < 5; ++i) g_loop->Turn();
    EXPECT_TRUE(g_loop->IsSuspended());
    EXPECT_TRUE(Logged("menu open"));
    EXPECT_FALSE(Logged("menu -1"));
  }
};

TEST_F(HostedMenuTest, TurnsReturnWhileTheMenuIsOpenAndItsChoiceArrivesInALaterTurn) {
  OpenMenu();
  if (HasFatalFailure()) return;
  const NimbalTest::SXPopup popup = NimbalTest::XShownPopups(host).front();
  NimbalTest::XClickAt(host, popup.window, popup.width / 2, 10);
  EXPECT_TRUE(TurnUntil([&] { return Logged("menu 0"); }));
  EXPECT_FALSE(g_loop->IsSuspended());
  EXPECT_TRUE(NimbalTest::XShownPopups(host).empty());
}

TEST_F(HostedMenuTest, EndModalsDismissesTheOpenMenu) {
  OpenMenu();
  if (HasFatalFailure()) return;
  // No turn follows: EndModals itself lets the waiting handler finish and log -1 before it
  // returns.
  g_loop->EndModals();
  EXPECT_TRUE(Logged("menu -1"));
  EXPECT_FALSE(g_loop->IsSuspended());
  XSync(host, False);
  EXPECT_TRUE(NimbalTest::XShownPopups(host).empty());
}

TEST_F(HostedLoopTest, TurnsReturnWhileADialogIsOpenItsTimersFireAndEndModalsClosesIt) {
  Embed(DialogViewClass());
  if (HasFatalFailure()) return;
  int ticks = 0;
  CTimer* timer = CreateTimer(AbsoluteTimeNow(), 0.005, &CountTick, &ticks);
  // The common modes keep the timer firing in the dialog's modal session as well as outside it.
  AddTimer(CurrentRunLoop(), timer, kCommonModes);
  NimbalTest::XClickAt(host, xwindow, 10, 10);
  ASSERT_TRUE(TurnUntil([&] { return Logged("dialog open") && g_loop->IsSuspended(); }));
  const int before = ticks;
  // Asks for three more firings: with 4 before, it waits for 7. Ticks from before the dialog
  // opened do not count.
  EXPECT_TRUE(TurnUntil([&] { return ticks > before + 2; }));
  EXPECT_TRUE(g_loop->IsSuspended());
  EXPECT_FALSE(Logged("dialog 0"));

  g_loop->EndModals();
  EXPECT_FALSE(g_loop->IsSuspended());
  EXPECT_TRUE(Logged("dialog 0"));
  // The timer points at a local counter, so it is stopped before the test returns.
  InvalidateTimer(timer);
  Release(timer);
}

}  // namespace
