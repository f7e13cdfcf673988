// The layer's controls as a user sees and works them on an X display (a
// virtual X server of the test's own; skipped where Xvfb is not installed):
// drop-down lists show their item and arrows wherever they stand, scroll bars
// stand where the document needs them and scroll by thumb, track and wheel,
// and disabled controls are drawn greyed.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "X11TestDisplay.h"
#include "Platform/Native/Button.h"
#include "Platform/Native/PopUpButton.h"
#include "Platform/Native/ScrollView.h"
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

// XInput's constant of that name would stand for the layer's function below.
#undef ButtonClass

using namespace Platform::Native;
using NimbalTest::DarkestGrey;

namespace {

const int kWidth = 360;
const int kHeight = 240;

// A pixel's grey level when it is a grey (its components equal), else -1.
int GreyOf(unsigned long pixel) {
  const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
  return r == g && g == b ? r : -1;
}

class X11Controls : public NativeTest::CX11TestDisplay {
protected:
  void SetUp() override {
    OpenDisplay(400, 300);
    if (IsSkipped() || HasFatalFailure()) return;
    // Content at the screen's top-left, white.
    window = CreateWindow(nullptr, MakeRect(0, 300 - kHeight, kWidth, kHeight), kTitledWindowMask);
    SetBackgroundColor(window, 1, 1, 1);
    xwindow = ShowWindow(window);
    ASSERT_NE(0u, xwindow);
    ASSERT_TRUE(NimbalTest::WaitUntil([&] { return Shown(5, 5, 1, 1) == std::vector<unsigned long>{0xFFFFFF}; }));
  }
  void TearDown() override {
    for (CView* view : views) Release(view);
    if (window != nullptr) {
      Close(window);
      Release(window);
    }
    presenter.reset();
  }

  // A white view filling the window, top-down or bottom-up, to place controls in.
  CView* Parent(bool flipped) {
    CView* parent = Keep(NativeTest::MakeView(flipped ? "top-down" : "bottom-up", 0, 0, kWidth, kHeight, 0xFFFFFF, flipped));
    AddSubview(ContentView(window), parent);
    return parent;
  }
  // Puts the view into the parent (which fills the window) at a rectangle
  // counted from the window's top-left corner.
  template <typename View>
  View* Place(CView* parent, View* view, int x, int top, int width, int height) {
    const double y = IsFlipped(parent) ? top : kHeight - top - height;
    SetFrame(view, MakeRect(x, y, width, height));
    AddSubview(parent, view);
    return view;
  }
  template <typename View>
  View* Keep(View* view) {
    views.push_back(view);
    return view;
  }
  // What the display shows of a rectangle of the window, counted from its
  // top-left corner, once the window has drawn what changed.
  std::vector<unsigned long> Shown(int x, int top, int width, int height) {
    DisplayIfNeeded(window);
    presenter->ProcessEvents();
    XSync(dpy, False);
    return NimbalTest::XWindowPixels(dpy, xwindow, x, top, width, height);
  }
  int ShownGrey(int x, int top) { return GreyOf(Shown(x, top, 1, 1).at(0)); }

