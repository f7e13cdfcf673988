/*
 * Drives windows, their content widgets and default buttons against the native layer, and checks
 * the result from three sides: the window's own getters, the state of the native window, and the
 * order of recorded events. A window starts as a plain object that stores its settings, and a
 * create call then builds the native window from them. Positions are top-down in the window
 * interface but bottom-up in native frames, so helpers convert between the two. RunModal does not
 * return until the modal run ends, so whatever ends it is queued beforehand as a timer in the
 * modal mode. The later tests delete windows and buttons from inside their own handlers, then
 * cover the default-button manager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/GUI/Widgets/Button.h"
#include "Nimbal/GUI/Window.h"
#include "Platform/Native/Button.h"
#include "Platform/Native/RunLoop.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using NimbalTest::CEventRecorder;
namespace Native = Platform::Native;

namespace {

// The smallest window that can be created: it only chooses which kind of native window the base
// class builds.
class CTestWindow : public CWindow {
public:
  // Read once, while the native window is being made, so a test has to set it before the create
  // call.
  bool panel = false;

protected:
  bool CreateNativeWindow(Native::CWindow* parent) override { return panel ? CreatePanel(parent) : Create(parent); }
};

// A widget with no behaviour of its own, used as window content and as a parent for buttons.
class CPlainWidget : public CWidget {
protected:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
};

// Top edge of a native frame in top-down screen rows of the 1080-row main screen.
int TopRow(Native::CWindow* window) {
  // A native frame has its origin at the bottom left and y grows upwards, so the highest row it
  // covers is y + height - 1. A frame at y 830 with height 200 ends at 1029, and 1079 - 1029 gives
  // row 50.
  const Native::NRect frame = Native::Frame(window);
  return 1079 - static_cast<int>(frame.origin.y + frame.size.height - 1);
}

// Runs `action` once from the modal mode of the run loop, `delay` virtual
// seconds on; the timer for the caller to invalidate and release.
Native::CTimer* DuringModal(std::function<void()>* action, double delay = 1) {
  // The timer carries only the pointer to `action`, not a copy, so the function object has to
  // outlive the firing or the timer's invalidation. The lambda captures nothing because it has to
  // convert to a plain callback; the state travels through `info`.
  Native::CTimer* timer = Native::CreateTimer(
      Native::AbsoluteTimeNow() + delay, 0,
      [](Native::CTimer*, void* info) { (*static_cast<std::function<void()>*>(info))(); }, action);
  // Added for the modal mode alone, so the action cannot run before RunModal has entered its loop.
  Native::AddTimer(Native::CurrentRunLoop(), timer, Native::kModalMode);
  return timer;
}

void PressEscape(Native::CWindow* window) { Native::InjectKeyDown(window, "\x1b"); }

TEST(WindowTest, StateStoredBeforeCreationIsAppliedAndReadBack) {
  // The setters run before any native window exists, so the values have to be kept in the object
  // and handed over at creation.
  CTestWindow window;
  window.SetPosition(C2DPoint(100, 50));
  window.SetSize(C2DPoint(300, 200));
  window.SetTitle("Settings");
  window.SetOpacity(0.5f);
  window.Show(false);
  // There is no content area before creation, so the client size is zero even though a size is
  // already stored.
  EXPECT_EQ(window.GetClientSize(), C2DPoint(0, 0));
  ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
  Native::CWindow* native = window.GetNativeHandle();
  EXPECT_EQ(Native::Frame(native), Native::MakeRect(100, 830, 300, 200));  // 1079 - 50 - 199
  EXPECT_EQ(Native::Title(native), "Settings");
  EXPECT_EQ(Native::AlphaValue(native), 0.5);
  EXPECT_FALSE(window.IsShown());
  EXPECT_TRUE(window.IsTransparent());
  EXPECT_EQ(window.GetPosition(), C2DPoint(100, 50));
  EXPECT_EQ(window.GetSize(), C2DPoint(300, 200));
  // The stored size is that of the whole frame. The title bar takes its height from the client
  // area and leaves the width alone.
  EXPECT_EQ(window.GetClientSize(), C2DPoint(300, 200 - static_cast<int>(Native::kTitleBarHeight)));

  Native::SetTitle(native, "Renamed");  // changed by someone else
  // The title comes from the native window once there is one, so the outside change wins over the
  // stored "Settings".
  EXPECT_STREQ(window.GetTitle(), "Renamed");
  window.Show(true);
  EXPECT_TRUE(window.IsShown());
}

TEST(WindowTest, OpacityIsClampedAndOnlyAChangeFiresItsEvent) {
  CTestWindow window;
  ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
  CEventRecorder recorder;
  window.GetOpacityChangedEvent().Connect(recorder.Listener("opacity"));
  window.GetVisibilityChangedEvent().Connect(recorder.Listener("visible"));
  // One recorder serves the whole loop, so `events` is a running total. 1.5 clamps to the 1.0 the
  // window already has and fires nothing; -0.5 clamps to 0 and fires the first event; -2 clamps to
  // the same 0 and adds none; 0.25 fires the second.
  const struct {
    float set;
    float stored;
    int events;
  } cases[] = {{1.5f, 1.0f, 0}, {-0.5f, 0.0f, 1}, {-2.0f, 0.0f, 1}, {0.25f, 0.25f, 2}};
  for (const auto& c : cases) {
    window.SetOpacity(c.set);
    EXPECT_EQ(window.GetOpacity(), c.stored);
    // The stored values 0, 0.25 and 1 are exact in binary, so the native alpha can be compared
    // without a tolerance.
    EXPECT_EQ(Native::AlphaValue(window.GetNativeHandle()), c.stored);
    EXPECT_EQ(recorder.Count("opacity"), c.events);
  }
  window.Show(true);  // already visible
  EXPECT_EQ(recorder.Count("visible"), 0);
}

TEST(WindowTest, ResizeKeepsTheTopEdgeAndMoveGoesRightAndDown) {
  CTestWindow window;
  // Before creation Move adds to the stored position, which starts at zero: two moves by (10, 5)
  // give (20, 10).
  window.Move(C2DPoint(10, 5));
  window.Move(C2DPoint(10, 5));
  EXPECT_EQ(window.GetPosition(), C2DPoint(20, 10));  // stored only
  window.SetSize(C2DPoint(300, 200));
  ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
  Native::CWindow* native = window.GetNativeHandle();
  EXPECT_EQ(TopRow(native), 10);
  CEventRecorder recorder;
  window.GetSizeChangedEvent().Connect(recorder.Listener("size"));

  // A native frame grows from its bottom edge, so keeping the top in place means moving the origin
  // as well. With the top at row 10, y goes from 1079 - 10 - 199 = 870 to 1079 - 10 - 99 = 970.
  window.SetSize(C2DPoint(300, 100));
  EXPECT_EQ(TopRow(native), 10);
  EXPECT_EQ(window.GetPosition(), C2DPoint(20, 10));
  EXPECT_EQ(recorder.Log(), "size");
  // Setting the size it already has must not fire the event again, so the log still holds a single
  // entry.
  window.SetSize(C2DPoint(300, 100));
  EXPECT_EQ(recorder.Log(), "size");

  // Down means a larger row but a smaller native y: row 10 becomes 15 while the frame's y drops
  // from 970 to 965.
  window.Move(C2DPoint(10, 5));
  EXPECT_EQ(window.GetPosition(), C2DPoint(30, 15));
  EXPECT_EQ(window.GetSize(), C2DPoint(300, 100));
}

TEST(WindowTest, TheContentAreaFollowsTheContentWidget) {
  CTestWindow window;
  window.SetSize(C2DPoint(300, 200));
  ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
  CPlainWidget* content = new CPlainWidget;
  content->SetSize(C2DPoint(120, 80));
  ASSERT_TRUE(content->CreateInWindow(window));
  // From here on the content widget's size decides the client size, and the 300 by 200 set earlier
  // gives way to 120 by 80.
  window.SetContentWidget(content, true);
  EXPECT_EQ(window.GetContentWidget(), static_cast<IWidget*>(content));
  EXPECT_EQ(window.GetClientSize(), C2DPoint(120, 80));
  const C2DPoint before = window.GetSize();
  const int top = TopRow(window.GetNativeHandle());

  // The content grows by 20 and 10, and the outer frame has to grow by the same amounts,
  // downwards, so that the title bar stays where it is.
  content->SetSize(C2DPoint(140, 90));
  EXPECT_EQ(window.GetSize(), C2DPoint(before.x + 20, before.y + 10));
  EXPECT_EQ(window.GetClientSize(), C2DPoint(140, 90));
  EXPECT_EQ(TopRow(window.GetNativeHandle()), top);
}

TEST(WindowTest, EscapeClosesTheWindowOnlyWithTheFlag) {
  for (const bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    // A fresh window for each pass, because Escape destroys it when the flag is set.
    CTestWindow window;
    window.SetWindowFlag(flag);
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    CEventRecorder recorder;
    window.GetDestroyedEvent().Connect(recorder.Listener("destroyed"));
    // An ordinary key must leave the window open with either flag value, which ties the close
    // below to Escape itself.
    Native::InjectKeyDown(window.GetNativeHandle(), "x");
    EXPECT_TRUE(window.IsCreated());
    PressEscape(window.GetNativeHandle());
    EXPECT_EQ(window.IsCreated(), !flag);
    EXPECT_EQ(recorder.Count("destroyed"), flag ? 1 : 0);
  }
}

TEST(WindowTest, ClosingTheModalWindowEndsTheModalRunAndOtherWindowsDoNot) {
  CTestWindow modal;
  CTestWindow other;
  ASSERT_TRUE(modal.CreateInNativeWindow(nullptr));
  ASSERT_TRUE(other.CreateInNativeWindow(nullptr));
  CEventRecorder recorder;
  modal.GetDestroyedEvent().Connect(recorder.Listener("modal destroyed"));
  // Closing a window that is not the modal one must leave the session running; otherwise the
  // second timer would never get its turn.
  std::function<void()> closeOther = [&] {
    recorder.Record("close other");
    Native::Close(other.GetNativeHandle());  // the close button
    EXPECT_TRUE(Native::IsInModalSession());
  };
  std::function<void()> closeModal = [&] {
    recorder.Record("close modal");
    Native::Close(modal.GetNativeHandle());
  };
  // The test drops its own reference at once, so the run loop's hold is what keeps the timer alive
  // until it fires.
  Native::Release(DuringModal(&closeOther));
  Native::RunPending();  // nothing in the default mode fires it
  Native::Release(DuringModal(&closeModal));
  // Returns only after closeModal has run. The log then proves the order: the other window's close
  // came first and did not end the run.
  modal.RunModal();
  EXPECT_EQ(recorder.Log(), "close other close modal modal destroyed");
  EXPECT_FALSE(modal.IsCreated());
  EXPECT_FALSE(other.IsCreated());
  EXPECT_FALSE(modal.IsModal());
}

TEST(WindowTest, EscapeAndDestroyDuringTheModalRunEndIt) {
  // Two ways to end the run from inside it: the Escape key, which needs the window flag, and a
  // direct Destroy call.
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape);
    CTestWindow window;
    window.SetWindowFlag(true);
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    CEventRecorder recorder;
    window.GetDestroyedEvent().Connect(recorder.Listener("destroyed"));
    std::function<void()> close = [&] {
      if (escape)
        PressEscape(window.GetNativeHandle());
      else
        window.Destroy();
      EXPECT_FALSE(window.IsCreated());  // forgotten at once, though the loop still holds the native window
    };
    Native::Release(DuringModal(&close));
    window.RunModal();
    // One entry only: leaving the modal loop afterwards must not report the destruction a second
    // time.
    EXPECT_EQ(recorder.Log(), "destroyed");
    EXPECT_FALSE(Native::IsInModalSession());
  }
}

// Left column and top row of a native frame on the 1080-row main screen.
C2DPoint TopLeft(Native::CWindow* window) {
  return C2DPoint(static_cast<int>(Native::Frame(window).origin.x), TopRow(window));
}

TEST(WindowTest, CentringPutsTheWindowOverItsParentAndWhollyOnTheScreen) {
  // Centring adds half the size difference to the parent's corner: 300 + (900 - 400) / 2 = 550 and
  // 200 + (580 - 300) / 2 = 340. The result is then kept on the 1920 by 1080 screen: -35 becomes
  // 0, and (1600, 825) becomes (1520, 780). Without a parent the screen takes its place. A window
  // too large to fit keeps its top-left corner visible at (0, 0).
  const struct {
    const char* what;
    bool parented;
    C2DPoint parentAt, parentSize, size, expected;
  } cases[] = {
      {"over its parent", true, C2DPoint(300, 200), C2DPoint(900, 580), C2DPoint(400, 300), C2DPoint(550, 340)},
      {"taller than the space above its parent", true, C2DPoint(0, 0), C2DPoint(900, 580), C2DPoint(700, 650),
       C2DPoint(100, 0)},
      {"past the screen's right and bottom", true, C2DPoint(1700, 900), C2DPoint(200, 150), C2DPoint(400, 300),
       C2DPoint(1520, 780)},
      {"without a parent", false, C2DPoint(), C2DPoint(), C2DPoint(400, 300), C2DPoint(760, 390)},
      {"larger than the screen", false, C2DPoint(), C2DPoint(), C2DPoint(2000, 1200), C2DPoint(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTestWindow parent;
    // Nothing has been stored yet, so moving by parentAt puts the parent exactly there.
    parent.Move(c.parentAt);
    parent.SetSize(c.parentSize);
    if (c.parented) {
      ASSERT_TRUE(parent.CreateInNativeWindow(nullptr));
    }
    // Declared after the parent, so it is destroyed first and never outlives the window it was
    // created over.
    CTestWindow dialog;
    dialog.SetSize(c.size);
    ASSERT_TRUE(dialog.CreateInNativeWindow(c.parented ? parent.GetNativeHandle() : nullptr));
    dialog.Center();
    EXPECT_EQ(TopLeft(dialog.GetNativeHandle()), c.expected);
    EXPECT_EQ(dialog.GetSize(), c.size);
  }
}

TEST(WindowTest, APanelTakesItsParentsLevelWithoutBecomingItsChild) {
  CTestWindow parent;
  ASSERT_TRUE(parent.CreateInNativeWindow(nullptr));
  // Set before the panel is made, so that the panel has a level other than the normal one to take
  // over.
  Native::SetLevel(parent.GetNativeHandle(), Native::kFloatingWindowLevel);
  CTestWindow panel;
  panel.panel = true;
  ASSERT_TRUE(panel.CreateInWindow(parent));
  Native::CWindow* native = panel.GetNativeHandle();
  EXPECT_TRUE(Native::IsPanel(native));
  EXPECT_EQ(Native::Level(native), Native::kFloatingWindowLevel);
  EXPECT_EQ(Native::ParentWindow(native), nullptr);
  EXPECT_TRUE(Native::ChildWindows(parent.GetNativeHandle()).empty());

  CTestWindow child;  // a plain window stays the parent's child
  ASSERT_TRUE(child.CreateInWindow(parent));
  EXPECT_EQ(Native::ParentWindow(child.GetNativeHandle()), parent.GetNativeHandle());
  // GetNativeWindow gives the window this one sits in, its parent, while GetNativeHandle gives its
  // own.
  EXPECT_EQ(child.GetNativeWindow(), parent.GetNativeHandle());

  // One run-time class per native superclass, shared by windows of one kind.
  EXPECT_NE(Native::ClassOf(native), Native::ClassOf(parent.GetNativeHandle()));
  EXPECT_EQ(Native::ClassOf(child.GetNativeHandle()), Native::ClassOf(parent.GetNativeHandle()));
}

TEST(WindowTest, FocusFollowsTheKeyWindowAndGivingItUpChangesNothing) {
  CTestWindow first;
  CTestWindow second;
  ASSERT_TRUE(first.CreateInNativeWindow(nullptr));
  ASSERT_TRUE(second.CreateInNativeWindow(nullptr));
  CEventRecorder recorder;
  first.GetFocusChangedEvent().Connect(recorder.Listener("first"));
  second.GetFocusChangedEvent().Connect(recorder.Listener("second"));
  first.SetFocus(true);
  EXPECT_TRUE(first.HasFocus());
  // Giving up focus is a request with no effect: the window stays key and no event is logged.
  first.SetFocus(false);
  EXPECT_TRUE(first.HasFocus());
  second.BringToFront();
  EXPECT_FALSE(first.HasFocus());
  EXPECT_TRUE(second.HasFocus());
  // The first entry is the first window gaining focus. BringToFront on the second adds the other
  // two, with the loss reported before the gain.
  EXPECT_EQ(recorder.Log(), "first first second");
}

TEST(WindowTest, ARefusedCreationLeavesNoNativeWindow) {
  class CRefusing : public CNativeWidgetEventsHandler {
  public:
    using CNativeWidgetEventsHandler::CNativeWidgetEventsHandler;
    // Returning false from the create event vetoes the creation.
    bool OnCreate(IWindowCreateEvent&) override { return false; }
  };
  class CRefusedWindow : public CTestWindow {
  public:
    CRefusedWindow() : m_refusing(*this) {}
    // Puts the refusing handler in the path of this window's events, so the veto is met during the
    // create call.
    IWidgetEventsTarget& GetEventsHandler() override { return m_refusing; }
    CRefusing m_refusing;
  };
  CRefusedWindow window;
  CEventRecorder recorder;
  window.GetDestroyedEvent().Connect(recorder.Listener("destroyed"));
  EXPECT_FALSE(window.CreateInNativeWindow(nullptr));
  EXPECT_FALSE(window.IsCreated());
  // A window that never came into being must not announce its destruction.
  EXPECT_EQ(recorder.Size(), 0);
}

TEST(WindowTest, CommandsPostedForAClosedWindowFail) {
  CTestWindow window;
  ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
  window.Destroy();
  int runs = 0;
  Nimbal::Core::ICommand* command = new NimbalTest::CFunctionCommand([&] { ++runs; });
  EXPECT_FALSE(window.GetThreadInvoker().Post(command, true));
  // Gives a command that was queued in spite of the refusal its chance to run, which would make
  // the count 1.
  Native::RunPending();
  EXPECT_EQ(runs, 0);
}

// --- destruction from inside handlers ------------------------------------

TEST(WindowDestructionTest, DeletingTheWindowFromItsDestroyedEventDuringAClose) {
  for (const bool modal : {false, true}) {
    SCOPED_TRACE(modal);
    // On the heap, because its own destroyed handler deletes it.
    CTestWindow* window = new CTestWindow;
    ASSERT_TRUE(window->CreateInNativeWindow(nullptr));
    // Fetched now because the close goes through the native window, without touching an object
    // that is about to disappear.
    Native::CWindow* native = window->GetNativeHandle();
    CEventRecorder recorder;
    // The handler frees the window while the close, and in the second pass RunModal too, is still
    // on the stack. Code that returns from this event must not use the window's members any more.
    window->GetDestroyedEvent().Connect(recorder.Listener("destroyed", [&] { delete window; }));
    if (modal) {
      std::function<void()> close = [&] { Native::Close(native); };
      Native::Release(DuringModal(&close));
      window->RunModal();
    } else {
      Native::Close(native);
    }
    EXPECT_EQ(recorder.Log(), "destroyed");
  }
}

TEST(WindowDestructionTest, DeletingTheWindowDuringItsModalRunEndsTheRun) {
  CTestWindow* window = new CTestWindow;
  ASSERT_TRUE(window->CreateInNativeWindow(nullptr));
  CEventRecorder recorder;
  window->GetDeletingEvent().Connect(recorder.Listener("deleting"));
  // Deletes the object whose RunModal is still running, so the loop has to learn of its end
  // without reading the window again.
  std::function<void()> remove = [&] { delete window; };
  Native::Release(DuringModal(&remove));
  // A timer in the modal mode that must never fire: the run has to end before it.
  std::function<void()> late = [&] { recorder.Record("late"); };
  // Due at 5 seconds, well after the deletion at 1. Were the run to go on, the log would gain
  // "late".
  Native::CTimer* timer = DuringModal(&late, 5);
  window->RunModal();
  EXPECT_EQ(recorder.Log(), "deleting");
  // The timer is still pending and points at the local `late`, so it has to be invalidated before
  // that goes out of scope.
  Native::InvalidateTimer(timer);
  Native::Release(timer);
}

TEST(WindowDestructionTest, AnOkButtonThatDeletesItsWindow) {
  CTestWindow* window = new CTestWindow;
  window->SetSize(C2DPoint(200, 100));
  ASSERT_TRUE(window->CreateInNativeWindow(nullptr));
  CPlainWidget* content = new CPlainWidget;
  content->SetSize(C2DPoint(200, 78));
  ASSERT_TRUE(content->CreateInWindow(*window));
  window->SetContentWidget(content, true);
  Widgets::CButton* ok = new Widgets::CButton;
  ok->SetPosition(C2DPoint(10, 10));
  ASSERT_TRUE(ok->CreateInWidget(*content));
  CEventRecorder recorder;
  // The two handlers nest: the click fires the pushed event, its handler deletes the window, and
  // the window's deleting event deletes the button. Both objects are gone before the button's own
  // click code gets control back.
  window->GetDeletingEvent().Connect(recorder.Listener("deleting", [&] { delete ok; }));
  ok->GetPushedEvent().Connect(recorder.Listener("pushed", [&] { delete window; }));
  window->GetDefaultButtonManager().SetDefaultButton(ok);
  Native::CWindow* native = window->GetNativeHandle();
  Native::Retain(native);  // to inject into it after the window object is gone
  Native::InjectMouseDown(native, 0, Native::MakePoint(20, 50));
  Native::InjectMouseUp(native, 0, Native::MakePoint(20, 50));
  EXPECT_EQ(recorder.Log(), "pushed deleting");
  Native::InjectKeyDown(native, "\r");  // its default button went with it
  EXPECT_EQ(recorder.Log(), "pushed deleting");
  Native::Release(native);
}

// --- the default-button manager -------------------------------------------

class DefaultButtonTest : public ::testing::Test {
protected:
  // Built from the outside in, since each create call needs a parent that already exists. A failed
  // assertion here makes the test framework skip the test body.
  void SetUp() override {
    window.SetSize(C2DPoint(200, 100));
    ASSERT_TRUE(window.CreateInNativeWindow(nullptr));
    content.SetSize(C2DPoint(200, 78));
    ASSERT_TRUE(content.CreateInWindow(window));
    ok.SetPosition(C2DPoint(10, 10));
    cancel.SetPosition(C2DPoint(100, 10));
    ASSERT_TRUE(ok.CreateInWidget(content));
    ASSERT_TRUE(cancel.CreateInWidget(content));
    ok.GetPushedEvent().Connect(recorder.Listener("ok"));
    cancel.GetPushedEvent().Connect(recorder.Listener("cancel"));
  }
  // Runs before the fixture's members are destroyed, so the pending objects go while the window
  // and its widgets still exist.
  void TearDown() override { GetPendingObjectsList().DestroyAll(); }
  // Asks the native window rather than the manager, so the tests can check that the two agree.
  Native::CView* DefaultView() { return Native::DefaultButton(window.GetNativeHandle()); }

  // Members are destroyed in reverse order: the buttons, then the content, then the window. The
  // recorder comes first so that it outlives the listeners connected to it.
  CEventRecorder recorder;
  CTestWindow window;
  CPlainWidget content;
  Widgets::CButton ok;
  Widgets::CButton cancel;
};

TEST_F(DefaultButtonTest, TheDefaultRolePassesFromButtonToButtonAndReturnClicksIt) {
  CDefaultButtonManager& manager = window.GetDefaultButtonManager();
  manager.SetDefaultButton(&ok);
  EXPECT_EQ(DefaultView(), ok.GetNativeView());
  Native::InjectKeyDown(window.GetNativeHandle(), "\r");
  manager.SetDefaultButton(&cancel);
  EXPECT_EQ(manager.GetDefaultButton(), &cancel);
  EXPECT_EQ(DefaultView(), cancel.GetNativeView());
  Native::InjectKeyDown(window.GetNativeHandle(), "\r");
  EXPECT_EQ(recorder.Log(), "ok cancel");
  // SetDefaultButton registers the button it is given, so both count although Register was never
  // called.
  EXPECT_EQ(manager.GetRegisteredCount(), 2);

  ok.SetDefault(false);  // not the default: the window's default stays
  EXPECT_EQ(DefaultView(), cancel.GetNativeView());
  manager.SetDefaultButton(nullptr);
  EXPECT_EQ(manager.GetDefaultButton(), nullptr);
}

TEST_F(DefaultButtonTest, ARegisteredButtonTakesTheRoleWhenItsFocusChanges) {
  CDefaultButtonManager& manager = window.GetDefaultButtonManager();
  manager.Register(&ok);
  manager.Register(&cancel);
  // Registering only makes a button a candidate; none has the role until a focus change gives it
  // one.
  EXPECT_EQ(manager.GetDefaultButton(), nullptr);
  cancel.SetFocus(true);
  EXPECT_EQ(manager.GetDefaultButton(), &cancel);
  EXPECT_EQ(DefaultView(), cancel.GetNativeView());
  // Clear drops the registrations but keeps the current default. The focus change on `ok` is
  // therefore no longer followed, and `cancel` keeps the role.
  manager.Clear();
  ok.SetFocus(true);
  EXPECT_EQ(manager.GetDefaultButton(), &cancel);
}

TEST_F(DefaultButtonTest, ADeletedButtonIsForgotten) {
  CDefaultButtonManager& manager = window.GetDefaultButtonManager();
  Widgets::CButton* extra = new Widgets::CButton;
  ASSERT_TRUE(extra->CreateInWidget(content));
  manager.SetDefaultButton(extra);
  // Deletion has to clear both the role and the registration. The count falls to 0 because the
  // fixture's own buttons were never registered in this test.
  delete extra;
  EXPECT_EQ(manager.GetDefaultButton(), nullptr);
  EXPECT_EQ(manager.GetRegisteredCount(), 0);
  manager.SetDefaultButton(&ok);  // no call reaches the deleted button
  EXPECT_EQ(DefaultView(), ok.GetNativeView());
}

}  // namespace
