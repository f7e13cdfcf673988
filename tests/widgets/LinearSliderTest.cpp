/*
 * Checks how linear meters and sliders turn a value into pixels and mouse input back into a value.
 * The track's length less its two margins is the travel; the value divides the track between a
 * selected and a plain image and places the thumb, while a drag is scaled by a pixel range that a
 * resize sets to the travel. STrackImages supplies the images; SMeter and SSlider add a host for
 * painting and input, and SThumbTrack just measures. Orientation, margins and thumb centre are set
 * before the images are loaded, because loading ends by fixing the natural size.
 */
#include <gtest/gtest.h>

#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "support/FunctionCommand.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/TestImages.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using NimbalTest::CRecordingParam;
using NimbalTest::CWidgetHost;
using NimbalTest::STestImage;

namespace {

// All four differ, so a single pixel tells which image was drawn there.
const uint32_t kPlain = 0x204060, kSelected = 0xE0A020, kThumb = 0x40F040, kDisabled = 0x808080;

STestImage Solid(C2DPoint size, uint32_t rgb) { return NimbalTest::SolidFrame(size, NimbalTest::Opaque(rgb)); }

// The images of a track and thumb, loaded into every state slot the way the
// skin builder does, then sized to the natural size.
struct STrackImages {
  STrackImages(C2DPoint track, C2DPoint thumb)
      : plain(Solid(track, kPlain)), selected(Solid(track, kSelected)), knob(Solid(thumb, kThumb)) {}
  // The plain images' slot count also bounds the selected and thumb slots. The track and thumb
  // take their sizes from the images before GetDefaultSize is asked, since the natural size is
  // built from both.
  void LoadInto(CParamLinearMeterGraphicsBase& g, bool withThumb) {
    for (int s = 0; s < g.GetTrack().GetPlainImages().GetCount(); ++s) {
      g.GetTrack().GetPlainImages().SetNormalImage(s, plain.Image(), nullptr);
      g.GetTrack().GetSelectedImages().SetNormalImage(s, selected.Image(), nullptr);
      if (withThumb) g.GetThumb().GetCatalog().SetAlphaImage(s, knob.Image(), nullptr, 255);
    }
    g.GetTrack().UpdateSize();
    g.GetThumb().UpdateSize();
    g.SetSize(g.GetDefaultSize());
  }
  STestImage plain, selected, knob;
};

// A linear meter without thumb at (0, 0) of its own host.
struct SMeter {
  // The zero thumb size merely fills the constructor's argument; LoadInto is told to leave the
  // thumb out.
  SMeter(C2DPoint track, bool horizontal, int before = 0, int after = 0) : images(track, C2DPoint(0, 0)), widget(param) {
    widget.GetMeterGraphics().GetTrack().SetHorizontal(horizontal);
    widget.GetMeterGraphics().GetTrack().SetMarginBefore(before);
    widget.GetMeterGraphics().GetTrack().SetMarginAfter(after);
    images.LoadInto(widget.GetMeterGraphics(), false);
    host.Add(widget);
  }
  ~SMeter() { host.Remove(widget); }
  // Shows the track value v (the viewer mirrors the parameter when reversed).
  void Show(float v, bool reversed) {
    // With reversed set, a track value of 0.001 needs the parameter at 0.999, which the viewer
    // turns back into 0.001.
    widget.GetViewer().SetReverse(reversed);
    param.SetValue(reversed ? 1.0f - v : v);
  }
  CRecordingParam param{2, 0, 1, 0, "Level"};
  STrackImages images;
  CWidgetHost host{C2DPoint(120, 120)};
  CGUIImageParamLinearMeter widget;
};

TEST(LinearTrack, TheSelectedSpanRunsFromTheStartOrWithReverseToTheEnd) {
  const struct {
    const char* name;
    bool horizontal;
    float value;
    bool reversed;
    int before, after;
    C2DPoint at;  // the pixel looked at
    uint32_t colour;
  } cases[] = {
      {"half, last selected column", true, 0.5f, false, 0, 0, {49, 5}, kSelected},
      {"half, first plain column", true, 0.5f, false, 0, 0, {50, 5}, kPlain},
      {"half reversed, first half plain", true, 0.5f, true, 0, 0, {49, 5}, kPlain},
      {"half reversed, second half selected", true, 0.5f, true, 0, 0, {50, 5}, kSelected},
      {"0: start margin plain", true, 0.0f, false, 5, 5, {2, 5}, kPlain},
      {"0 reversed: start margin selected", true, 0.0f, true, 5, 5, {2, 5}, kSelected},
      {"1: end margin selected", true, 1.0f, false, 5, 5, {97, 5}, kSelected},
      {"1 reversed: end margin plain", true, 1.0f, true, 5, 5, {97, 5}, kPlain},
      {"between: start margin selected", true, 0.5f, false, 5, 5, {2, 5}, kSelected},
      {"between: end margin plain", true, 0.999f, false, 5, 5, {97, 5}, kPlain},
      {"between reversed: end margin selected", true, 0.001f, true, 5, 5, {97, 5}, kSelected},
      {"vertical 0.3: bottom 30 rows selected", false, 0.3f, false, 0, 0, {5, 70}, kSelected},
      {"vertical 0.3: row above them plain", false, 0.3f, false, 0, 0, {5, 69}, kPlain},
  };
  // On a 100 pixel track 0.5 selects columns 0 to 49, or 50 to 99 with reverse. Margins go by the
  // end values: going forward, the start margin is plain just at 0 and the end margin is selected
  // just at 1, so even 0.999 leaves it plain. Vertical tracks fill from the bottom, so 0.3 selects
  // rows 70 to 99.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SMeter m(c.horizontal ? C2DPoint(100, 10) : C2DPoint(10, 100), c.horizontal, c.before, c.after);
    m.Show(c.value, c.reversed);
    EXPECT_EQ(m.host.PixelAt(c.at.x, c.at.y), c.colour);
  }
}