  CWindow* window = nullptr;
  unsigned long xwindow = 0;
  std::vector<CView*> views;
};

TEST_F(X11Controls, ADropDownListShowsItsItemAndArrowsWhereverItStandsGreyedWhileDisabled) {
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "in a top-down view" : "in a bottom-up view");
    CView* parent = Parent(flipped);
    // 100 x 22 at x 20, from the top at 20 (enabled) and 60 (disabled): its
    // title from x 24, its arrows round x 111.
    CPopUpButton* lists[2];
    for (int i = 0; i < 2; ++i) {
      lists[i] = Place(parent, Keep(AsPopUpButton(CreateView(PopUpButtonClass(), MakeRect(0, 0, 0, 0)))), 20, 20 + 40 * i,
                       100, 22);
      for (const char* title : {"Fast", "Linear", "Slow 2"}) AddPopUpItemWithTitle(lists[i], title);
      SelectPopUpItemAtIndex(lists[i], 1);
    }
    SetEnabled(lists[1], false);
    struct SLook {
      int title, arrows, frame;  // the darkest grey of each
    } looks[2];
    for (int i = 0; i < 2; ++i) {
      const int top = 20 + 40 * i;
      looks[i] = {DarkestGrey(Shown(24, top + 3, 76, 16)), DarkestGrey(Shown(106, top + 3, 10, 16)),
                  DarkestGrey(Shown(20, top + 5, 1, 12))};
    }
    EXPECT_LT(looks[0].title, 0x50);
    EXPECT_LT(looks[0].arrows, 0x70);
    EXPECT_LT(looks[0].frame, 0x70);
    EXPECT_GE(looks[1].title, 0x70);
    EXPECT_LT(looks[1].title, 0xB0);
    EXPECT_GT(looks[1].arrows, 0x90);
    EXPECT_LT(looks[1].arrows, 0xD0);
    EXPECT_GT(looks[1].frame, 0xA0);
    EXPECT_LT(looks[1].frame, 0xE0);

    // Another item selected shows its title instead.
    const std::vector<unsigned long> linear = Shown(24, 23, 76, 16);
    SelectPopUpItemAtIndex(lists[0], 2);
    EXPECT_NE(linear, Shown(24, 23, 76, 16));
    RemoveFromSuperview(parent);
  }
}

// A scroll view 200 x 120 at (20, 20) over a document 300 x 600: both bars,
// the vertical one at x 205 to 220 over a clip view 185 x 105. Its thumb is 20
// high in 99 pixels of track (3 inset at either end), and moves 79 pixels for
// the document's 495 of overflow.
TEST_F(X11Controls, ScrollBarsStandWhereTheDocumentNeedsThemAndScrollByThumbTrackAndWheel) {
  CView* parent = Parent(false);
  CScrollView* scrollView =
      Place(parent, Keep(AsScrollView(CreateView(ScrollViewClass(), MakeRect(0, 0, 0, 0)))), 20, 20, 200, 120);
  // A top-down clip view, as the toolkit's panes have: the document shows from its top.
  SetClipView(scrollView, Keep(NativeTest::MakeView("clip", 0, 0, 200, 120, 0, true)));
  SetHasVerticalScroller(scrollView, true);
  SetHasHorizontalScroller(scrollView, true);
  SetAutohidesScrollers(scrollView, true);
  CView* document = Keep(NativeTest::MakeView("doc", 0, 0, 300, 600, 0x3366aa));
  SetDocumentView(scrollView, document);
  // What the clip view shows, counted from the document's top and left.
  auto top = [&] { return Frame(document).size.height - MaxY(VisibleRect(document)); };
  auto left = [&] { return VisibleRect(document).origin.x; };
  auto isThumb = [&](int x, int y) {
    const int grey = ShownGrey(x, y);
    return grey >= 0x60 && grey < 0xC0;
  };
  auto isTrack = [&](int x, int y) { return ShownGrey(x, y) > 0xE0; };
  EXPECT_TRUE(isThumb(212, 33));
  EXPECT_TRUE(isTrack(212, 110));
  EXPECT_TRUE(isThumb(30, 132));  // the horizontal thumb, at the left
  EXPECT_TRUE(isTrack(200, 132));
  EXPECT_EQ(Shown(100, 60, 1, 1).at(0), 0x3366aau);  // the document

  auto settles = [&](const std::function<bool()>& done) {
    return NimbalTest::WaitUntil([&] {
      presenter->ProcessEvents();
      return done();
    });
  };
  // The thumb dragged down 40 pixels scrolls 40 / 79 of the overflow.
  NimbalTest::XMovePointerTo(dpy, xwindow, 212, 33);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  NimbalTest::XMovePointerTo(dpy, xwindow, 212, 53);
  NimbalTest::XMovePointerTo(dpy, xwindow, 212, 73);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
  EXPECT_TRUE(settles([&] { return std::abs(top() - 40.0 / 79 * 495) < 1; })) << top();
  EXPECT_TRUE(isThumb(212, 73));
  EXPECT_TRUE(isTrack(212, 33));

  // A press in the track below the thumb: a page (the clip view's 105 less a
  // line of 10); the wheel over the bar: three lines a notch.
  double before = top();
  NimbalTest::XClickAt(dpy, xwindow, 212, 110);
  EXPECT_TRUE(settles([&] { return std::abs(top() - (before + 95)) < 0.5; })) << top();
  before = top();
  NimbalTest::XClickAt(dpy, xwindow, 212, 110, 5);
  EXPECT_TRUE(settles([&] { return std::abs(top() - (before + 30)) < 0.5; })) << top();

  // With Shift, the wheel scrolls sideways.
  const ::KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
  NimbalTest::XClickAt(dpy, xwindow, 100, 132, 5);
  XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
  XFlush(dpy);
  EXPECT_TRUE(settles([&] { return left() == 30; })) << left();

  // A document that fits leaves no bar, and shows from its start.
  SetFrameSize(document, MakeSize(200, 120));
  EXPECT_EQ(Shown(212, 33, 1, 1).at(0), 0x3366aau);
  EXPECT_EQ(Shown(100, 132, 1, 1).at(0), 0x3366aau);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(left(), 0);
}

