// The editor in another program's X window, known only by its id: on a
// virtual X server of the test's own (skipped where Xvfb is not installed),
// with a plain parent window the test makes, the editor opens as the
// parent's borderless child of its own size, follows its size changes and
// tells them to the host, hands the keys it leaves to the parent, and closes
// without a trace, however often it is opened again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtasplugin/FakeViewEditor.h"
#include "Platform/PluginHost/LV2UI/ForeignView.h"
#include "Platform/Native/Window.h"
#include "support/WaitUntil.h"
#include "support/Xvfb.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/XWindowInput.h"

namespace {

namespace Native = Platform::Native;
using PluginHost::LV2UI::CForeignView;

// Sizes reported to the host, as text like "200x100" in the order they came. They live outside the
// fixture because Open passes a null context with RecordSize, and SetUp empties them so that one
// test's sizes don't show up in the next.
std::vector<std::string> g_sizes;

void RecordSize(void*, int32_t width, int32_t height) {
  g_sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
}

class ForeignViewTest : public ::testing::Test {
protected:
  // A skip or a failed assertion leaves this method early, and gtest still calls TearDown, so host
  // and editor may be null there.
  void SetUp() override {
    if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    NimbalTest::XToleratesGoneWindows();
    server.reset(new NimbalTest::CXvfb(400, 300));
    ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start";
    host = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(nullptr, host);
    parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 10, 10, 300, 200, 0, 0, 0);
    XSelectInput(host, parent, KeyPressMask | KeyReleaseMask);
    XMapWindow(host, parent);
    // The editor gets only the window's id and the display's name, so the server must have made
    // the parent before Open hands that id over.
    XSync(host, False);
    g_sizes.clear();
  }
  // The order matters: the editor closes while its X server still runs, and the host's connection
  // closes before the server ends, since Xlib ends the process when a connection breaks.
  void TearDown() override {
    editor.reset();
    if (host != nullptr) XCloseDisplay(host);
    server.reset();
  }

  // A failed assertion returns only from this helper, so each caller checks HasFatalFailure before
  // it goes on.
  void Open() {
    editor.reset(new CForeignView(process));
    ASSERT_TRUE(editor->Open(parent, server->Name().c_str(), &RecordSize, nullptr));
    xwindow = editor->GetXWindow();
    ASSERT_NE(0u, xwindow);
    ASSERT_TRUE(TurnUntil([&] {
      XWindowAttributes a = {};
      return XGetWindowAttributes(host, xwindow, &a) && a.map_state == IsViewable;
    }));
  }
  // Gives the editor an idle turn before each check, so the condition sees what that turn did.
  bool TurnUntil(const std::function<bool()>& condition) {
    return NimbalTest::WaitUntil([&] {
      editor->Idle();
      return condition();
    });
  }
  std::vector< ::Window> ChildrenOfParent() {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    std::vector< ::Window> found;
    // A failed query gives an empty list, the same as a parent without children. The array belongs
    // to the caller and goes back through XFree.
    if (!XQueryTree(host, parent, &root, &up, &children, &count)) return found;
    found.assign(children, children + count);
    if (children != nullptr) XFree(children);
    return found;
  }
  bool HasSize(int width, int height) {
    XWindowAttributes a = {};
    return XGetWindowAttributes(host, xwindow, &a) && a.width == width && a.height == height && a.x == 0 && a.y == 0;
  }

  std::unique_ptr<NimbalTest::CXvfb> server;
  ::Display* host = nullptr;
  ::Window parent = 0;
  // Declared before editor, which is built from it, so it is destroyed after it.
  RTASPluginTest::CViewProcess process;
  std::unique_ptr<CForeignView> editor;
  unsigned long xwindow = 0;
};

TEST_F(ForeignViewTest, OpensAsABorderlessChildOfTheParentAtTheEditorsSize) {
  Open();
  if (HasFatalFailure()) return;
  EXPECT_EQ(ChildrenOfParent(), std::vector< ::Window>{xwindow});
  EXPECT_TRUE(HasSize(120, 80));
  int32_t width = 0, height = 0;
  editor->GetSize(&width, &height);
  EXPECT_EQ(120, width);
  EXPECT_EQ(80, height);
  EXPECT_TRUE(process.helper.IsAttached());
  EXPECT_EQ(process.editor.opened.back(), process.helper.GetContainer());
}