TEST(LinearTrack, MarginsLongerThanTheTrackLeaveNoTravelAndNoNegativeSpan) {
  SMeter m(C2DPoint(20, 10), true, 15, 15);
  m.Show(0.5f, false);
  const auto& g = m.widget.GetMeterGraphics();
  // 20 - 15 - 15 is -10, which is held at 0.
  EXPECT_EQ(g.GetTrack().GetTravel(), 0);
  EXPECT_EQ(m.host.PixelAt(2, 5), kSelected);  // start margin
  EXPECT_EQ(m.host.PixelAt(17, 5), kPlain);    // what the end margin reaches of the track
}

// A drawing with a thumb, measured without a host.
struct SThumbTrack {
  SThumbTrack(C2DPoint track, C2DPoint thumb, bool horizontal, int before, int after, C2DPoint thumbCenter)
      : images(track, thumb), widget(param) {
    CSkinParamLinearSliderGraphics& g = widget.GetSliderGraphics();
    widget.SetHorizontal(horizontal);
    g.GetTrack().SetMarginBefore(before);
    g.GetTrack().SetMarginAfter(after);
    // A coordinate of -1 takes the middle of the thumb along that axis; other values name the
    // thumb's row or column that rides on the travel.
    g.SetThumbCenter(thumbCenter);
    images.LoadInto(g, true);
  }
  CRecordingParam param{2, 0, 1, 0, "Level"};
  STrackImages images;
  CSkinLinearParamSlider widget;
};