// Each control enabled in a row at the top, disabled in a row below: every
// part of a disabled one is lighter, none of it white.
TEST_F(X11Controls, DisabledControlsAreDrawnGreyedAndACheckBoxShowsATick) {
  CView* parent = Parent(false);
  struct SControl {
    const char* name;
    int x, width, height;
  } controls[] = {{"push button", 20, 60, 25}, {"on/off button, on", 90, 60, 25}, {"check box, on", 160, 18, 18},
                  {"text field", 190, 40, 20}, {"drop-down list", 240, 72, 22}};
  for (int row = 0; row < 2; ++row) {
    const int top = 20 + 40 * row;
    CView* made[5];
    for (int i = 0; i < 5; ++i) {
      CClass* cls = i < 3 ? ButtonClass() : i == 3 ? TextFieldClass() : PopUpButtonClass();
      made[i] = Keep(CreateView(cls, MakeRect(0, 0, 0, 0)));
    }
    SetButtonTitle(AsButton(made[0]), "Learn");
    SetButtonTitle(AsButton(made[1]), "Learn");
    SetButtonType(AsButton(made[1]), kPushOnPushOffButton);
    SetState(AsButton(made[1]), kOnState);
    SetButtonType(AsButton(made[2]), kSwitchButton);
    SetState(AsButton(made[2]), kOnState);
    SetStringValue(AsTextField(made[3]), "42");
    AddPopUpItemWithTitle(AsPopUpButton(made[4]), "Linear");
    for (int i = 0; i < 5; ++i) {
      Place(parent, made[i], controls[i].x, top, controls[i].width, controls[i].height);
      SetEnabled(made[i], row == 0);
    }
  }
  for (const SControl& c : controls) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(DarkestGrey(Shown(c.x, 20, c.width, c.height)), 0x60);
    const int disabled = DarkestGrey(Shown(c.x, 60, c.width, c.height));
    EXPECT_GE(disabled, 0x78);
    EXPECT_LT(disabled, 0xD0);
  }
  // The check box's 12-pixel box from (161, 23): a tick from its lower left
  // to its upper right (lighter while disabled), the box's upper left clear.
  struct STick {
    int top, darkestAtMost;
  };
  for (const STick& tick : {STick{20, 0x60}, STick{60, 0xC0}}) {
    EXPECT_GT(ShownGrey(165, tick.top + 7), 0xD0) << tick.top;
    EXPECT_LT(DarkestGrey(Shown(168, tick.top + 7, 3, 3)), tick.darkestAtMost) << tick.top;
  }
}

}  // namespace
