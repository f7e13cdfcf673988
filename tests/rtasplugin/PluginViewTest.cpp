// The editor view in the host's window: size before and after showing it,
// placement inside the host's view, size and opacity reaching the host once,
// and key presses the editor leaves going back to the host.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeViewEditor.h"
#include "NimbalExt/RTASPlugin/RTASPluginView.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Window.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Core::C2DPoint;
using NimbalExt::RTASPlugin::CRTASPluginViewHelper;
using RTASPluginTest::CFakeEditor;
using RTASPluginTest::CViewProcess;

// Plays the host's side of the view callbacks and writes each call into one log as text, so a test
// can check what was reported, how often and in which order with a single comparison.
class CHostRecord {
public:
  // The returned table holds a plain pointer to this record, so the record must stay in place for
  // as long as a view may call back.
  PH_ViewCallbacks Callbacks() {
    // The braces zero the whole table, so an entry not filled in below is null rather than
    // garbage.
    PH_ViewCallbacks callbacks{};
    callbacks.user = this;
    // A lambda without captures converts to a plain function pointer; the record therefore has to
    // come back in through the user argument.
    callbacks.size_changed = [](void* user, int32_t w, int32_t h) {
      static_cast<CHostRecord*>(user)->log.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
    };
    callbacks.opacity_changed = [](void* user, float opacity) {
      // The cast cuts off decimals instead of rounding. The opacities used here, 0.5 and 0.25, are
      // exact in binary and give 50 and 25.
      static_cast<CHostRecord*>(user)->log.push_back("opacity " + std::to_string(int(opacity * 100)));
    };
    callbacks.key_down = [](void* user, const char* characters, uint32_t modifiers, uint32_t) {
      static_cast<CHostRecord*>(user)->log.push_back(std::string("key ") + characters +
                                                     (modifiers & Native::kCommandKeyMask ? " cmd" : ""));
    };
    return callbacks;
  }
  std::vector<std::string> log;
};

// The process is declared after the record, so it is destroyed first and its callbacks never
// outlive the log they write to. TearDown runs before either of them goes, which means the window
// is released while the process still exists.
class PluginViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 400, 300), Native::kTitledWindowMask);
    host = Native::ContentView(window);
  }
  void TearDown() override { Native::Release(window); }

  Native::CWindow* window = nullptr;
  Native::CView* host = nullptr;
  CHostRecord record;
  CViewProcess process;
};

TEST_F(PluginViewTest, TheSizeIsKnownBeforeTheHostShowsTheEditor) {
  PluginHost::SRect rect;
  // Asking for the size is enough to open the editor once, although no host view has been given
  // yet; 120 by 80 is the size the fake editor starts with.
  process.GetViewSize(&rect);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 120);
  EXPECT_EQ(rect.bottom, 80);
  ASSERT_EQ(process.editor.opened.size(), 1u);  // out of sight, in the helper's own view
  EXPECT_EQ(process.helper.GetContainer(), nullptr);
}

TEST_F(PluginViewTest, TheEditorFillsTheHostViewFromItsTopLeftCorner) {
  PH_ViewCallbacks callbacks = record.Callbacks();
  // Opening the view hands the host's view to SetViewPort, and the helper attaches the editor
  // there inside a container of its own.
  ASSERT_EQ(process.OpenView(host, &callbacks), PH_OK);
  ASSERT_TRUE(process.helper.IsAttached());
  Native::CView* container = process.helper.GetContainer();
  EXPECT_EQ(Native::Superview(container), host);
  EXPECT_EQ(process.editor.opened.back(), container);
  const Native::NRect frame = Native::Frame(container);
  EXPECT_EQ(frame.origin.x, 0);
  // The host's view is 300 high and the editor 80, so the container's lower edge lies at 220 and
  // its upper edge meets the top.
  EXPECT_EQ(frame.origin.y, 300 - 80);  // the host's view counts from the bottom
  EXPECT_EQ(frame.size.width, 120);
  ASSERT_NE(process.GetPlugInView(), nullptr);
  EXPECT_EQ(process.GetPlugInView()->GetBounds().right, 120);
  // Opening reports the opacity, 0.5, but no size.
  EXPECT_EQ(record.log, std::vector<std::string>{"opacity 50"});

  // Closing the view closes the editor and takes the container out of the host's view, but the
  // container itself is kept for the next opening.
  process.CloseView();
  EXPECT_FALSE(process.helper.IsAttached());
  EXPECT_EQ(process.editor.view, nullptr);
  EXPECT_EQ(Native::Superview(container), nullptr);
  // Showing it again puts the same container back.
  ASSERT_EQ(process.OpenView(host, &callbacks), PH_OK);
  EXPECT_EQ(process.helper.GetContainer(), container);
}

TEST_F(PluginViewTest, SizeAndOpacityChangesReachTheHostOnlyWhenTheyChangeSomething) {
  process.editor.Resize(C2DPoint(10, 10));  // not shown: nobody is told
  PH_ViewCallbacks callbacks = record.Callbacks();
  ASSERT_EQ(process.OpenView(host, &callbacks), PH_OK);
  // Drops the opacity entry that opening the view has already written.
  record.log.clear();
  process.editor.Resize(C2DPoint(200, 100));
  // The fake editor raises its event on every Resize, even for an equal size, so the single "size"
  // entry shows that the repeat is filtered out on the way to the host.
  process.editor.Resize(C2DPoint(200, 100));
  process.editor.opacity = 0.25f;
  process.editor.opacityChanged.Notify();
  EXPECT_EQ(record.log, (std::vector<std::string>{"size 200x100", "opacity 25"}));
  EXPECT_EQ(Native::Frame(process.helper.GetContainer()).size.height, 100);
  EXPECT_EQ(process.GetPlugInView()->GetBounds().bottom, 100);
}

TEST_F(PluginViewTest, KeysTheEditorDoesNotUseGoToTheHost) {
  PH_ViewCallbacks callbacks = record.Callbacks();
  ASSERT_EQ(process.OpenView(host, &callbacks), PH_OK);
  // Leaves only what the key press causes in the log.
  record.log.clear();
  Native::CEventDesc desc;
  desc.type = Native::kKeyDown;
  desc.characters = "s";
  desc.modifiers = Native::kCommandKeyMask;
  Native::CEvent* event = Native::CreateEvent(window, desc);
  Native::CMessage message;
  // The message carries the event as a plain pointer, so the event is released only after Send has
  // returned.
  message.object = event;
  // The editor's own view has no use for it: it travels up to the container.
  Native::Send(process.editor.view, Native::Sel("keyDown:"), message);
  Native::Release(event);
  EXPECT_EQ(record.log, std::vector<std::string>{"key s cmd"});
}

}  // namespace
