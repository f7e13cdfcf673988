/*
 * Checks two pads that turn pointer, wheel and key input into parameter writes: one maps the
 * pointer's place to x and y, the other moves x, y and z by relative steps. The fixtures tie
 * recording parameters, a host and a pad together, and events go through the host or straight to a
 * mouse control. In the logs begin and end bracket a capture, set is a write, and changed follows
 * a set that altered the value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Nimbal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"
#include "Nimbal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/Window.h"
#include "gui/LightWidgetFixture.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using NimbalTest::CFakeMouseEvent;
using NimbalTest::CRecordingParam;
using NimbalTest::CWidgetHost;
namespace Native = Platform::Native;
namespace GUI = Nimbal::GUI;

namespace {

// An XY pad of size at kAt of its own host.
struct SXYPad {
  // The logs are cleared after the pad is in the host, so writes made during setup don't show up
  // in a test's expectations.
  explicit SXYPad(C2DPoint size) : pad(x, y) {
    pad.SetSize(size);
    host.Add(pad, kAt);
    x.Clear();
    y.Clear();
  }
  ~SXYPad() { host.Remove(pad); }
  // Declaration order matters: the pad is constructed from x and y, so they come before it, and
  // members are destroyed in reverse, which lets the pad go before its host and parameters.
  CRecordingParam x{2, 0, 1, 0.5f, "X"}, y{2, 0, 1, 0.5f, "Y"};
  CWidgetHost host{C2DPoint(120, 60)};
  CGUIParamMouseCoordinates pad;
  static constexpr C2DPoint kAt{10, 5};
};
// Before C++17 a static constexpr member needs this definition outside the class once it is bound
// to a reference.
constexpr C2DPoint SXYPad::kAt;

// The pad's own mouse control, fed directly: the corners and the edges
// are what the table is about.
TEST(XYParamPad, ThePointerGoesIntoXLeftToRightAndYBottomToTop) {
  const struct {
    C2DPoint size, at;
    const char *x, *y;
  } cases[] = {
      {{100, 50}, {0, 0}, "set(0) changed", "set(1) changed"},
      {{100, 50}, {99, 49}, "set(1) changed", "set(0) changed"},
      {{100, 50}, {100, 10}, "", ""},  // outside: nothing
      {{100, 50}, {-1, 10}, "", ""},
      {{100, 50}, {10, 50}, "", ""},
      {{1, 50}, {0, 49}, "", "set(0) changed"},   // one pixel wide: only y
      {{100, 1}, {99, 0}, "set(1) changed", ""},  // one pixel high: only x
  };
  // Both axes divide by the size minus one: x is 99 / 99 = 1 at the right edge and y is 1 - 49 /
  // 49 = 0 at the bottom. A side of one pixel would divide by zero, so that axis is left
  // unwritten.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << " at " << c.at.x << ", " << c.at.y);
    SXYPad p(c.size);
    CFakeMouseEvent e(c.at.x, c.at.y);
    p.pad.GetDefaultMouseTarget().OnMouseMove(e);
    EXPECT_EQ(p.x.Log(), c.x);
    EXPECT_EQ(p.y.Log(), c.y);
  }
}

TEST(XYParamPad, MovingThePointerOverThePadNeedsNoButtonAndNoCapture) {
  SXYPad p(C2DPoint(101, 51));
  p.host.Move(C2DPoint(SXYPad::kAt.x + 25, SXYPad::kAt.y + 25));
  p.host.Move(C2DPoint(SXYPad::kAt.x + 50, SXYPad::kAt.y + 10));
  EXPECT_EQ(p.x.Log(), "set(0.25) changed set(0.5) changed");
  // On 101 x 51 pixels y is 1 - 25 / 50 = 0.5 and then 1 - 10 / 50 = 0.8; the first equals the
  // starting value, so it logs a set without changed.
  EXPECT_EQ(p.y.Log(), "set(0.5) set(0.8) changed");
  p.x.Clear();
  p.host.Drag(C2DPoint(SXYPad::kAt.x + 50, SXYPad::kAt.y + 10), C2DPoint(SXYPad::kAt.x + 75, SXYPad::kAt.y + 10));
  EXPECT_EQ(p.x.Log(), "");  // presses and drags are only passed on
}

// A 100 x 100 scratch pad at (0, 0) of its own host; logs cleared.
struct SScratchPad {
  SScratchPad() : pad(x, y, z) {
    pad.SetSize(C2DPoint(100, 100));
    host.Add(pad);
    host.Move(kOn);  // the focus comes with the pointer
    Clear();
  }
  ~SScratchPad() { host.Remove(pad); }
  void Clear() {
    for (CRecordingParam* p : {&x, &y, &z}) p->Clear();
  }
  static constexpr C2DPoint kOn{50, 50};
  CRecordingParam x{2, 0, 1, 0.2f, "X"}, y{2, 0, 1, 0.2f, "Y"}, z{2, 0, 1, 0.2f, "Z"};
  CWidgetHost host{C2DPoint(120, 120)};
  CParamScratchPad pad;
};
constexpr C2DPoint SScratchPad::kOn;

TEST(ParamScratchPad, DragsMoveXAndYByTheDistanceOverTheRangeAndFineWithShift) {
  const struct {
    const char* name;
    unsigned modifiers;
    float dx, dy;
  } cases[] = {{"coarse", CWidgetHost::kNone, 0.5f, 0.25f}, {"fine", CWidgetHost::kShift, 0.05f, 0.025f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SScratchPad s;
    // With a range of 40 pixels x moves by 20 / 40 = 0.5 and y by 10 / 40 = 0.25; Shift divides
    // both by 10.
    s.host.Drag(SScratchPad::kOn, C2DPoint(70, 40), c.modifiers);  // 20 right, 10 up
    EXPECT_NEAR(s.x.GetValue(), 0.2f + c.dx, 1e-5);
    EXPECT_NEAR(s.y.GetValue(), 0.2f + c.dy, 1e-5);
    EXPECT_EQ(s.x.Entries().front(), "begin");
    EXPECT_EQ(s.x.Entries().back(), "end");
    EXPECT_EQ(s.z.Log(), "");  // a drag leaves z alone
  }
}

TEST(ParamScratchPad, ShiftPressedInTheMiddleOfADragMakesNoJump) {
  SScratchPad s;
  s.host.LeftDown(SScratchPad::kOn);
  s.host.DragTo(C2DPoint(60, 50));
  EXPECT_NEAR(s.x.GetValue(), 0.45f, 1e-5);
  // Same point with Shift added: scaling the whole 10 pixels as fine would drop x from 0.45 to
  // 0.225.
  s.host.DragTo(C2DPoint(60, 50), CWidgetHost::kShift);
  EXPECT_NEAR(s.x.GetValue(), 0.45f, 1e-5);
  s.host.DragTo(C2DPoint(80, 50), CWidgetHost::kShift);
  EXPECT_NEAR(s.x.GetValue(), 0.5f, 1e-5);  // 20 px / 40 / 10 more
  // Scaling the whole 30 pixels as coarse here would jump x to 0.95.
  s.host.DragTo(C2DPoint(80, 50));
  EXPECT_NEAR(s.x.GetValue(), 0.5f, 1e-5);  // and none when Shift goes
  s.host.LeftUp(C2DPoint(80, 50));
}

TEST(ParamScratchPad, PixelRangesOfZeroFreezeAndNegativeOnesAreNotGiven) {
  const struct {
    int range, kept;
    float x;
  } cases[] = {{25, 25, 0.2f + 0.4f}, {0, 0, 0.2f}, {-1, 40, 0.45f}, {-20, 40, 0.45f}};
  // A 10-pixel drag over a range of 25 adds 0.4; over 0 it adds nothing instead of dividing by
  // zero; a negative range is refused and the earlier 40 stays, adding 0.25.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    SScratchPad s;
    s.pad.SetXPixelRange(c.range);
    EXPECT_EQ(s.pad.GetXPixelRange(), c.kept);
    // The keyboard control has to report the same range, so that arrow steps and drags stay on one
    // scale.
    EXPECT_EQ(s.pad.GetKeyboardControl().GetXPixelRange(), float(c.kept));
    s.host.Drag(SScratchPad::kOn, C2DPoint(60, 50));
    EXPECT_NEAR(s.x.GetValue(), c.x, 1e-5);
  }
}

TEST(ParamScratchPad, TheWheelStepsZByAPositionOrByTheRange) {
  const struct {
    const char* name;
    int positions;
    bool reversed;
    unsigned modifiers;
    float position;
  } cases[] = {
      {"5 positions: a quarter", 5, false, CWidgetHost::kNone, 0.5f},
      {"continuous: 1 / 40", -1, false, CWidgetHost::kNone, 0.275f},
      {"continuous, fine: 1 / 400", -1, false, CWidgetHost::kShift, 0.2525f},
      {"one position: no step, no NaN", 1, false, CWidgetHost::kNone, 0.0f},
  };
  // With n positions one notch is 1 / (n - 1), so five give 0.25 + 0.25 = 0.5. One position would
  // make that a division by zero, and the result has to stay finite.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SScratchPad s;
    s.pad.GetZControl().SetPositionsCount(c.positions);
    s.z.SetValue(0.25f);
    s.z.Clear();
    s.host.Wheel(SScratchPad::kOn, 1, c.modifiers);
    EXPECT_TRUE(std::isfinite(s.pad.GetZControl().GetPosition()));
    EXPECT_NEAR(s.pad.GetZControl().GetPosition(), c.position, 1e-5);
    EXPECT_EQ(s.z.Entries().front(), "begin");
    EXPECT_EQ(s.z.Entries().back(), "end");
    // Fine mode taken from Shift must not outlast the notch and leak into later input.
    EXPECT_FALSE(s.pad.GetZControl().IsFineMode());
  }
}

TEST(ParamScratchPad, PlusRaisesZInValueEvenWhenReversed) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    SScratchPad s;
    s.pad.GetZControl().SetPositionsCount(5);
    s.pad.GetZControl().SetReverse(reversed);
    // 0.5 is the same position in both directions; raising the value by a quarter then means
    // position 0.75, or 1 - 0.75 = 0.25 when reversed.
    s.z.SetValue(0.5f);
    s.host.Key("+");
    EXPECT_NEAR(s.z.GetValue(), 0.75f, 1e-5);
    EXPECT_NEAR(s.pad.GetZControl().GetPosition(), reversed ? 0.25f : 0.75f, 1e-5);
    EXPECT_EQ(s.z.Entries().back(), "end");
  }
}

TEST(ParamScratchPad, ArrowsAndPagesStepXAndYInPositions) {
  const struct {
    int key;
    float x, y;
  } cases[] = {{GUI::kKeyRight, 0.225f, 0.2f},  {GUI::kKeyLeft, 0.175f, 0.2f},
               {GUI::kKeyUp, 0.2f, 0.225f},     {GUI::kKeyDown, 0.2f, 0.175f},
               {GUI::kKeyPageUp, 0.2f, 0.325f}, {GUI::kKeyPageDown, 0.2f, 0.075f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    SScratchPad s;
    s.pad.GetXControl().SetReverse(true);  // positions, not values: a reversed x moves the other way
    // Reversed, value 0.8 is position 0.2, the same start as y. An arrow moves by 1 / 40 = 0.025
    // and a page by five times that, 0.125.
    s.x.SetValue(0.8f);
    s.host.KeyCodeDown(c.key);
    s.host.KeyCodeUp(c.key);
    EXPECT_NEAR(s.pad.GetXControl().GetPosition(), c.x, 1e-5);
    EXPECT_NEAR(s.y.GetValue(), c.y, 1e-5);
  }
}

TEST(ParamScratchPad, AltClickResetsInACaptureAndTheDKeyWithout) {
  SScratchPad s;
  for (CRecordingParam* p : {&s.x, &s.y, &s.z}) p->SetValue(0.9f);
  s.Clear();
  s.host.Click(SScratchPad::kOn, CWidgetHost::kAlt);
  // 0.2 is the default given at construction, so the value written shows a reset and not a drag
  // step.
  for (CRecordingParam* p : {&s.x, &s.y, &s.z}) EXPECT_EQ(p->Log(), "begin set(0.2) changed end");
  for (CRecordingParam* p : {&s.x, &s.y, &s.z}) p->SetValue(0.9f);
  s.Clear();
  s.host.Key("d");
  for (CRecordingParam* p : {&s.x, &s.y, &s.z}) EXPECT_EQ(p->Log(), "set(0.2) changed");
}

TEST(ParamScratchPad, TheRightButtonResetsAllThreeUntilItsRelease) {
  SScratchPad s;
  for (CRecordingParam* p : {&s.x, &s.y, &s.z}) p->SetValue(0.9f);
  s.Clear();
  s.host.RightDown(SScratchPad::kOn);
  for (CRecordingParam* p : {&s.x, &s.y, &s.z}) EXPECT_EQ(p->Log(), "begin set(0.2) changed");
  s.host.RightUp(SScratchPad::kOn);
  for (CRecordingParam* p : {&s.x, &s.y, &s.z}) EXPECT_EQ(p->Entries().back(), "end");
}

TEST(ParamScratchPad, WithoutAZAxisNeitherDoubleClickNorEOpensTheFineEditDialog) {
  SScratchPad s;
  s.pad.EnableZAxis(false);
  const size_t windows = Native::OrderedWindows().size();
  s.host.DoubleClick(SScratchPad::kOn);
  s.host.Key("e");
  EXPECT_EQ(Native::OrderedWindows().size(), windows);
  // The mouse and keyboard controls each have a dialog pointer of their own, so both have to stay
  // null.
  EXPECT_EQ(s.pad.GetMouseControl().GetFineEditDialog(), nullptr);
  EXPECT_EQ(s.pad.GetKeyboardControl().GetFineEditDialog(), nullptr);
  s.pad.EnableZAxis(true);
  s.host.Key("e");
  EXPECT_NE(s.pad.GetKeyboardControl().GetFineEditDialog(), nullptr);
  EXPECT_EQ(Native::OrderedWindows().size(), windows + 1);
}

}  // namespace
