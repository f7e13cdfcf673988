/*
 * Checks how a colour scale bar and a surface colour map turn values into bitmaps. Each test
 * builds an SScale or SMap, whose low end is red and high end blue, draws it through DrawOf onto a
 * recording surface, and compares the recorded source and target rectangles with the pixels left
 * in the widget's own bitmap. The source rectangle tells how many samples were taken, the target
 * how far they were stretched. Other tests connect an event recorder and count what the setters
 * raise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "Nimbal/DataModel/GUIWidgets/GUIColorScaleViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUISurfaceColorMap.h"
#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "support/EventRecorder.h"
#include "support/widgets/GraphFixtures.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::Graphics::CRGBColor;
using NimbalTest::CGraphSurface;

namespace {

// Alpha in the top byte, then red, green and blue; these are the end colours the two fixtures set.
const uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

uint32_t PixelOf(const Nimbal::Graphics::IBitmap& bitmap, int x, int y) {
  // BitmapRow wants a bitmap it may write to, hence the cast; the pixel is only read here.
  return BitmapRow(const_cast<Nimbal::Graphics::IBitmap&>(bitmap), y)[x];
}

std::unique_ptr<CGraphSurface> DrawOf(Nimbal::GUI::ILightWidget& widget) {
  // A new surface for each drawing, so the recorded rectangles are those of one Draw alone.
  auto surface = std::make_unique<CGraphSurface>();
  widget.GetGraphics().Draw(*surface, nullptr);
  return surface;
}

struct SScale {
  SScale() : info(2, 0.0f, 1.0f, 0.0f), scale(info) {
    scale.SetSize(C2DPoint(200, 10));
    scale.GetColorScaleGraphics().SetLowColor(CRGBColor(255, 0, 0));
    scale.GetColorScaleGraphics().SetHighColor(CRGBColor(0, 0, 255));
  }
  // Must stay above scale: members are built in the order of declaration, and scale is built from
  // info.
  CParamInfo info;
  CGUIColorScaleViewer scale;
};

TEST(ColorScale, OneColourPerPixelFromLowToHighStretchedOverTheBar) {
  SScale s;
  auto drawn = DrawOf(s.scale);
  ASSERT_EQ(drawn->bitmapRects.size(), 1u);
  EXPECT_EQ(drawn->bitmapRects[0].first, C2DRectangle(0, 0, 200, 1));
  EXPECT_EQ(drawn->bitmapRects[0].second, C2DRectangle(0, 0, 200, 10));
  ASSERT_EQ(drawn->clips.size(), 1u);
  EXPECT_EQ(drawn->clips[0], C2DRectangle(0, 0, 200, 10));
  const auto& strip = s.scale.GetColorScaleGraphics().GetStrip();
  EXPECT_EQ(PixelOf(strip, 0, 0), kRed);
  EXPECT_EQ(PixelOf(strip, 199, 0), kBlue);

  s.scale.GetAxisConfig().SetPositionsCount(5);  // five colours stretched over the bar
  drawn = DrawOf(s.scale);
  EXPECT_EQ(drawn->bitmapRects[0].first, C2DRectangle(0, 0, 5, 1));
  EXPECT_EQ(PixelOf(strip, 4, 0), kBlue);
}

TEST(ColorScale, AReversedAxisPutsTheHighColourAtTheStart) {
  SScale s;
  s.scale.GetAxisConfig().SetReverse(true);
  DrawOf(s.scale);
  const auto& strip = s.scale.GetColorScaleGraphics().GetStrip();
  EXPECT_EQ(PixelOf(strip, 0, 0), kBlue);  // left

  // Orientation 1 stands the bar up: the strip becomes one pixel wide and as long as the height,
  // here 50, so its ends are rows 0 and 49.
  s.scale.GetColorScaleGraphics().SetOrientation(1);
  s.scale.SetSize(C2DPoint(10, 50));
  auto drawn = DrawOf(s.scale);
  EXPECT_EQ(drawn->bitmapRects[0].first, C2DRectangle(0, 0, 1, 50));
  EXPECT_EQ(PixelOf(strip, 0, 49), kBlue);  // bottom
  EXPECT_EQ(PixelOf(strip, 0, 0), kRed);

  s.scale.GetAxisConfig().SetReverse(false);  // unreversed: values grow upwards
  DrawOf(s.scale);
  EXPECT_EQ(PixelOf(strip, 0, 0), kBlue);
}

TEST(ColorScale, FewerThanTwoSamplesDrawNothingAndHugeCountsAreCapped) {
  SScale s;
  s.scale.GetAxisConfig().SetPositionsCount(1);
  EXPECT_TRUE(DrawOf(s.scale)->bitmapRects.empty());
  // About a thousand million positions on a 200 pixel bar: both the drawn source and the strip
  // itself must stay within SampleCap(200).
  s.scale.GetAxisConfig().SetPositionsCount(1 << 30);
  auto drawn = DrawOf(s.scale);
  ASSERT_EQ(drawn->bitmapRects.size(), 1u);
  EXPECT_LE(drawn->bitmapRects[0].first.width, SampleCap(200));
  EXPECT_LE(s.scale.GetColorScaleGraphics().GetStrip().GetSize().x, SampleCap(200));
}

TEST(ColorScale, ColoursAlwaysRedrawAndOrientationOnlyOnAChange) {
  SScale s;
  NimbalTest::CEventRecorder recorder;
  s.scale.GetColorScaleGraphics().GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  // The low colour is red already and still redraws, while orientation 0 is the current one and
  // does not: one redraw in all. Orientation 1 and the zoom then add one each, which makes three.
  s.scale.GetColorScaleGraphics().SetLowColor(CRGBColor(255, 0, 0));
  s.scale.GetColorScaleGraphics().SetOrientation(0);
  EXPECT_EQ(recorder.Count("redraw"), 1);
  s.scale.GetColorScaleGraphics().SetOrientation(1);
  s.scale.GetAxisConfig().SetZoom(2.0f);
  EXPECT_EQ(recorder.Count("redraw"), 3);
}

struct SMap {
  explicit SMap(std::function<float(float, float)> f) : surface(std::move(f)), map(surface) {
    map.SetSize(C2DPoint(100, 50));
    map.GetDrawer().SetLowColor(CRGBColor(255, 0, 0));
    map.GetDrawer().SetHighColor(CRGBColor(0, 0, 255));
  }
  // Must stay above map, which is built from it.
  NimbalTest::CTestSurface surface;
  CGUISurfaceColorMap map;
};

TEST(ColorMap, SampleCountsFollowRateAndPositionsCounts) {
  SMap m([](float x, float y) { return y; });
  // A rate of 0.5 halves both sides, 100 x 50 to 50 x 25. Five x positions replace the 100 columns
  // only; the rows still follow the rate. -1 stands for no count.
  struct SCase {
    float rate;
    int xPositions;
    C2DRectangle source;
  } cases[] = {
      {1.0f, -1, C2DRectangle(0, 0, 100, 50)},
      {0.5f, -1, C2DRectangle(0, 0, 50, 25)},
      {1.0f, 5, C2DRectangle(0, 0, 5, 50)},
  };
  for (const SCase& c : cases) {
    m.map.GetDrawer().SetSampleRate(c.rate);
    m.map.GetSurfaceViewer().GetXConfig().SetPositionsCount(c.xPositions);
    const auto drawn = DrawOf(m.map);
    ASSERT_EQ(drawn->bitmapRects.size(), 1u);
    EXPECT_EQ(drawn->bitmapRects[0].first, c.source);
    EXPECT_EQ(drawn->bitmapRects[0].second, C2DRectangle(0, 0, 100, 50));
  }
  // The last case filled five columns, so column 4 is its right edge. The value is y, hence red
  // along the bottom and blue along the top.
  const auto& bitmap = m.map.GetDrawer().GetWorkBitmap();
  EXPECT_EQ(PixelOf(bitmap, 0, 49), kRed);  // y = 0 is the bottom row
  EXPECT_EQ(PixelOf(bitmap, 4, 0), kBlue);
}

TEST(ColorMap, ValuesBeyondTheZRangeTakeTheEndColours) {
  // The z range runs from 0 to 1: -5 must look like 0, and 7 like 1, in two opposite corners.
  for (float value : {-5.0f, 0.0f, 1.0f, 7.0f}) {
    SMap m([value](float, float) { return value; });
    DrawOf(m.map);
    const uint32_t expected = value <= 0.0f ? kRed : kBlue;
    const auto& bitmap = m.map.GetDrawer().GetWorkBitmap();
    EXPECT_EQ(PixelOf(bitmap, 0, 0), expected);
    EXPECT_EQ(PixelOf(bitmap, 99, 49), expected);
  }
}

TEST(ColorMap, TheBitmapOnlyGrows) {
  SMap m([](float x, float) { return x; });
  DrawOf(m.map);
  EXPECT_EQ(m.map.GetDrawer().GetWorkBitmap().GetSize(), C2DPoint(100, 50));
  // Each side grows by itself: 150 x 20 after 100 x 50 gives 150 x 50, not 150 x 20, and 10 x 10
  // then changes nothing.
  m.map.SetSize(C2DPoint(150, 20));
  DrawOf(m.map);
  EXPECT_EQ(m.map.GetDrawer().GetWorkBitmap().GetSize(), C2DPoint(150, 50));
  m.map.SetSize(C2DPoint(10, 10));
  DrawOf(m.map);
  EXPECT_EQ(m.map.GetDrawer().GetWorkBitmap().GetSize(), C2DPoint(150, 50));
}

TEST(ColorMap, ZoomChangesTellTheExtraPixelsAndRedraw) {
  SMap m([](float x, float) { return x; });
  CGUISurfaceColorMapDrawer& drawer = m.map.GetDrawer();
  NimbalTest::CEventRecorder recorder;
  drawer.GetChangedEvent().Connect(recorder.Listener("extra"));
  drawer.GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  drawer.GetSettingsChangedEvent().Connect(recorder.Listener("settings"));
  m.map.GetSurfaceViewer().GetXConfig().SetZoom(1.5f);
  EXPECT_GE(recorder.Count("extra"), 1);
  EXPECT_GE(recorder.Count("redraw"), 1);
  // 100 pixels at zoom 1.5 span 150, which leaves 50 beyond the view.
  EXPECT_FLOAT_EQ(drawer.GetXExtraPixels(), 50.0f);
  recorder.Clear();
  drawer.SetLowColor(CRGBColor(255, 0, 0));
  drawer.SetAntiAlias(true);
  // The log was cleared after the zoom, so the two setters together account for this single entry.
  EXPECT_EQ(recorder.Log(), "settings");  // settings never redraw by themselves
}

TEST(ColorMap, TooFewOrTooManySamplesStayBounded) {
  SMap m([](float x, float) { return x; });
  // 0.01 leaves one sample across 100 pixels and half a one down 50, too few to draw; NaN and a
  // negative rate must end the same way.
  for (float rate : {0.01f, std::nanf(""), -1.0f}) {
    m.map.GetDrawer().SetSampleRate(rate);
    EXPECT_TRUE(DrawOf(m.map)->bitmapRects.empty());
  }
  m.map.GetDrawer().SetSampleRate(1e9f);
  m.map.SetSize(C2DPoint(3, 3));
  const auto drawn = DrawOf(m.map);
  ASSERT_EQ(drawn->bitmapRects.size(), 1u);
  // The rate asks for thousands of millions of samples a side; the limit per pixel holds each side
  // to 3 times kMaxSamplesPerPixel.
  const int most = 3 * CGUISurfaceColorMapDrawer::kMaxSamplesPerPixel;
  EXPECT_EQ(drawn->bitmapRects[0].first, C2DRectangle(0, 0, most, most));
}

}  // namespace
