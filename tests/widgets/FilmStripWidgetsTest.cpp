/*
 * Checks how film-strip images follow a parameter: a meter shows the frame nearest to the
 * position, and a knob also turns drags, wheel notches, keys and clicks into captured changes.
 * SMeter and SKnob each join a bound widget, its strips and a host window; the tests then drive
 * the parameter or the host's mouse and keyboard. Results are read from the drawer's frame index,
 * from a host pixel and from the parameter's recorded entries. Images and their count are set
 * before UpdateSize, because the widget's size is that of one frame, the strip's height divided by
 * the count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamMeter.h"
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysFineEditDialog.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/Window.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/TestImages.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using NimbalTest::CEventRecorder;
using NimbalTest::CRecordingParam;
using NimbalTest::CWidgetHost;
using NimbalTest::STestImage;
namespace Native = Platform::Native;

namespace {

// Solid colours, so that one pixel tells which strip was drawn whatever the frame.
const uint32_t kDisabledColour = 0x808080, kPushedColour = 0x20E0E0;

// A meter of 11 frames of 20 x 20 stacked (a 220 pixel strip) at (10, 10),
// with a grey strip for the disabled state.
struct SMeter {
  SMeter() : widget(param) {
    widget.GetMeterGraphics().SetImagesCount(11);
    // State 1 is the enabled look and state 0 the disabled one; both strips are 220 pixels high,
    // so 11 images give frames of 20.
    widget.GetMeterGraphics().SetStateAlphaImage(1, strip.Image(), nullptr, 255);
    widget.GetMeterGraphics().SetStateAlphaImage(0, disabled.Image(), nullptr, 255);
    widget.GetMeterGraphics().UpdateSize();
    host.Add(widget, C2DPoint(10, 10));
  }
  // The widget leaves the host first. Being declared last, it is then destroyed before the host,
  // the strips and the parameter it uses.
  ~SMeter() { host.Remove(widget); }
  CRecordingParam param{2, 0, 1, 0, "Level"};
  STestImage strip = NimbalTest::FilmStrip(11, C2DPoint(20, 20), true);
  STestImage disabled = NimbalTest::SolidFrame(C2DPoint(20, 220), NimbalTest::Opaque(kDisabledColour));
  CWidgetHost host{C2DPoint(100, 60)};
  CGUIImageParamMeter widget;
};

TEST(ImageParamMeter, ShowsTheFrameNearestToThePosition) {
  SMeter m;
  EXPECT_EQ(m.widget.GetSize(), C2DPoint(20, 20));  // one frame
  // The position is scaled by the last index, 10: 0.04 gives 0.4 and frame 0, 0.06 gives 0.6 and
  // frame 1. The last case checks the way back from the top frame to the first.
  const struct {
    float value;
    int frame;
  } cases[] = {{0.04f, 0}, {0.06f, 1}, {0.5f, 5}, {1.0f, 10}, {0.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    m.param.SetValue(c.value);
    EXPECT_EQ(m.widget.GetMeterGraphics().GetDrawer().GetFrameIndex(), c.frame);
    EXPECT_EQ(m.host.PixelAt(15, 15), NimbalTest::FrameColor(c.frame));
  }
}

TEST(ImageParamMeter, ADisabledMeterShowsTheDisabledStripAtTheSameFrame) {
  SMeter m;
  m.param.SetValue(0.7f);
  m.widget.SetEnabled(false);
  EXPECT_EQ(m.host.PixelAt(15, 15), kDisabledColour);
  // The grey strip looks the same in every frame, so the pixel cannot show the frame and the
  // drawer is asked: 0.7 of 10 is 7.
  EXPECT_EQ(m.widget.GetMeterGraphics().GetDrawer().GetFrameIndex(), 7);
  m.widget.SetEnabled(true);
  EXPECT_EQ(m.host.PixelAt(15, 15), NimbalTest::FrameColor(7));
}

TEST(ImageParamMeter, RedrawsOnlyWhenTheFrameMoves) {
  SMeter m;
  CEventRecorder redraws;
  auto& listener = redraws.ArgListener<const C2DRectangle&>("redraw");
  m.widget.GetGraphics().GetRedrawEvent().Connect(listener);
  // 0.31 gives 3.1 and 0.29 gives 2.9, both nearest to 3, so only the step from frame 0 to 3 asks
  // for a redraw.
  m.param.SetValue(0.31f);  // frame 3
  m.param.SetValue(0.29f);  // still frame 3
  EXPECT_EQ(redraws.Count("redraw"), 1) << redraws.Log();
  // The recorder is destroyed before the meter, so its listener must be taken off while both
  // exist.
  m.widget.GetGraphics().GetRedrawEvent().Disconnect(&listener);
}

TEST(ImageParamMeter, ClicksGoThroughTheMeterToTheWidgetBelow) {
  int runs = 0;
  Nimbal::DataModel::Objects::CAction action(new NimbalTest::CFunctionCommand([&runs] { ++runs; }));
  CGUIInvisibleActionButton below(action);
  below.SetSize(C2DPoint(40, 40));
  SMeter m;
  // SMeter has already added the meter. It is taken out and added again after the button, since a
  // later widget lies above an earlier one.
  m.host.Remove(m.widget);
  m.host.Add(below, C2DPoint(0, 0));
  m.host.Add(m.widget, C2DPoint(10, 10));  // above the button
  m.host.Click(C2DPoint(15, 15));
  EXPECT_EQ(runs, 1);
  // SMeter's destructor removes only the meter, and the button outlives the host, so the button is
  // taken out here.
  m.host.Remove(below);
}

TEST(ImageParamMeter, AnImagesCountBelowOneCountsAsOne) {
  for (const int count : {0, -5}) {
    SCOPED_TRACE(count);
    SMeter m;
    m.widget.GetMeterGraphics().SetImagesCount(count);
    m.widget.GetMeterGraphics().UpdateSize();
    // The top position picks the last frame, which is frame 0 when the count is held at 1.
    m.param.SetValue(1.0f);
    EXPECT_EQ(m.widget.GetMeterGraphics().GetImagesCount(), 1);
    EXPECT_EQ(m.widget.GetMeterGraphics().GetDrawer().GetFrameIndex(), 0);
    EXPECT_EQ(m.widget.GetSize(), C2DPoint(20, 220));  // the whole strip is one frame
  }
}

// A knob of frames frames of 20 x 20 at (10, 70) of a 100 x 100 host, with a
// plain pushed strip; 'on' lies on it.
struct SKnob {
  explicit SKnob(CRecordingParam& param, int frames) : widget(param), strip(NimbalTest::FilmStrip(frames, C2DPoint(20, 20), true)) {
    CParamKnobGraphics& g = widget.GetKnobGraphics();
    g.SetImagesCount(frames);
    g.SetStateAlphaImage(PushableWidget::eStateNormal, strip.Image(), nullptr, 255);
    // Hover and focus share the normal strip, so a pointer or focus on the knob does not change
    // the pixel under test.
    for (const int s : {PushableWidget::eStateHover, PushableWidget::eStateFocus})
      g.SetStateAlphaImage(s, strip.Image(), nullptr, 255);
    g.SetStateAlphaImage(PushableWidget::eStatePushed, pushed.Image(), nullptr, 255);
    g.UpdateSize();
    host.Add(widget, C2DPoint(10, 70));
    // Drops whatever connecting the widget recorded, so that a test's log starts with its own
    // actions.
    param.Clear();
  }
  // The widget is declared first and so destroyed after the host; it has to leave while the host
  // still exists.
  ~SKnob() { host.Remove(widget); }
  CGUIImageParamKnob widget;
  STestImage strip;
  // At 2000 pixels this is taller than the longest strip used here, 64 frames of 20 or 1280
  // pixels, so a frame taken from it at the same offset is still inside the image.
  STestImage pushed = NimbalTest::SolidFrame(C2DPoint(20, 2000), NimbalTest::Opaque(kPushedColour));
  CWidgetHost host{C2DPoint(100, 100)};
  const C2DPoint on{15, 75};
};

TEST(ImageParamKnob, TheFrameFollowsThePositionAndThePushedStripTheButton) {
  CRecordingParam amount(2, 0, 1, 0, "Amount");
  SKnob k(amount, 64);
  amount.SetValue(0.5f);
  EXPECT_EQ(k.widget.GetKnobGraphics().GetDrawer().GetFrameIndex(), 32);  // 31.5 + 0.5
  EXPECT_EQ(k.host.PixelAt(15, 75), NimbalTest::FrameColor(32));
  // A press and release without movement swaps the strip only; the value stays, so frame 32 comes
  // back.
  k.host.LeftDown(k.on);
  EXPECT_EQ(k.host.PixelAt(15, 75), kPushedColour);
  k.host.LeftUp(k.on);
  EXPECT_EQ(k.host.PixelAt(15, 75), NimbalTest::FrameColor(32));
}

TEST(ImageParamKnob, TwoImagesMakeTwoPositions) {
  CRecordingParam amount(2, 0, 1, 0, "Amount");
  SKnob k(amount, 2);
  k.host.Drag(k.on, C2DPoint(15, 65));  // 10 px up of 60: snaps to the nearer end
  EXPECT_EQ(amount.GetValue(), 0.0f);
  // Both drags start from position 0. 10 of 60 pixels is about 0.17 and falls back to 0; 35 of 60
  // is about 0.58 and snaps to 1.
  k.host.Drag(k.on, C2DPoint(15, 40));  // 35 px up
  EXPECT_EQ(amount.GetValue(), 1.0f);
  EXPECT_EQ(k.widget.GetKnobGraphics().GetDrawer().GetFrameIndex(), 1);
}

TEST(ImageParamKnob, DragsAreContinuousOverThePixelRangeAndFineWithShift) {
  const struct {
    const char* name;
    unsigned modifiers;
    float position;
  } cases[] = {{"coarse: 60 px is the whole range", CWidgetHost::kNone, 1.0f},
               {"fine: a tenth", CWidgetHost::kShift, 0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingParam amount(2, 0, 1, 0, "Amount");
    SKnob k(amount, 2);
    // With the two positions that two images give, the fine drag to 0.1 would snap back to 0.
    k.widget.GetParamControl().SetPositionsCount(-1);  // continuous, as a skin's positions_count gives
    k.host.Drag(k.on, C2DPoint(15, 15), c.modifiers);
    EXPECT_NEAR(amount.GetValue(), c.position, 1e-5);
    EXPECT_EQ(amount.Count("begin"), 1);
    EXPECT_EQ(amount.Entries().back(), "end");
  }
}

TEST(ImageParamKnob, WheelNotchesMoveOnePositionOrAFinePosition) {
  // Five images give five positions, a step of 1/4 = 0.25. Shift divides each step by ten, (5 - 1)
  // * 10 + 1 = 41 positions, a step of 1/40 = 0.025.
  const struct {
    const char* name;
    unsigned modifiers;
    float step;
  } cases[] = {{"5 positions", CWidgetHost::kNone, 0.25f}, {"Shift: 41 positions", CWidgetHost::kShift, 0.025f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingParam amount(2, 0, 1, 0, "Amount");
    SKnob k(amount, 5);
    k.host.Move(k.on);
    amount.Clear();
    k.host.Wheel(k.on, 1, c.modifiers);
    EXPECT_NEAR(k.widget.GetParamControl().GetPosition(), c.step, 1e-5);
    EXPECT_EQ(amount.Entries().front(), "begin");
    EXPECT_EQ(amount.Entries().back(), "end");
    // Fine mode lasts for the notch only: afterwards the control has its five positions again.
    EXPECT_FALSE(k.widget.GetParamControl().IsFineMode());
    EXPECT_EQ(k.widget.GetParamControl().GetPositionsCount(), 5);
  }
}

TEST(ImageParamKnob, OneImageShowsFrameZeroAndNeverStepsToNaN) {
  // A step of 1 / (count - 1) would divide by zero for a single position, so the wheel and the key
  // must both leave a finite value.
  for (const int count : {1, 0, -3}) {
    SCOPED_TRACE(count);
    CRecordingParam amount(2, 0, 1, 0.5f, "Amount");
    SKnob k(amount, 1);
    k.widget.GetKnobGraphics().SetImagesCount(count);
    EXPECT_EQ(k.widget.GetKnobGraphics().GetImagesCount(), 1);
    k.host.Move(k.on);
    k.host.Wheel(k.on, 1);
    k.host.KeyCodeDown(Nimbal::GUI::kKeyUp);
    k.host.KeyCodeUp(Nimbal::GUI::kKeyUp);
    EXPECT_TRUE(std::isfinite(amount.GetValue()));
    EXPECT_EQ(k.widget.GetKnobGraphics().GetDrawer().GetFrameIndex(), 0);
  }
}

TEST(ImageParamKnob, AltClickAndTheRightButtonResetInTheirOwnCaptures) {
  CRecordingParam gain(2, -24, 24, 0, "Gain", "dB");
  SKnob k(gain, 2);
  // Moves the value off its default of 0 so that the reset is a real change, then clears the log
  // of this setup.
  gain.SetValue(24);
  gain.Clear();
  k.host.LeftDown(k.on, CWidgetHost::kAlt);
  // Alt-click does the whole reset, with its capture, on the press.
  EXPECT_EQ(gain.Log(), "begin set(0) changed end");
  EXPECT_NE(k.widget.GetPushableState().GetValue(), PushableWidget::eStatePushed);  // no drag started
  k.host.LeftUp(k.on, CWidgetHost::kAlt);
  EXPECT_EQ(gain.Log(), "begin set(0) changed end");  // the release changes nothing
  gain.SetValue(24);
  gain.Clear();
  k.host.RightDown(k.on);
  // The right button resets on the press too, but holds its capture open until the release.
  EXPECT_EQ(gain.Log(), "begin set(0) changed");
  k.host.RightUp(k.on);
  EXPECT_EQ(gain.Log(), "begin set(0) changed end");
}

TEST(ImageParamKnob, TheEKeyOpensOneFineEditDialogAtTheKnob) {
  CRecordingParam amount(2, 0, 1, 0, "Amount");
  SKnob k(amount, 2);
  k.host.Click(k.on);  // the focus
  const size_t windows = Native::OrderedWindows().size();
  k.host.Key("e");
  CGUISysParamFineEditDialog* first = k.widget.GetKeyboardControl().GetFineEditDialog();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Native::OrderedWindows().size(), windows + 1);
  k.host.Click(k.on);  // the dialog took the focus; the knob takes it back
  k.host.Key("E");
  EXPECT_NE(k.widget.GetKeyboardControl().GetFineEditDialog(), nullptr);
  // The count is measured against the one taken before the first key, so a second dialog left
  // beside the first would give windows + 2.
  EXPECT_EQ(Native::OrderedWindows().size(), windows + 1);
}

}  // namespace
