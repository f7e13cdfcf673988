/*
 * Exercises a text control that shows a parameter's value and changes it by drag, wheel, key and
 * reset clicks. The fixture places the control over a parameter owned by the test; input reaches
 * it through the host's window, and the tests read back the position, the parameter's log, the
 * drawn text and the text colour. Position runs from 0 to 1 over the parameter's range, so the
 * same step checks serve continuous and whole-number parameters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Nimbal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "support/RecordingSurface.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/TestFont.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Graphics::CRGBColor;
using NimbalTest::CRecordingParam;
using NimbalTest::CWidgetHost;

namespace {

const CRGBColor kWhite(255, 255, 255), kRed(255, 0, 0), kGreen(0, 255, 0);

// A text control at (20, 150) of a 200 x 200 host: its text is "0.00 " or
// wider, so (25, 155) lies on it.
struct STextControl {
  // The widget works on the caller's parameter, so a test declares it before this fixture; the
  // final Clear drops what setup logged.
  explicit STextControl(CRecordingParam& param) : widget(param, true) {
    widget.GetTextControlGraphics().GetTextDrawer().SetFont(NimbalTest::TestFont(16));
    host.Add(widget, C2DPoint(20, 150));
    param.Clear();
  }
  CWidgetHost host{C2DPoint(200, 200)};
  CGUIParamTextControl widget;
  const C2DPoint on{25, 155};
};

TEST(ParamTextControl, DragsMapPixelsToPositionsOverThePixelRange) {
  const struct {
    const char* name;
    bool horizontal;
    int range;
    C2DPoint to;
    unsigned modifiers;
    float position;
  } cases[] = {
      {"right 50 of 100", true, 100, C2DPoint(75, 155), CWidgetHost::kNone, 0.5f},
      {"up 30 of 60", false, 60, C2DPoint(25, 125), CWidgetHost::kNone, 0.5f},
      {"up 30 of 60, fine", false, 60, C2DPoint(25, 125), CWidgetHost::kShift, 0.05f},
      {"right on a vertical control", false, 60, C2DPoint(85, 155), CWidgetHost::kNone, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingParam amount(2, 0, 1, 0, "Amount");
    STextControl t(amount);
    t.widget.SetHorizontalDrag(c.horizontal);
    t.widget.SetPixelRange(c.range);
    // Upwards raises a vertical control: 155 to 125 is 30 pixels, 30 / 60 = 0.5, and a tenth of
    // that with Shift.
    t.host.Drag(t.on, c.to, c.modifiers);
    EXPECT_NEAR(t.widget.GetParamControl().GetPosition(), c.position, 1e-6);
    EXPECT_EQ(amount.Entries().front(), "begin");
    EXPECT_EQ(amount.Entries().back(), "end");
    EXPECT_EQ(amount.Count("begin"), 1);
  }
}

TEST(ParamTextControl, ShiftDuringADragReanchorsSoOnlyLaterPixelsAreFine) {
  CRecordingParam amount(2, 0, 1, 0, "Amount");
  STextControl t(amount);
  t.host.LeftDown(t.on);
  EXPECT_EQ(t.widget.GetPushableState().GetValue(), PushableWidget::eStatePushed);
  // The injected points count y from the bottom of the 200-pixel window, so 199 - y converts the
  // host's top-down coordinates: 125 becomes 74.
  Platform::Native::InjectMouseDragged(t.host.Window(), 0, Platform::Native::MakePoint(25, 199 - 125));
  Platform::Native::InjectMouseDragged(t.host.Window(), 0, Platform::Native::MakePoint(25, 199 - 95),
                                       Platform::Native::kShiftKeyMask);
  // 30 / 60 = 0.5, then 30 / 60 / 10 = 0.05. Scaling the full 60 pixels as fine would leave 0.1.
  EXPECT_NEAR(amount.GetValue(), 0.55f, 1e-6);  // 30 px coarse, then 30 px fine
  t.host.LeftUp(C2DPoint(25, 95));
  EXPECT_NE(t.widget.GetPushableState().GetValue(), PushableWidget::eStatePushed);
  EXPECT_EQ(amount.Count("begin"), 1);
  EXPECT_EQ(amount.Count("end"), 1);
}

TEST(ParamTextControl, WheelAndKeysStepByPositionsOrByThePixelRange) {
  const struct {
    const char* name;
    int type;
    float max;
    float step;  // in position
  } cases[] = {{"continuous, range 60", 2, 1.0f, 1.0f / 60.0f}, {"five positions", 1, 4.0f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingParam param(c.type, 0, c.max, 0, "P");
    STextControl t(param);
    t.host.Move(t.on);  // the wheel goes to the focus, which follows the pointer here
    param.Clear();
    t.host.Wheel(t.on, 1);
    // Taking front() or back() of an empty container is undefined, so the test stops here if
    // nothing was logged.
    ASSERT_FALSE(param.Entries().empty());
    EXPECT_NEAR(t.widget.GetParamControl().GetPosition(), c.step, 1e-6);
    EXPECT_EQ(param.Entries().front(), "begin");
    EXPECT_EQ(param.Entries().back(), "end");

    // The click moves nothing, so it adds no step to the position checked next.
    t.host.Click(t.on);  // the press gives the focus
    param.Clear();
    t.host.KeyCodeDown(Nimbal::GUI::kKeyUp);
    t.host.KeyCodeUp(Nimbal::GUI::kKeyUp);
    EXPECT_NEAR(t.widget.GetParamControl().GetPosition(), 2 * c.step, 1e-6);
    EXPECT_EQ(param.Entries().front(), "begin");
    EXPECT_EQ(param.Entries().back(), "end");
    // A page is five steps, 2 + 5 = 7 in total: 7 / 60 in the continuous case, while 7 x 0.25 =
    // 1.75 is held at 1.
    t.host.KeyCodeDown(Nimbal::GUI::kKeyPageUp);
    t.host.KeyCodeUp(Nimbal::GUI::kKeyPageUp);
    EXPECT_NEAR(t.widget.GetParamControl().GetPosition(), std::min(1.0f, 7 * c.step), 1e-6);  // page factor 5
    param.Clear();
    t.host.Key("d");  // reset without a capture
    EXPECT_EQ(param.Log(), "set(0) changed");
  }
}

TEST(ParamTextControl, ASinglePositionHasNoStepForTheWheelOrTheKeys) {
  // With minimum and maximum equal, both the value-to-position mapping and 1 / (positions - 1)
  // would divide by zero.
  CRecordingParam only(1, 3, 3, 3, "Only");  // an integer range of one value
  STextControl t(only);
  t.host.Move(t.on);
  t.host.Wheel(t.on, 1);
  t.host.KeyCodeDown(Nimbal::GUI::kKeyUp);
  t.host.KeyCodeUp(Nimbal::GUI::kKeyUp);
  EXPECT_EQ(only.GetValue(), 3.0f);
  EXPECT_EQ(only.Count("changed"), 0);
  EXPECT_TRUE(std::isfinite(t.widget.GetParamControl().GetPosition()));
}

TEST(ParamTextControl, AltClickAndTheRightButtonResetInsideOneCapture) {
  CRecordingParam gain(2, -24, 24, 0, "Gain", "dB");
  STextControl t(gain);
  gain.SetValue(6);
  gain.Clear();
  t.host.Click(t.on, CWidgetHost::kAlt);
  EXPECT_EQ(gain.Log(), "begin set(0) changed end");
  gain.SetValue(6);
  gain.Clear();
  t.host.RightDown(t.on);
  t.host.RightUp(t.on);
  EXPECT_EQ(gain.Log(), "begin set(0) changed end");
}

TEST(ParamTextControl, TextColourFollowsTheStateWithTheSkinDefaultsChained) {
  CRecordingParam amount(2, 0, 1, 0, "Amount");
  STextControl t(amount);
  CTextControlGraphics& graphics = t.widget.GetTextControlGraphics();
  // Bound to the drawer's colour itself so that later checks see it change; a getter returning a
  // copy would freeze the first colour here.
  const CRGBColor& shown = graphics.GetTextDrawer().GetTextColor();
  // A null entry borrows another state's colour; disabled falls back on normal's white.
  t.widget.SetStateTextColors(kWhite, nullptr, &kRed, nullptr, nullptr);
  EXPECT_EQ(graphics.GetStateTextColor(PushableWidget::eStateDisabled), kWhite);
  EXPECT_EQ(graphics.GetStateTextColor(PushableWidget::eStateFocus), kRed);  // focus takes hover's
  EXPECT_EQ(graphics.GetStateTextColor(PushableWidget::eStatePushed), kRed);  // pushed takes focus's
  EXPECT_EQ(shown, kWhite);

  t.widget.SetStateTextColor(PushableWidget::eStateHover, kGreen);  // not the current state
  EXPECT_EQ(shown, kWhite);
  t.host.Move(t.on);
  EXPECT_EQ(shown, kGreen);
  t.host.LeftDown(t.on);
  // The chain was resolved when the five colours were set, so pushed keeps red although hover has
  // since turned green.
  EXPECT_EQ(shown, kRed);
  t.host.LeftUp(t.on);
  EXPECT_EQ(shown, kGreen);
  t.widget.SetEnabled(false);
  // Disabled wins while the pointer is still over the control, so white replaces hover's green.
  EXPECT_EQ(shown, kWhite);
}

TEST(ParamTextControl, TextFollowsTheParameterAndTheWidgetItsText) {
  CRecordingParam gain(2, -24, 24, 0, "Gain", "dB");
  STextControl t(gain);
  // Taken before the change, since longer text widens the control.
  const int narrow = t.widget.GetSize().x;
  gain.SetValue(-12.5f);
  NimbalTest::CRecordingSurface surface;
  t.widget.GetGraphics().Draw(surface, nullptr);
  EXPECT_EQ(surface.LastText(), "-12.50 dB");
  EXPECT_GT(t.widget.GetSize().x, narrow);
}

}  // namespace