TEST_F(ForeignViewTest, ANewEditorSizeResizesTheChildAndReachesTheHost) {
  Open();
  if (HasFatalFailure()) return;
  process.editor.Resize(Nimbal::Core::C2DPoint(200, 100));
  // No idle turn comes between the resize and this check: the host hears of the size during Resize
  // itself, while the X window may take some turns to follow.
  EXPECT_EQ(g_sizes, std::vector<std::string>{"200x100"});
  EXPECT_TRUE(TurnUntil([&] { return HasSize(200, 100); }));
  // Still against the window's top-left corner.
  const Native::NRect frame = Native::Frame(process.helper.GetContainer());
  EXPECT_EQ(0, frame.origin.y);
  EXPECT_EQ(100, frame.size.height);
  process.editor.Resize(Nimbal::Core::C2DPoint(90, 60));
  EXPECT_TRUE(TurnUntil([&] { return HasSize(90, 60); }));
  EXPECT_EQ(g_sizes, (std::vector<std::string>{"200x100", "90x60"}));
}

TEST_F(ForeignViewTest, KeysTheEditorLeavesReachTheParentPressAndRelease) {
  Open();
  if (HasFatalFailure()) return;
  // The click is there to give the editor's window the keyboard focus, which decides where the
  // faked keys go.
  NimbalTest::XClickAt(host, xwindow, 5, 5);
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
  std::vector<int> types;
  TurnUntil([&] {
    XEvent event;
    // Only events sent by a program through XSendEvent have send_event set. Keys the server itself
    // delivers to the parent are therefore not counted, just those handed on. The check doesn't
    // block, so the idle turns continue.
    while (XCheckWindowEvent(host, parent, KeyPressMask | KeyReleaseMask, &event))
      if (event.xkey.keycode == space && event.xkey.send_event) types.push_back(event.type);
    return types.size() >= 2;
  });
  EXPECT_EQ(types, (std::vector<int>{KeyPress, KeyRelease}));
}

TEST_F(ForeignViewTest, ClosingLeavesNoWindowAndTheEditorOpensAgainAsOftenAsAsked) {
  for (int cycle = 0; cycle < 20; ++cycle) {
    Open();
    if (HasFatalFailure()) return;
    // The child must be gone when Close returns, as no idle turn follows before the checks.
    editor->Close();
    XSync(host, False);
    ASSERT_TRUE(ChildrenOfParent().empty()) << "cycle " << cycle;
    EXPECT_FALSE(process.helper.IsAttached());
    EXPECT_EQ(nullptr, process.editor.view);
    EXPECT_EQ(0u, editor->GetXWindow());
  }
}

TEST_F(ForeignViewTest, AParentTheHostDestroysFirstLeavesTheEditorToCloseQuietly) {
  Open();
  if (HasFatalFailure()) return;
  // Xlib's own handler, which ends the process at the first refused request.
  XSetErrorHandler(nullptr);
  // Destroying the parent destroys the editor's child window with it, so the resize, idle turns
  // and close below work on a window that no longer exists.
  XDestroyWindow(host, parent);
  XSync(host, False);
  parent = 0;
  process.editor.Resize(Nimbal::Core::C2DPoint(150, 90));
  for (int i = 0; i < 20; ++i) {
    editor->Idle();
    NimbalTest::GracePeriod(5);
  }
  editor->Close();
  EXPECT_FALSE(editor->IsOpen());
  // The error handler is shared by the whole process, so the tolerant one is put back for whatever
  // runs next.
  NimbalTest::XToleratesGoneWindows();
}

// Needs no X server, so it stands outside the fixture and runs even where Xvfb is missing.
TEST(ForeignViewWithoutDisplay, OpensNothing) {
  RTASPluginTest::CViewProcess process;
  CForeignView editor(process);
  EXPECT_FALSE(editor.Open(1, ":65000", nullptr, nullptr));
  EXPECT_FALSE(editor.IsOpen());
  EXPECT_TRUE(process.editor.opened.empty());
}

}  // namespace