TEST(LinearTrack, TheThumbTravelsFromTheFirstToTheLastPixelOfTheTravelUnclipped) {
  const struct {
    const char* name;
    C2DPoint track, thumb;
    bool horizontal;
    int before, after;
    C2DPoint thumbCenter;
    C2DPoint natural, trackOffset, thumbAt0, thumbAt1;
  } cases[] = {
      {"thumb below the track only", {10, 100}, {10, 21}, false, 0, 5, {-1, 0}, {10, 120}, {0, 0}, {0, 99}, {0, 5}},
      {"centred thumb inside the margin above", {10, 100}, {10, 11}, false, 0, 10, {-1, 5}, {10, 105}, {0, 0}, {0, 94}, {0, 5}},
      {"even thumb, one row off centre", {10, 100}, {10, 20}, false, 0, 0, {-1, 9}, {10, 119}, {0, 9}, {0, 99}, {0, 0}},
      {"thicker thumb across a horizontal track", {100, 10}, {11, 21}, true, 0, 0, {-1, -1}, {110, 21}, {5, 6}, {0, 0}, {99, 0}},
  };
  // In the first case the thumb's top row rides on the travel. Value 0 puts it on row 99 and its
  // 21 rows reach down to 120, the natural height; value 1 stops at row 5, because the after
  // margin of a vertical track is at the top. In the third case row 9 of the thumb rides, so 9
  // rows stick out above the track: the track moves down by 9 and the height is 9 + 99 - 9 + 20 =
  // 119.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SThumbTrack t(c.track, c.thumb, c.horizontal, c.before, c.after, c.thumbCenter);
    const CSkinParamLinearSliderGraphics& g = t.widget.GetSliderGraphics();
    EXPECT_EQ(g.GetDefaultSize(), c.natural);
    EXPECT_EQ(g.GetSize(), c.natural);
    EXPECT_EQ(g.GetTrack().GetSize(), c.track);  // the natural size leaves the track at its images' size
    EXPECT_EQ(g.GetTrackOffset(), c.trackOffset);
    EXPECT_EQ(g.GetThumbOffset(), c.thumbAt0);
    t.param.SetValue(1.0f);
    EXPECT_EQ(g.GetThumbOffset(), c.thumbAt1);
  }
}

TEST(LinearTrack, ResizingAlongTheAxisLengthensOnlyTheTravel) {
  SThumbTrack t(C2DPoint(10, 100), C2DPoint(10, 21), false, 0, 5, C2DPoint(-1, 0));
  CSkinParamLinearSliderGraphics& g = t.widget.GetSliderGraphics();
  g.SetSize(C2DPoint(30, 170));
  EXPECT_EQ(g.GetTrack().GetSize(), C2DPoint(10, 150));  // 170 less the 20 rows below
  EXPECT_EQ(g.GetThumbOffset(), C2DPoint(0, 149));       // value 0: the last travel row
  EXPECT_TRUE(g.HasAlpha());                             // 20 columns beside the track stay empty
  // 10 less the 20 rows below would be -10, so the track's length stops at 0 while its width stays
  // 10.
  g.SetSize(C2DPoint(10, 10));                           // shorter than the thumb needs
  EXPECT_EQ(g.GetTrack().GetSize(), C2DPoint(10, 0));
}

TEST(LinearTrack, OnlyAnOpaqueTrackCoveringTheWholeDrawingHasNoAlpha) {
  // The 11 row thumb reaches 5 rows either side of its middle, just what the margins of 5 take up,
  // so it stays within the track.
  SThumbTrack covered(C2DPoint(10, 100), C2DPoint(10, 11), false, 5, 5, C2DPoint(-1, -1));
  EXPECT_FALSE(covered.widget.GetSliderGraphics().HasAlpha());
  covered.widget.SetSize(C2DPoint(30, 100));  // a skin's width: the room beside the track stays empty
  EXPECT_TRUE(covered.widget.GetSliderGraphics().HasAlpha());
  // Without margins the same thumb sticks out 5 rows at both ends, and the drawing has rows the
  // track does not cover.
  SThumbTrack overhanging(C2DPoint(10, 100), C2DPoint(10, 11), false, 0, 0, C2DPoint(-1, -1));
  EXPECT_TRUE(overhanging.widget.GetSliderGraphics().HasAlpha());
}

