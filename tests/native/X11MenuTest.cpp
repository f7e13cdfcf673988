// Menus and tooltips on an X display (a virtual X server of the test's own;
// skipped where Xvfb is not installed). While TrackMenu blocks on the main
// thread, a user of the test's own connection works the pop-up with XTest:
// the answer and the item's action are those a scripted choice gives, the
// pop-up opens at the rectangle's corner and stays on the screen, and it is
// gone once the menu is; with a live pump the program and its timers go on
// while the menu is open. A tooltip shows in a pop-up once the pointer rests.

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NativeTestSupport.h"
#include "X11TestDisplay.h"
#include "Platform/Native/LivePump.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/MenuTracking.h"
#include "Platform/Native/PopUpButton.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Tooltip.h"
#include "Platform/Native/X11Presenter.h"
#include "Platform/Native/X11Tooltip.h"
#include "support/WaitUntil.h"
#include "support/Xvfb.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "support/XWindowInput.h"

using namespace Platform::Native;
using NimbalTest::SXPopup;
using NimbalTest::XClickMenuItem;
using NimbalTest::XDrawnPopups;
using NimbalTest::XShownPopups;
using NimbalTest::XTypeKey;

namespace {

const int kScreenWidth = 320;
const int kScreenHeight = 240;

// Records the title of the item that sent it.
void Chosen(CObject*, Selector, CMessage& message) {
  NativeTest::Log().push_back("chose " + ItemTitle(AsMenuItem(message.object)));
}

CClass* TargetClass() {
  static CClass* cls = [] {
    CClass* c = AllocateClass("X11MenuTestTarget", ObjectClass());
    AddMethod(c, "chosen:", &Chosen);
    RegisterClass(c);
    return c;
  }();
  return cls;
}

// Answers every tooltip rectangle with the same text.
void TipText(CObject*, Selector, CMessage& message) {
  message.hasText = true;
  message.text = "Band gain";
}

CClass* TipOwnerClass() {
  static CClass* cls = [] {
    CClass* c = AllocateClass("X11TipOwner", ObjectClass());
    AddMethod(c, "view:stringForToolTip:point:userData:", &TipText);
    RegisterClass(c);
    return c;
  }();
  return cls;
}

class X11MenuTest : public NativeTest::CX11TestDisplay {
protected:
  void SetUp() override {
    NimbalTest::XToleratesGoneWindows();  // the pop-ups come and go while the test lists them
    OpenDisplay(kScreenWidth, kScreenHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    // Content 200 x 150 against the top of the screen; the view fills it.
    window = CreateWindow(nullptr, MakeRect(0, kScreenHeight - 150, 200, 150), kTitledWindowMask);
    view = NativeTest::MakeView("v", 0, 0, 200, 150, 0x3366aa);
    AddSubview(ContentView(window), view);
    xwindow = ShowWindow(window);
    ASSERT_NE(0u, xwindow);
    NativeTest::Log().clear();
    target = CreateInstance(TargetClass());
    // Alpha, a separator, a greyed Beta, a checked Gamma, More (One, Two), Delta.
    menu = CreateMenu("");
    for (const char* title : {"Alpha", "-", "Beta", "Gamma", "More", "Delta"}) {
      if (std::string(title) == "-") {
        CMenuItem* separator = SeparatorItem();
        AddItem(menu, separator);
        Release(separator);
        continue;
      }
      CMenuItem* item = AddItemWithTitle(menu, title, "chosen:");
      SetItemTarget(item, target);
    }
    SetItemEnabled(ItemAtIndex(menu, 2), false);
    SetItemState(ItemAtIndex(menu, 3), 1);
    SetItemKeyEquivalent(ItemAtIndex(menu, 5), "Ctrl+D");
    CMenu* more = CreateMenu("More");
    for (const char* title : {"One", "Two"}) SetItemTarget(AddItemWithTitle(more, title, "chosen:"), target);
    SetSubmenuForItem(menu, more, ItemAtIndex(menu, 4));
    Release(more);
  }

  void TearDown() override {
    if (tipOwner != nullptr) {
      RemoveAllToolTips(view);
      Release(tipOwner);
    }
    if (menu != nullptr) Release(menu);
    if (target != nullptr) Release(target);
    if (view != nullptr) Release(view);
    if (window != nullptr) {
      Close(window);
      Release(window);
    }
    presenter.reset();
  }

  // Tracks the menu over the rectangle while `user` works the display from
  // another thread once the pop-up shows; returns TrackMenu's answer.
  int Track(const NRect& rect, const std::function<void(::Display*)>& user) {
    const std::string name = server->Name();
    std::thread other([&] {
      ::Display* own = XOpenDisplay(name.c_str());
      if (own == nullptr) return;
      if (NimbalTest::WaitUntil([&] { return !(shown = XDrawnPopups(own)).empty(); })) {
        user(own);
      }
      XCloseDisplay(own);
    });
    const int answer = TrackMenu(menu, view, rect, false);
    other.join();
    return answer;
  }

  // The view's left half, counted from the top (x 0 to 100, y 0 to 150), answers "Band gain".
  void AddTip() {
    tipOwner = CreateInstance(TipOwnerClass());
    AddToolTipRect(view, MakeRect(0, 0, 100, 150), tipOwner, nullptr);
  }

  void Run(double seconds) {
    presenter->ProcessEvents();
    RunFor(seconds);
  }

  CWindow* window = nullptr;
  CView* view = nullptr;
  unsigned long xwindow = 0;
  CObject* target = nullptr;
  CMenu* menu = nullptr;
  CObject* tipOwner = nullptr;
  std::vector<SXPopup> shown;  // the pop-ups when the user began
};

// A rectangle near the top-left of the view: the pop-up opens below it.
const NRect kNearTop = MakeRect(20, 130, 10, 10);

// A live program: its clock a twentieth of a second on each turn, its input
// read from the presenter (which leaves it to an open menu); it sleeps a
// moment on the display and may cancel the menu after some turns.
class CLiveProgram : public ILivePump {
public:
  explicit CLiveProgram(CX11Presenter& presenter) : m_presenter(presenter), m_now(AbsoluteTimeNow()) {}
  double Turn() override {
    ++turns;
    m_presenter.ProcessEvents();
    if (cancelAfter > 0 && turns >= cancelAfter) CancelMenuTracking();
    return m_now += 0.05;
  }
  void Wait(double, int) override {
    pollfd display = {m_presenter.ConnectionFd(), POLLIN, 0};
    if (!m_presenter.HasQueuedEvents()) poll(&display, 1, 5);
  }
  int turns = 0;
  int cancelAfter = 0;

private:
  CX11Presenter& m_presenter;
  double m_now;
};

void CountFired(CTimer*, void* count) { ++*static_cast<std::atomic<int>*>(count); }

// With a live pump a menu on the display gives the program its turns while
// it waits for the user, the timers of the loop's mode fire meanwhile, keys
// still reach the menu, and CancelMenuTracking dismisses it.
TEST_F(X11MenuTest, WithALivePumpTheProgramAndItsTimersGoOnWhileAMenuIsOpen) {
  CLiveProgram program(*presenter);
  SetLivePump(&program);
  std::atomic<int> fired{0};
  CTimer* timer = CreateTimer(AbsoluteTimeNow() + 0.1, 0.1, &CountFired, &fired);
  AddTimer(CurrentRunLoop(), timer, kDefaultMode);
  const int chosen = Track(kNearTop, [&](::Display* own) {
    NimbalTest::WaitUntil([&] { return fired.load() >= 3; }, 5000);
    XTypeKey(own, XK_Down);
    XTypeKey(own, XK_Return);
  });
  EXPECT_EQ(0, chosen);  // Alpha
  EXPECT_GE(fired.load(), 3);
  EXPECT_GT(program.turns, 0);
  EXPECT_EQ(std::vector<std::string>{"chose Alpha"}, NativeTest::Log());

  // Cancelled, it goes with no key pressed (Escape only if it stays).
  program.cancelAfter = program.turns + 3;
  bool stayed = false;
  EXPECT_EQ(-1, Track(kNearTop, [&](::Display* own) {
    stayed = !NimbalTest::WaitUntil([&] { return XShownPopups(own).empty(); }, 5000);
    if (stayed) XTypeKey(own, XK_Escape);
  }));
  EXPECT_FALSE(stayed);
  EXPECT_GE(program.turns, program.cancelAfter);
  SetLivePump(nullptr);
  InvalidateTimer(timer);
  Release(timer);
}

TEST_F(X11MenuTest, KeysAndClicksAnswerAsAScriptedChoiceDoesAndRunTheItemsAction) {
  struct SCase {
    const char* name;
    std::function<void(::Display*)> user;
    int answer;
    std::vector<std::string> log;
  } cases[] = {
      {"Down twice passes the separator and the greyed item; Return chooses",
       [](::Display* d) {
         XTypeKey(d, XK_Down);
         XTypeKey(d, XK_Down);
         XTypeKey(d, XK_Return);
       },
       3,
       {"chose Gamma"}},
      {"Escape dismisses", [](::Display* d) { XTypeKey(d, XK_Escape); }, -1, {}},
      {"a letter selects", [](::Display* d) {
         XTypeKey(d, XK_d);
         XTypeKey(d, XK_Return);
       },
       5, {"chose Delta"}},
      {"Right opens a sub-menu, a choice there answers -1",
       [](::Display* d) {
         XTypeKey(d, XK_Up);
         XTypeKey(d, XK_Up);
         XTypeKey(d, XK_Right);
         XTypeKey(d, XK_Down);
         XTypeKey(d, XK_Return);
       },
       -1,
       {"chose Two"}},
      {"Left closes the sub-menu again",
       [](::Display* d) {
         XTypeKey(d, XK_m);
         XTypeKey(d, XK_Right);
         XTypeKey(d, XK_Left);
         XTypeKey(d, XK_Up);
         XTypeKey(d, XK_Return);
       },
       3,
       {"chose Gamma"}},
      {"a click chooses", [](::Display* d) { XClickMenuItem(d, XShownPopups(d).back(), 0); }, 0, {"chose Alpha"}},
      {"a click on More opens its sub-menu beside it, a click there chooses",
       [](::Display* d) {
         XClickMenuItem(d, XShownPopups(d).back(), 4, 1);
         ASSERT_TRUE(NimbalTest::WaitUntil([&] { return XDrawnPopups(d).size() == 2; }));
         XClickMenuItem(d, XShownPopups(d).back(), 0);
       },
       -1,
       {"chose One"}},
      {"a click on a greyed item chooses nothing; a click outside dismisses",
       [](::Display* d) {
         XClickMenuItem(d, XShownPopups(d).back(), 2, 1);
         NimbalTest::XClickAt(d, DefaultRootWindow(d), kScreenWidth - 5, kScreenHeight - 5);
       },
       -1,
       {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    NativeTest::Log().clear();
    shown.clear();
    EXPECT_EQ(c.answer, Track(kNearTop, c.user));
    EXPECT_EQ(c.log, NativeTest::Log());
    ASSERT_EQ(1u, shown.size());
    // Its top-left corner at the rectangle's top-left corner.
    EXPECT_EQ(20, shown[0].x);
    EXPECT_EQ(10, shown[0].y);
    EXPECT_TRUE(XShownPopups(dpy).empty());
  }
  // The check marks stay as they were; what was shown is recorded as before.
  EXPECT_EQ(1, ItemState(ItemAtIndex(menu, 3)));
  EXPECT_EQ(0, ItemState(ItemAtIndex(menu, 0)));
  ASSERT_FALSE(ShownMenus().empty());
  EXPECT_EQ("-", ShownMenus().back().titles[1]);
  ClearShownMenus();
}

TEST_F(X11MenuTest, APopUpNearTheScreensCornerStaysOnTheScreenAndASubMenuOpensBesideItsItem) {
  std::vector<SXPopup> both;
  // The view's bottom-right corner is near the screen's right; the menu would
  // run off the bottom.
  const int answer = Track(MakeRect(190, 0, 10, 10), [&](::Display* d) {
    XTypeKey(d, XK_m);
    XTypeKey(d, XK_Right);
    NimbalTest::WaitUntil([&] { return (both = XDrawnPopups(d)).size() == 2; });
    XTypeKey(d, XK_Escape);
  });
  EXPECT_EQ(-1, answer);
  EXPECT_TRUE(NativeTest::Log().empty());
  ASSERT_EQ(2u, both.size());
  const SXPopup& top = both[0];
  EXPECT_EQ(kScreenHeight, top.y + top.height);  // pushed up to the screen's bottom
  EXPECT_LE(top.x + top.width, kScreenWidth);
  EXPECT_GE(top.x, 0);
  const SXPopup& sub = both[1];
  // No room on the right of the menu: on its left, first item level with More.
  EXPECT_EQ(top.x - sub.width, sub.x);
  const int moreTop = top.y + kMenuBorder + kMenuPadding + 3 * kMenuItemHeight + kMenuSeparatorHeight;
  EXPECT_EQ(moreTop, sub.y + kMenuBorder + kMenuPadding);
}

// A drop-down list clicked on the display opens its menu over itself; the
// item chosen there becomes its selection, the check mark following it.
TEST_F(X11MenuTest, ADropDownListClickedOnTheDisplayOpensItsMenuOverItselfAndTakesTheChoice) {
  CPopUpButton* list = AsPopUpButton(CreateView(PopUpButtonClass(), MakeRect(40, 60, 80, 25)));
  for (const char* title : {"Linear", "Soft", "Hard"}) AddPopUpItemWithTitle(list, title);
  AddSubview(view, list);
  const std::string name = server->Name();
  std::thread user([&] {
    ::Display* own = XOpenDisplay(name.c_str());
    if (own == nullptr) return;
    // The list covers x 40 to 120 and, from the top, y 65 to 90.
    NimbalTest::XClickAt(own, xwindow, 60, 75);
    if (NimbalTest::WaitUntil([&] { return !(shown = XDrawnPopups(own)).empty(); })) {
      XTypeKey(own, XK_h);
      XTypeKey(own, XK_Return);
    }
    XCloseDisplay(own);
  });
  // The click's press tracks the menu inside this loop.
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return IndexOfSelectedItem(list) == 2;
  }));
  user.join();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(40, shown[0].x);
  EXPECT_EQ(65, shown[0].y);
  EXPECT_EQ(1, ItemState(PopUpItemAtIndex(list, 2)));
  EXPECT_EQ(0, ItemState(PopUpItemAtIndex(list, 0)));
  RemoveFromSuperview(list);
  Release(list);
  ClearShownMenus();
}

// Opened on the display, a drop-down list's menu ticks the item the list
// shows, however that item came to be selected, and the keys move on from it.
TEST_F(X11MenuTest, ADropDownListsMenuOpensOnTheItemItShowsTicked) {
  CPopUpButton* list = AsPopUpButton(CreateView(PopUpButtonClass(), MakeRect(40, 60, 80, 25)));
  for (const char* title : {"Linear", "Soft", "Hard"}) AddPopUpItemWithTitle(list, title);
  SelectPopUpItemAtIndex(list, 1);
  AddSubview(view, list);
  std::vector<int> marks;  // the darkest grey of each item's mark column
  std::atomic<bool> done{false};
  const std::string name = server->Name();
  std::thread user([&] {
    ::Display* own = XOpenDisplay(name.c_str());
    if (own != nullptr) {
      NimbalTest::XClickAt(own, xwindow, 60, 75);
      if (NimbalTest::WaitUntil([&] { return !(shown = XDrawnPopups(own)).empty(); })) {
        // The pointer off the menu, so that no item is highlighted.
        NimbalTest::XMovePointerTo(own, DefaultRootWindow(own), kScreenWidth - 5, kScreenHeight - 5);
        XSync(own, False);
        NimbalTest::GracePeriod(200);
        for (int i = 0; i < 3; ++i)
          marks.push_back(NimbalTest::DarkestGrey(NimbalTest::XWindowPixels(
              own, shown[0].window, kMenuBorder + 2, kMenuBorder + kMenuPadding + i * kMenuItemHeight, kMenuMarkWidth - 2,
              kMenuItemHeight)));
        XTypeKey(own, XK_Escape);
      }
      // Opened again, the pointer left where it clicked: Down goes to the
      // item after the one shown.
      NimbalTest::WaitUntil([&] { return XDrawnPopups(own).empty(); });
      NimbalTest::XClickAt(own, xwindow, 60, 75);
      if (NimbalTest::WaitUntil([&] { return !XDrawnPopups(own).empty(); })) {
        XTypeKey(own, XK_Down);
        XTypeKey(own, XK_Return);
      }
      XCloseDisplay(own);
    }
    done = true;
  });
  // The clicks' presses track the menu inside this loop.
  NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    return done.load() && IndexOfSelectedItem(list) != 1;
  });
  user.join();
  ASSERT_EQ(3u, marks.size());
  EXPECT_GT(marks[0], 0xC0);
  EXPECT_LT(marks[1], 0x60);
  EXPECT_GT(marks[2], 0xC0);
  EXPECT_EQ(2, IndexOfSelectedItem(list));
  RemoveFromSuperview(list);
  Release(list);
  ClearShownMenus();
}

