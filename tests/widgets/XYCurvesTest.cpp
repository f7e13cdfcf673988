/*
 * Checks how two curves over a shared parameter t are plotted against each other, one giving the
 * horizontal position and the other the vertical. Tests build an SXY from two functions and a
 * pixel size, change settings through GetXYGraphics(), then read the primitives recorded by a
 * surface or the events logged by a recorder. Values from 0 to 1 span pixels 0 to size − 1, with y
 * counted from the bottom.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"
#include "Nimbal/DataModel/GUIWidgets/XYCurvesViewer.h"
#include "support/EventRecorder.h"
#include "support/widgets/GraphFixtures.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using NimbalTest::CGraphSurface;
using NimbalTest::CTestCurve;

namespace {

// The curves are declared before graph because members are built in declaration order and graph's
// constructor takes both.
struct SXY {
  SXY(std::function<float(float)> x, std::function<float(float)> y, C2DPoint size)
      : xCurve(std::move(x)), yCurve(std::move(y)), graph(xCurve, yCurve) {
    graph.SetSize(size);
  }
  // A fresh surface per call keeps the records of one draw apart from the next.
  std::unique_ptr<CGraphSurface> Draw() {
    auto surface = std::make_unique<CGraphSurface>();
    graph.GetGraphics().Draw(*surface, nullptr);
    return surface;
  }
  CTestCurve xCurve, yCurve;
  CXYCurvesViewer graph;
};

TEST(XYCurves, TheIdentityPairDrawsTheDiagonalAsCurveOrDots) {
  SXY xy([](float t) { return t; }, [](float t) { return t; }, C2DPoint(101, 101));
  xy.graph.GetXYGraphics().SetPositionsCount(101);
  xy.graph.GetXYGraphics().SetGraphStyle(CXYCurvesGraphics::kCurve);
  auto s = xy.Draw();
  ASSERT_EQ(s->polylines.size(), 1u);
  ASSERT_EQ(s->polylines[0].size(), 101u);
  // Sample k falls on pixel k: k = 25 means t = 0.25, so x = 25 and y = 100 − 25 = 75.
  for (int k = 0; k <= 100; k += 25) EXPECT_EQ(s->polylines[0][size_t(k)], C2DPoint(k, 100 - k));

  xy.graph.GetXYGraphics().SetGraphStyle(CXYCurvesGraphics::kDots);
  s = xy.Draw();
  ASSERT_EQ(s->pointSets.size(), 1u);
  EXPECT_EQ(s->pointSets[0].back(), C2DPoint(100, 0));
  EXPECT_EQ(s->calls.front(), "SaveState");
}

TEST(XYCurves, IntegerPointsRoundHalvesUpAndFloatPointsStayFractional) {
  SXY xy([](float) { return 0.5f; }, [](float) { return 0.5f; }, C2DPoint(100, 100));
  xy.graph.GetXYGraphics().SetPositionsCount(2);
  auto s = xy.Draw();
  ASSERT_EQ(s->pointSets.size(), 1u);
  EXPECT_EQ(s->pointSets[0][0], C2DPoint(50, 49));  // 49.5 + 0.5 truncated; 99 − 50
  xy.graph.GetXYGraphics().SetAntiAlias(true);
  s = xy.Draw();
  ASSERT_EQ(s->floatPointSets.size(), 1u);
  // Nothing is rounded before the flip here, so y is 99 − 49.5 = 49.5, equal to x.
  EXPECT_FLOAT_EQ(s->floatPointSets[0][0].x, 49.5f);
  EXPECT_FLOAT_EQ(s->floatPointSets[0][0].y, 49.5f);
}

TEST(XYCurves, ValuesBeyondTheAxesAreNotClampedAndHugeOnesSaturate) {
  SXY xy([](float t) { return 2.0f * t; }, [](float t) { return t < 0.5f ? -1e30f : 1e30f; }, C2DPoint(101, 101));
  xy.graph.GetXYGraphics().SetPositionsCount(3);
  const auto s = xy.Draw();
  ASSERT_EQ(s->pointSets.size(), 1u);
  EXPECT_EQ(s->pointSets[0][2].x, 200);
  // The flip subtracts from 100, so a hugely negative value has to stop at the largest int instead
  // of wrapping round.
  EXPECT_EQ(s->pointSets[0][0].y, std::numeric_limits<int>::max());
  EXPECT_EQ(s->pointSets[0][2].y, 100 - std::numeric_limits<int>::max());
}

TEST(XYCurves, SettingsRedrawOnlyOnAChangeAndCountsAreBounded) {
  SXY xy([](float t) { return t; }, [](float t) { return t; }, C2DPoint(50, 50));
  CXYCurvesGraphics& g = xy.graph.GetXYGraphics();
  NimbalTest::CEventRecorder recorder;
  g.GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  // These three calls repeat the values already held, hence no redraw.
  g.SetPositionsCount(1024);
  g.SetGraphStyle(0);
  g.SetAntiAlias(false);
  EXPECT_EQ(recorder.Count("redraw"), 0);
  g.SetPositionsCount(1 << 30);
  EXPECT_EQ(recorder.Count("redraw"), 1);
  EXPECT_EQ(xy.Draw()->pointSets[0].size(), size_t(SampleCap(100)));
  // A single position draws nothing, not even the SaveState call.
  g.SetPositionsCount(1);
  EXPECT_TRUE(xy.Draw()->calls.empty());
}

TEST(XYCurves, ZoomOfAValueAxisTellsTheExtraPixels) {
  SXY xy([](float t) { return t; }, [](float t) { return t; }, C2DPoint(200, 100));
  CXYCurvesGraphics& g = xy.graph.GetXYGraphics();
  NimbalTest::CEventRecorder recorder;
  g.GetChangedEvent().Connect(recorder.Listener("extra"));
  xy.graph.GetXCurveViewer().GetYAxisConfig().SetZoom(1.5f);
  EXPECT_EQ(recorder.Log(), "extra");
  // The X curve's value axis lies horizontally in this graph: 200 × 1.5 − 200 = 100 extra pixels.
  EXPECT_FLOAT_EQ(g.GetXExtraPixels(), 100.0f);
  EXPECT_FLOAT_EQ(g.GetYExtraPixels(), 0.0f);
}

}  // namespace