// A slider at (0, 0) of its own host, thumb images only when a size is given.
struct SSlider {
  SSlider(C2DPoint track, bool horizontal, int before, int after, C2DPoint thumb = C2DPoint(0, 0))
      : images(track, thumb), widget(param) {
    widget.SetHorizontal(horizontal);
    widget.GetSliderGraphics().GetTrack().SetMarginBefore(before);
    widget.GetSliderGraphics().GetTrack().SetMarginAfter(after);
    images.LoadInto(widget.GetSliderGraphics(), thumb.x > 0);
    host.Add(widget);
    // The log is emptied once the widget is set up, so it starts with the test's own input; the
    // value stays at the default 0.25.
    param.Clear();
  }
  ~SSlider() { host.Remove(widget); }
  CRecordingParam param{2, 0, 1, 0.25f, "Level"};
  STrackImages images;
  CWidgetHost host{C2DPoint(140, 140)};
  CSkinLinearParamSlider widget;
};

TEST(ImageParamSlider, APressOnTheTrackJumpsToThePlacePressed) {
  const struct {
    bool horizontal;
    C2DPoint at;
    const char* log;
  } cases[] = {
      {true, {55, 5}, "begin set(0.5) changed end"},   // (55 - 5) / 100
      {true, {2, 5}, "begin set(0) changed end"},      // inside the start margin: clamped
      {true, {108, 5}, "begin set(1) changed end"},    // inside the end margin
      {false, {5, 5}, "begin set(1) changed end"},     // the top end of the travel
      {false, {5, 105}, "begin set(0) changed end"},   // its bottom end
  };
  // Margins of 5 on a 110 pixel track leave a travel of 100. On the vertical track the value is
  // counted from the bottom, so row 5 gives 1 and row 105 gives 1 - (105 - 5) / 100 = 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    SSlider s(c.horizontal ? C2DPoint(110, 10) : C2DPoint(10, 110), c.horizontal, 5, 5);
    s.host.LeftDown(c.at);
    s.host.LeftUp(c.at);
    EXPECT_EQ(s.param.Log(), c.log);
  }
}

TEST(ImageParamSlider, APressOnTheThumbDragsFromWhereItIs) {
  SSlider s(C2DPoint(110, 10), true, 5, 5, C2DPoint(11, 10));
  // 5 is the middle column of the 11 wide thumb, so the press lands on the thumb and not on the
  // bare track.
  const int thumbCentre = s.widget.GetSliderGraphics().GetThumbOffset().x + 5;  // value 0.25
  s.host.LeftDown(C2DPoint(thumbCentre, 5));
  // A lone begin shows that the press did not jump, which would have logged a set.
  EXPECT_EQ(s.param.Log(), "begin");
  s.host.DragTo(C2DPoint(thumbCentre + 10, 5));
  s.host.LeftUp(C2DPoint(thumbCentre + 10, 5));
  EXPECT_NEAR(s.param.GetValue(), 0.35f, 1e-5);  // 10 of a 100 pixel travel
  EXPECT_EQ(s.param.Entries().back(), "end");
}

TEST(ImageParamSlider, AnAltPressResetsWithoutJumping) {
  SSlider s(C2DPoint(110, 10), true, 5, 5);
  s.param.SetValue(0.9f);
  s.param.Clear();
  s.host.LeftDown(C2DPoint(55, 5), CWidgetHost::kAlt);
  s.host.LeftUp(C2DPoint(55, 5), CWidgetHost::kAlt);
  // A jump to column 55 would have set 0.5; the value logged is the parameter's default, 0.25.
  EXPECT_EQ(s.param.Log(), "begin set(0.25) changed end");
}

