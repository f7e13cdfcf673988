/*
 * Checks the rectangle outline, the colour fill and the HSV gradient without a real screen.
 * Drawing goes to a recording surface that keeps the calls, rectangles and colours it receives,
 * and size or redraw events go to an event recorder, so a test acts on a drawable and then
 * compares what was recorded. The gradient tests need neither and compare the computed colours
 * directly.
 */
#include <gtest/gtest.h>

#include "Nimbal/Graphics/2DRectangleGraphics.h"
#include "Nimbal/Graphics/ColorDrawer.h"
#include "Nimbal/Graphics/HSVColorGradient.h"
#include "Nimbal/Graphics/Simple2DRegion.h"
#include "support/RecordingSurface.h"
#include "support/EventRecorder.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using NimbalTest::CEventRecorder;

namespace {

TEST(Drawable, SetSizeClampsAndNotifiesOnEveryDifferentRequest) {
  CColorDrawer drawable(CRGBColor(), false);
  CEventRecorder recorder;
  drawable.GetSizeChangedEvent().Connect(recorder.Listener("size"));
  drawable.SetSize(C2DPoint(-4, 10));
  EXPECT_EQ(C2DPoint(0, 10), drawable.GetSize());
  drawable.SetSize(C2DPoint(-4, 10));  // differs from the stored (0, 10): notifies again
  EXPECT_EQ(C2DPoint(0, 10), drawable.GetSize());
  // This equals the stored, already clamped size, so it is silent. The comparison uses the request
  // as given, which is why three calls log two events.
  drawable.SetSize(C2DPoint(0, 10));
  EXPECT_EQ("size size", recorder.Log());
}

TEST(Drawable, RectangleOutlineDrawsOnlyWithAnExtentAndIsNeverHit) {
  C2DRectangleGraphics frame;
  GraphicsTest::CRecordingSurface none;
  frame.Draw(none, nullptr);
  EXPECT_TRUE(none.calls.empty());

  // One non-zero side is enough to draw: at (0, 0) the surface got no call, at (5, 0) it gets the
  // full sequence.
  frame.SetSize(C2DPoint(5, 0));
  GraphicsTest::CRecordingSurface flat;
  frame.Draw(flat, nullptr);
  EXPECT_EQ((std::vector<std::string>{"SetTextTransparent", "SetPenColor", "SetPenStyle", "DrawRectangle"}),
            flat.calls);
  EXPECT_EQ(C2DRectangle(0, 0, 5, 0), flat.rectangles[0]);
  EXPECT_EQ(CRGBColor(255, 255, 255), flat.GetPenColor());
  EXPECT_FALSE(frame.HitTest(C2DPoint(0, 0)));
  EXPECT_TRUE(frame.HasAlpha());
}

TEST(Drawable, ColourSettersNotifyOneWholeRedrawOnlyOnChange) {
  C2DRectangleGraphics frame;
  CColorDrawer fill(CRGBColor(1, 2, 3), true);
  for (C2DGraphicsBase* drawable : {static_cast<C2DGraphicsBase*>(&frame), static_cast<C2DGraphicsBase*>(&fill)}) {
    drawable->SetSize(C2DPoint(20, 10));
    // Made anew for each drawable and connected after SetSize, so only the two colour calls can
    // count. The first of them repeats the current colour, the second changes it.
    CEventRecorder recorder;
    drawable->GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
    if (drawable == &frame) {
      frame.SetColor(CRGBColor(255, 255, 255));
      frame.SetColor(CRGBColor(255, 0, 255));
    } else {
      fill.SetColor(CRGBColor(1, 2, 3));
      fill.SetColor(CRGBColor(1, 2, 4));
    }
    EXPECT_EQ(1, recorder.Count("redraw"));
  }
  EXPECT_EQ(CRGBColor(255, 0, 255), frame.GetColor());
}

TEST(Drawable, ColourFillCoversTheRegionBoundsOrTheWholeArea) {
  CColorDrawer fill(CRGBColor(9, 8, 7), true);
  fill.SetSize(C2DPoint(12, 8));
  GraphicsTest::CRecordingSurface whole;
  fill.Draw(whole, nullptr);
  EXPECT_EQ(C2DRectangle(0, 0, 12, 8), whole.rectangles.at(0));
  EXPECT_EQ(CRGBColor(9, 8, 7), whole.fill);

  CSimple2DRegion region(C2DRectangle(5, 5, 10, 10));
  GraphicsTest::CRecordingSurface part;
  fill.Draw(part, &region);
  EXPECT_EQ(C2DRectangle(5, 5, 10, 10), part.rectangles.at(0));  // even beyond the drawable
  EXPECT_TRUE(fill.HitTest(C2DPoint(-100, 3)));
  // The second constructor argument decides the hit test alone: with true even (-100, 3) hits,
  // with false not even the origin does.
  EXPECT_FALSE(CColorDrawer(CRGBColor(), false).HitTest(C2DPoint(0, 0)));
  EXPECT_FALSE(fill.HasAlpha());
}

TEST(HSVColorGradient, InterpolatesInHsvWithoutHueWrapAround) {
  // The channels are mixed as hue, saturation and value, then truncated. Grey (0, 0, 128) to red
  // (0, 1, 255) gives (0, 0.5, 191.5) halfway, so red is 191 and the others 95. Red to magenta
  // runs from hue 0 up to 5, and its middle, 2.5, lies between green and cyan.
  struct SCase {
    const char* name;
    CRGBColor low, high;
    bool setLow, setHigh;
    float x;
    CRGBColor expected;
  } cases[] = {
      {"default black", {}, {}, false, false, 0.0f, {0, 0, 0}},
      {"default middle", {}, {}, false, false, 0.5f, {127, 127, 127}},
      {"default white", {}, {}, false, false, 1.0f, {255, 255, 255}},
      {"grey to red", {128, 128, 128}, {255, 0, 0}, true, true, 0.5f, {191, 95, 95}},
      {"red to magenta passes green", {255, 0, 0}, {255, 0, 255}, true, true, 0.5f, {0, 255, 127}},
      {"yellow takes the red formula", {255, 255, 0}, {255, 255, 0}, true, true, 0.3f, {255, 255, 0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CHSVColorGradient gradient;
    if (c.setLow) gradient.SetLowColor(c.low);
    if (c.setHigh) gradient.SetHighColor(c.high);
    CRGBColor out;
    gradient.GetColor(c.x, out);
    EXPECT_EQ(c.expected, out) << int(out.r) << "," << int(out.g) << "," << int(out.b);
  }

  CHSVColorGradient gradient;
  gradient.SetLowColor(CRGBColor(128, 128, 128));
  EXPECT_EQ(0.0f, gradient.GetLow()[0]);
  EXPECT_EQ(0.0f, gradient.GetLow()[1]);
  EXPECT_EQ(128.0f, gradient.GetLow()[2]);
  gradient.SetHighColor(CRGBColor(255, 0, 255));
  EXPECT_EQ(5.0f, gradient.GetHigh()[0]);
  // Red and green tie for the maximum here; the red formula gives (255 - 0) / 255 = 1.
  gradient.SetHighColor(CRGBColor(255, 255, 0));
  EXPECT_EQ(1.0f, gradient.GetHigh()[0]);

  CHSVColorGradient blackToWhite;
  // The float overload writes channels from 0 to 1, not 0 to 255.
  float rgb[3] = {-1, -1, -1};
  blackToWhite.GetColor(1.0f, rgb);
  EXPECT_FLOAT_EQ(1.0f, rgb[0]);

  // Far outside the ramp the hue is in no sextant: the output is left alone.
  CHSVColorGradient hue;
  hue.SetLowColor(CRGBColor(255, 0, 0));
  hue.SetHighColor(CRGBColor(0, 255, 0));
  float kept[3] = {0.25f, 0.5f, 0.75f};
  // Hue runs from 0 to 2 here, so 40 extrapolates to 80, far past the last sextant.
  hue.GetColor(40.0f, kept);
  EXPECT_EQ(0.25f, kept[0]);
  EXPECT_EQ(0.75f, kept[2]);
}

}  // namespace