TEST_F(X11MenuTest, AMenuOfAViewNotOnTheDisplayIsLeftToTheScript) {
  CWindow* hidden = CreateWindow(nullptr, MakeRect(0, 0, 50, 50), kTitledWindowMask);
  CView* elsewhere = NativeTest::MakeView("h", 0, 0, 50, 50);
  AddSubview(ContentView(hidden), elsewhere);
  ScriptMenuChoices({{0}});
  EXPECT_EQ(0, TrackMenu(menu, elsewhere, MakeRect(0, 0, 10, 10), false));
  EXPECT_EQ(std::vector<std::string>{"chose Alpha"}, NativeTest::Log());
  // Nothing scripted: dismissed, nothing shown.
  EXPECT_EQ(-1, TrackMenu(menu, elsewhere, MakeRect(0, 0, 10, 10), false));
  EXPECT_TRUE(XShownPopups(dpy).empty());
  ClearShownMenus();
  Release(elsewhere);
  Release(hidden);
}

TEST_F(X11MenuTest, ATooltipShowsBelowTheRestingPointerWithoutTakingTheFocusAndGoesWhenItLeaves) {
  AddTip();
  auto run = [&](double seconds) { Run(seconds); };
  NimbalTest::XMovePointerTo(dpy, xwindow, 40, 60);
  XSync(dpy, False);
  // Not before the pointer has rested.
  run(0);
  run(kTooltipDelay / 2);
  EXPECT_TRUE(XShownPopups(dpy).empty());
  std::vector<SXPopup> tips;
  ASSERT_TRUE(NimbalTest::WaitUntil([&] {
    run(0.1);
    tips = XShownPopups(dpy);
    return !tips.empty();
  }));
  ASSERT_EQ(1u, tips.size());
  EXPECT_GE(tips[0].y, 60 + 10);  // below the pointer
  EXPECT_LE(tips[0].y, 60 + 30);
  EXPECT_NEAR(40, tips[0].x, 5);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  EXPECT_EQ(xwindow, focus);
  EXPECT_TRUE(IsKeyWindow(window));

  // Within the rectangle it stays; out of it, it goes.
  NimbalTest::XMovePointerTo(dpy, xwindow, 50, 70);
  XSync(dpy, False);
  run(0);
  EXPECT_EQ(1u, XShownPopups(dpy).size());
  NimbalTest::XMovePointerTo(dpy, xwindow, 150, 70);
  XSync(dpy, False);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    run(0);
    return XShownPopups(dpy).empty();
  }));
  // Resting where no rectangle is shows nothing.
  run(kTooltipDelay * 2);
  EXPECT_TRUE(XShownPopups(dpy).empty());
}

// Setting the focus on a window that had it only through the pointer tells
// it "focus out" first; the window keeps its keys, and the tip its wait.
TEST_F(X11MenuTest, ATipStillShowsWhenTheFocusMovesFromThePointerToItsWindow) {
  AddTip();
  XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(dpy, False);
  Run(0.05);
  NimbalTest::XMovePointerTo(dpy, xwindow, 40, 60);
  XSetInputFocus(dpy, xwindow, RevertToParent, CurrentTime);
  XSync(dpy, False);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    Run(0.1);
    return !XShownPopups(dpy).empty();
  }));
  EXPECT_TRUE(IsKeyWindow(window));
}

}  // namespace