TEST(ImageParamSlider, ThePixelRangeFollowsTheTravelOnEveryResize) {
  SSlider s(C2DPoint(110, 10), true, 5, 5);
  EXPECT_EQ(s.widget.GetPixelRange(), 100);
  s.widget.SetPixelRange(300);  // a skin's pixel_range
  EXPECT_EQ(s.widget.GetPixelRange(), 300);
  // The resize replaces the 300 set by hand with the new travel, 130 - 10 = 120, and the keyboard
  // control gets the same number.
  s.widget.SetSize(C2DPoint(130, 10));
  EXPECT_EQ(s.widget.GetPixelRange(), 120);
  EXPECT_EQ(s.widget.GetKeyboardControl().GetPixelRange(), 120.0f);
}

TEST(ImageParamSlider, ARangeOfZeroFreezesTheDragAndANegativeOneIsIgnored) {
  const struct {
    int range;
    int kept;
  } cases[] = {{0, 0}, {-1, 100}, {-40, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    // The thumb images are needed here: a press on the bare track would jump instead of starting a
    // plain drag.
    SSlider s(C2DPoint(110, 10), true, 5, 5, C2DPoint(11, 10));
    s.widget.SetPixelRange(c.range);
    EXPECT_EQ(s.widget.GetPixelRange(), c.kept);
    const int thumbCentre = s.widget.GetSliderGraphics().GetThumbOffset().x + 5;
    s.host.Drag(C2DPoint(thumbCentre, 5), C2DPoint(thumbCentre + 20, 5));
    // With the range still at 100, 20 pixels add 0.2 to the default 0.25; with 0 the value does
    // not move.
    EXPECT_NEAR(s.param.GetValue(), c.kept == 0 ? 0.25f : 0.45f, 1e-5);
  }
}

TEST(ImageParamSlider, MarginsLongerThanTheTrackGiveARangeOfZeroNotANegativeOne) {
  SSlider s(C2DPoint(20, 10), true, 15, 15, C2DPoint(5, 10));
  EXPECT_EQ(s.widget.GetPixelRange(), 0);
  s.host.LeftDown(C2DPoint(2, 5));  // no travel: the jump goes to 0
  s.host.DragTo(C2DPoint(12, 5));   // and dragging changes nothing
  s.host.LeftUp(C2DPoint(12, 5));
  // The parameter started at 0.25, so a 0 here also proves that the press did set it.
  EXPECT_EQ(s.param.GetValue(), 0.0f);
}

TEST(ImageParamLinearMeter, ClicksGoThroughToTheWidgetBelow) {
  int runs = 0;
  Nimbal::DataModel::Objects::CAction action(new NimbalTest::CFunctionCommand([&runs] { ++runs; }));
  CGUIInvisibleActionButton below(action);
  below.SetSize(C2DPoint(100, 10));
  SMeter m(C2DPoint(100, 10), true);
  // SMeter has already added the meter, so it is taken out and added again to end up above the
  // button.
  m.host.Remove(m.widget);
  m.host.Add(below);
  m.host.Add(m.widget);  // above the button
  m.host.Click(C2DPoint(50, 5));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(m.param.Log(), "");
  // The destructor of SMeter removes just the meter, so the button has to be taken out here.
  m.host.Remove(below);
}

TEST(ImageParamLinearMeter, ADisabledMeterShowsItsDisabledImages) {
  SMeter m(C2DPoint(100, 10), true);
  STestImage grey = Solid(C2DPoint(100, 10), kDisabled);
  auto& track = m.widget.GetMeterGraphics().GetTrack();
  // Slot 0 is what a disabled meter draws. Both its images become grey, so the pixel is grey
  // whichever side of the value it lies on.
  track.GetPlainImages().SetNormalImage(0, grey.Image(), nullptr);
  track.GetSelectedImages().SetNormalImage(0, grey.Image(), nullptr);
  m.Show(0.5f, false);
  m.widget.SetEnabled(false);
  EXPECT_EQ(m.host.PixelAt(10, 5), kDisabled);
  m.widget.SetEnabled(true);
  // Column 10 lies in the selected half, columns 0 to 49 at 0.5, and shows it again because the
  // other slots kept their images.
  EXPECT_EQ(m.host.PixelAt(10, 5), kSelected);
}

}  // namespace
