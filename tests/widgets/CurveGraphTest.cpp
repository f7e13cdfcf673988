/*
 * Checks how a curve viewer samples a function and what it draws from the samples, as a line or as
 * bars. Most tests wrap a lambda in a CTestCurve, give a CGUICurveViewer a small size whose pixel
 * positions are easy to work out, and read the shapes DrawOf recorded. Anti-aliased lines arrive
 * as float polylines, the others as whole-pixel ones. Other tests cover redraw events, hits, ink
 * on a real host, and when kept samples may be used again instead of evaluating the curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"
#include "support/EventRecorder.h"
#include "support/widgets/GraphFixtures.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::Graphics::CRGBColor;
using NimbalTest::CGraphSurface;
using NimbalTest::CTestCurve;

namespace {

std::unique_ptr<CGraphSurface> DrawOf(CGUICurveViewer& graph) {
  // A new surface each time, so shapes of an earlier drawing never mix into the counts.
  auto surface = std::make_unique<CGraphSurface>();
  graph.GetGraphics().Draw(*surface, nullptr);
  return surface;
}

TEST(CurveGraph, SampleCountsAndTheClosingSegmentFollowRateAndPositionsCount) {
  // The step between samples is 1 / rate pixels: 50 samples at rate 0.5 end at x = 98 and need a
  // segment to 99, while 200 at rate 2 end at 99.5, already past it. Eleven positions are spread
  // over the whole width instead, 9.9 pixels apart, and end at 99 themselves.
  struct SCase {
    float rate;
    int positions;  // -1: none
    size_t samples;
    float lastX;
    int closing;  // segments after the polyline; -1: not checked
  } cases[] = {
      {1.0f, -1, 100, 99.0f, 0},  // one sample per pixel
      {0.5f, -1, 50, 98.0f, 1},   // 2 pixels apart, one more segment to x = 99
      {2.0f, -1, 200, 99.5f, 0},  // beyond the last pixel: no closing segment
      {0.5f, 11, 11, 99.0f, -1},  // a positions count overrides the rate
      {3.0f, 1, 0, 0.0f, 0},      // one position draws nothing
      {0.0f, -1, 0, 0.0f, 0},     // no rate, no samples
      {-1.0f, -1, 0, 0.0f, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rate " << c.rate << " positions " << c.positions);
    // Curve and graph are new for each case, so no rate or positions count carries over to the
    // next.
    CTestCurve curve([](float x) { return x; });
    CGUICurveViewer graph(curve);
    graph.SetSize(C2DPoint(100, 50));
    graph.GetCurveGraphics().SetAntiAlias(true);
    graph.GetCurveGraphics().SetSampleRate(c.rate);
    if (c.positions != -1) graph.GetCurveViewer().GetXAxisConfig().SetPositionsCount(c.positions);
    const auto s = DrawOf(graph);
    if (c.samples == 0) {
      EXPECT_TRUE(s->floatPolylines.empty());
      EXPECT_TRUE(s->floatLines.empty());
      continue;
    }
    ASSERT_EQ(s->floatPolylines.size(), 1u);
    const auto& points = s->floatPolylines[0];
    // An ASSERT, as front and back below need a polyline that is not empty.
    ASSERT_EQ(points.size(), c.samples);
    EXPECT_FLOAT_EQ(points.front().x, 0.0f);
    EXPECT_FLOAT_EQ(points.front().y, 49.0f);  // y = 0 at the bottom row
    EXPECT_NEAR(points.back().x, c.lastX, 1e-3);
    if (c.closing == -1) continue;
    ASSERT_EQ(s->floatLines.size(), size_t(c.closing));
    if (c.closing == 1) {
      EXPECT_FLOAT_EQ(s->floatLines[0].second.x, 99.0f);
      // The curve is 1 at position 1, the top row, though the last sample at x = 98 lies a little
      // lower.
      EXPECT_FLOAT_EQ(s->floatLines[0].second.y, 0.0f);  // the curve at position 1
    }
  }
}

TEST(CurveGraph, BarsRiseFromTheDefaultAndAValueAtTheDefaultIsAPoint) {
  // y default 0.5; the curve is 0.5 on the left half and 1 on the right.
  CTestCurve curve([](float x) { return x < 0.5f ? 0.5f : 1.0f; }, 0.0f, 1.0f, 0.5f);
  // With 11 pixels, pixel i is position i / 10 and value v is row 10 - 10 * v. Pixels 0 to 4 hold
  // the default 0.5 and give points on row 5; pixels 5 to 10 hold 1 and give six lines from row 5
  // up to row 0.
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(11, 11));
  graph.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kBarGraph);
  auto s = DrawOf(graph);
  ASSERT_EQ(s->points.size(), 5u);  // x = 0..4 sit on the baseline
  EXPECT_EQ(s->points[0], C2DPoint(0, 5));
  ASSERT_EQ(s->lines.size(), 6u);
  EXPECT_EQ(s->lines[0].from, C2DPoint(5, 5));
  EXPECT_EQ(s->lines[0].to, C2DPoint(5, 0));

  // Values now run along x: the default 0.5 is column 5 and the value 1 is column 10.
  graph.GetCurveViewer().SetVertical(true);  // bars grow sideways from the default's column
  s = DrawOf(graph);
  ASSERT_EQ(s->lines.size(), 6u);
  EXPECT_EQ(s->lines[0].from, C2DPoint(5, 5));
  EXPECT_EQ(s->lines[0].to, C2DPoint(10, 5));
}

TEST(CurveGraph, WithoutAntiAliasCurvesSampleFractionalPositionsAndBarsWholePixels) {
  // The fractional part of the pixel: 0 on whole pixels, 0.5 between them.
  CTestCurve curve([](float x) {
    const float pixel = x * 100.0f;
    // The 1e-3 absorbs rounding: a pixel computed as 6.9999 floors to 7 and gives a fraction near
    // 0, not 0.9999, which would pass for a half pixel.
    return pixel - std::floor(pixel + 1e-3f) > 0.25f ? 0.5f : 0.0f;
  });
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(101, 101));
  graph.GetCurveGraphics().SetSampleRate(2.0f);
  auto s = DrawOf(graph);
  ASSERT_EQ(s->polylines.size(), 1u);
  // Sample 1 lies at pixel 0.5, where the curve is 0.5: row 100 - 50 = 50. Sampling the whole
  // pixel 1 would have given row 100.
  EXPECT_EQ(s->polylines[0][1], C2DPoint(1, 50));  // x = 0.5 drawn at pixel 1

  graph.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kBarGraph);
  s = DrawOf(graph);
  for (const C2DPoint& p : s->points) EXPECT_EQ(p.y, 100);  // every bar sampled on a whole pixel
  EXPECT_TRUE(s->lines.empty());
}

TEST(CurveGraph, HandsItsPenStyleAndColourToTheSurface) {
  CTestCurve curve([](float x) { return x; });
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(20, 20));
  graph.GetCurveGraphics().SetColor(CRGBColor(1, 2, 3));
  graph.GetCurveGraphics().SetPenStyle(3);
  const auto s = DrawOf(graph);
  ASSERT_FALSE(s->penStyles.empty());
  EXPECT_EQ(s->penStyles[0], 3);
  EXPECT_EQ(s->calls.front(), "SaveState");  // the style does not leak to later drawings
  EXPECT_EQ(s->calls.back(), "RestoreState");
}

TEST(CurveGraph, SettersRedrawOnlyOnAChange) {
  CTestCurve curve([](float x) { return x; });
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(40, 30));
  CCurveGraphics& g = graph.GetCurveGraphics();
  NimbalTest::CEventRecorder recorder;
  g.GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  // These are the values a new graph starts with, so each call sets what is there already. Change
  // a default and this list has to follow.
  const std::function<void()> same[] = {
      [&] { g.SetColor(CRGBColor(0, 0, 0)); }, [&] { g.SetPenStyle(0); },      [&] { g.SetGraphStyle(0); },
      [&] { g.SetAntiAlias(false); },          [&] { g.SetSampleRate(1.0f); },
  };
  for (const auto& call : same) call();
  EXPECT_EQ(recorder.Log(), "");
  const std::function<void()> changes[] = {
      [&] { g.SetColor(CRGBColor(0, 0, 9)); }, [&] { g.SetPenStyle(2); },      [&] { g.SetGraphStyle(1); },
      [&] { g.SetAntiAlias(true); },           [&] { g.SetSampleRate(0.5f); },
  };
  for (const auto& call : changes) call();
  // Exactly one redraw for each of the five calls; the configuration change below is only asked
  // for at least one.
  EXPECT_EQ(recorder.Count("redraw"), 5);
  recorder.Clear();
  graph.GetCurveViewer().GetYAxisConfig().SetOffset(0.25f);  // a configuration change redraws too
  EXPECT_GE(recorder.Count("redraw"), 1);
}

TEST(CurveGraph, ExtraPixelsFollowZoomAndSize) {
  CTestCurve curve([](float x) { return x; });
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(200, 100));
  CCurveGraphics& g = graph.GetCurveGraphics();
  NimbalTest::CEventRecorder recorder;
  // Connected after the first SetSize, so the log holds the two zooms and the second size alone.
  g.GetChangedEvent().Connect(recorder.Listener("changed"));
  graph.GetCurveViewer().GetXAxisConfig().SetZoom(1.5f);
  // The extra pixels are size * (zoom - 1): 200 * 0.5 = 100 across, 100 * 2 = 200 down, and 100 *
  // 0.5 = 50 once the width is halved.
  EXPECT_FLOAT_EQ(g.GetXExtraPixels(), 100.0f);
  graph.GetCurveViewer().GetYAxisConfig().SetZoom(3.0f);
  EXPECT_FLOAT_EQ(g.GetYExtraPixels(), 200.0f);
  graph.SetSize(C2DPoint(100, 100));
  EXPECT_FLOAT_EQ(g.GetXExtraPixels(), 50.0f);
  EXPECT_EQ(recorder.Log(), "changed changed changed");
}

TEST(CurveGraph, HitsNearTheCurveOrInsideABar) {
  CTestCurve curve([](float) { return 0.5f; }, 0.0f, 1.0f, 0.0f);
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(11, 11));
  const CCurveGraphics& g = graph.GetCurveGraphics();
  EXPECT_FALSE(g.HitTest(C2DPoint(3, 2)));
  // The band is not symmetric: two rows above the curve still hit, but only one below.
  EXPECT_TRUE(g.HitTest(C2DPoint(3, 3)));  // the curve is at y = 5: band 3..6
  EXPECT_TRUE(g.HitTest(C2DPoint(3, 6)));
  EXPECT_FALSE(g.HitTest(C2DPoint(3, 7)));
  graph.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kBarGraph);  // bar from 10 up to 5
  EXPECT_TRUE(g.HitTest(C2DPoint(3, 9)));
  // Row 4 was a hit within the line's band; a bar has no such margin above its end.
  EXPECT_FALSE(g.HitTest(C2DPoint(3, 4)));
}

TEST(CurveGraph, HostileValuesDrawBoundedWorkWithoutOverflow) {
  const float inf = std::numeric_limits<float>::infinity();
  CTestCurve curve([](float x) { return x < 0.3f ? std::nanf("") : (x < 0.6f ? 1e30f : -1e30f); });
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(100, 50));
  CCurveGraphics& g = graph.GetCurveGraphics();
  // Rates that would ask for endless samples, or for no definite number, must still end within the
  // limit per pixel; the 4 leaves room for a few extra shapes.
  for (float rate : {1e9f, inf, std::nanf("")}) {
    g.SetSampleRate(rate);
    for (int style : {0, 1}) {
      g.SetGraphStyle(style);
      const auto s = DrawOf(graph);
      size_t work = s->lines.size() + s->points.size();
      for (const auto& p : s->polylines) work += p.size();
      EXPECT_LE(work, size_t(100 * kMaxSamplesPerPixel + 4));
    }
  }
  g.SetSampleRate(1.0f);
  g.SetGraphStyle(0);
  const auto s = DrawOf(graph);  // NaN lands on row 49, huge values saturate
  ASSERT_EQ(s->polylines.size(), 1u);
  // Pixels 0, 40 and 80 are positions 0, 0.40 and 0.81, one in each part of the curve. 49 minus
  // the largest int still fits an int, but 49 plus it would not, so the lowest row stops at the
  // largest int itself.
  EXPECT_EQ(s->polylines[0][0].y, 49);
  EXPECT_EQ(s->polylines[0][40].y, 49 - std::numeric_limits<int>::max());
  EXPECT_EQ(s->polylines[0][80].y, std::numeric_limits<int>::max());
}

TEST(CurveGraph, ASinglePixelWideGraphSamplesPositionZero) {
  // Position is pixel / (width - 1), which has no meaning at width 1. As the curve rises with x, a
  // sample taken anywhere but at position 0 would leave row 5.
  CTestCurve curve([](float x) { return x + 0.5f; });
  CGUICurveViewer graph(curve);
  graph.SetSize(C2DPoint(1, 11));
  graph.GetCurveGraphics().SetAntiAlias(true);
  graph.GetCurveGraphics().SetSampleRate(2.0f);
  const auto s = DrawOf(graph);
  ASSERT_EQ(s->floatPolylines.size(), 1u);
  for (const auto& p : s->floatPolylines[0]) EXPECT_FLOAT_EQ(p.y, 5.0f);  // the curve at 0 is 0.5
}

TEST(CurveGraph, DashedPenLeavesGapsOnScreen) {
  CTestCurve curve([](float) { return 0.5f; });
  int solidInk = 0;
  // Style 0 has to come first: the ink of the solid line is what the dashed styles are measured
  // against.
  for (int style = 0; style <= 4; ++style) {
    SCOPED_TRACE(style);
    NimbalTest::CWidgetHost host(C2DPoint(120, 40));
    CGUICurveViewer graph(curve);
    graph.SetSize(C2DPoint(100, 21));
    graph.GetCurveGraphics().SetColor(CRGBColor(255, 255, 255));
    graph.GetCurveGraphics().SetPenStyle(style);
    host.Add(graph, C2DPoint(0, 0));
    // The curve at 0.5 lies on row 10 of 21, so one row of 100 pixels holds the whole line.
    const int ink = host.InkIn(0, 10, 100, 1);
    if (style == 0) {
      solidInk = ink;
      EXPECT_GE(ink, 99);
    } else {
      EXPECT_GT(ink, 15);
      EXPECT_LT(ink, solidInk - 10);
    }
    // The graph is declared after the host and so destroyed before it; it is taken out while both
    // still exist.
    host.Remove(graph);
  }
}

// Everything a graph drew, as text, to compare two drawings.
std::string Geometry(const NimbalTest::CGraphSurface& s) {
  // The letters keep the kinds of shape apart, so the same points drawn as a line and as whole
  // pixels differ. Colour and pen style are left out, which lets a drawing in another colour
  // compare equal.
  std::ostringstream out;
  for (const auto& line : s.floatPolylines) {
    out << "F";
    for (const auto& p : line) out << " " << p.x << "," << p.y;
    out << "\n";
  }
  for (const auto& line : s.polylines) {
    out << "P";
    for (const auto& p : line) out << " " << p.x << "," << p.y;
    out << "\n";
  }
  for (const auto& l : s.floatLines) out << "FL " << l.first.x << "," << l.first.y << " " << l.second.x << "," << l.second.y << "\n";
  for (const auto& l : s.lines) out << "L " << l.from.x << "," << l.from.y << " " << l.to.x << "," << l.to.y << "\n";
  for (const auto& p : s.floatPoints) out << "FP " << p.x << "," << p.y << "\n";
  for (const auto& p : s.points) out << "PT " << p.x << "," << p.y << "\n";
  return out.str();
}

// Evaluating a response curve costs far more than drawing it: a graph redrawn
// because something over or under it changed evaluates its curve again only
// after the curve, its viewer or the sampling changed, and then draws what a
// new graph would.
TEST(CurveGraph, RedrawsEvaluateTheCurveAgainOnlyAfterWhatTheSamplesDependOnChanged) {
  // Shared by every function given to the curve below, so it counts evaluations whichever graph
  // asks for them.
  int evaluations = 0;
  CTestCurve curve([&](float x) {
    ++evaluations;
    return x * x;
  });
  // Used for the tested graph and the fresh one alike, so that the change is all that can set them
  // apart from a plain graph.
  const auto configure = [](CGUICurveViewer& graph) {
    graph.SetSize(C2DPoint(40, 30));
    graph.GetCurveGraphics().SetAntiAlias(true);
  };
  // Each entry must alter the geometry as well as call for new samples, and must work on any graph
  // given to it, as it is applied twice. The y axis belongs here too: its zoom and offset also
  // lead to a new evaluation.
  struct SChange {
    const char* what;
    std::function<void(CGUICurveViewer&)> apply;
  } changes[] = {
      {"a new value of the curve",
       [&](CGUICurveViewer&) {
         curve.SetValue(NimbalTest::CFunctionOf([&](float x) {
           ++evaluations;
           return 1.0f - x;
         }));
       }},
      {"the y zoom and offset",
       [](CGUICurveViewer& g) {
         g.GetCurveViewer().GetYAxisConfig().SetZoom(2.0f);
         g.GetCurveViewer().GetYAxisConfig().SetOffset(0.5f);
       }},
      {"the x zoom", [](CGUICurveViewer& g) { g.GetCurveViewer().GetXAxisConfig().SetZoom(2.0f); }},
      {"the x positions count", [](CGUICurveViewer& g) { g.GetCurveViewer().GetXAxisConfig().SetPositionsCount(7); }},
      {"the orientation", [](CGUICurveViewer& g) { g.GetCurveViewer().SetVertical(true); }},
      {"the size", [](CGUICurveViewer& g) { g.SetSize(C2DPoint(25, 30)); }},
      {"the sample rate", [](CGUICurveViewer& g) { g.GetCurveGraphics().SetSampleRate(0.5f); }},
      {"bars", [](CGUICurveViewer& g) { g.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kBarGraph); }},
      {"no anti-aliasing", [](CGUICurveViewer& g) { g.GetCurveGraphics().SetAntiAlias(false); }},
      {"bars without anti-aliasing",
       [](CGUICurveViewer& g) {
         g.GetCurveGraphics().SetGraphStyle(CCurveGraphics::kBarGraph);
         g.GetCurveGraphics().SetAntiAlias(false);
       }},
  };
  for (const SChange& change : changes) {
    SCOPED_TRACE(change.what);
    // Puts x * x back, since the first change leaves 1 - x in the curve that all the cases share.
    curve.SetValue(NimbalTest::CFunctionOf([&](float x) {
      ++evaluations;
      return x * x;
    }));
    CGUICurveViewer graph(curve);
    configure(graph);
    const std::string first = Geometry(*DrawOf(graph));
    EXPECT_GT(evaluations, 0);
    evaluations = 0;
    EXPECT_EQ(Geometry(*DrawOf(graph)), first);
    // A colour alters the look and not the points, so the kept samples must serve this drawing
    // too; the count below covers both redraws.
    graph.GetCurveGraphics().SetColor(CRGBColor(1, 2, 3));  // not what the samples depend on
    EXPECT_EQ(Geometry(*DrawOf(graph)), first);
    EXPECT_EQ(evaluations, 0);

    change.apply(graph);
    // The count was 0 just before the change, so whatever is counted now comes from the change or
    // from this drawing.
    const std::string changed = Geometry(*DrawOf(graph));
    EXPECT_GT(evaluations, 0);
    // If the drawing stayed the same, outdated samples could not be told from new ones.
    EXPECT_NE(changed, first);
    evaluations = 0;
    // The new samples must be kept in their turn: a second drawing evaluates nothing.
    EXPECT_EQ(Geometry(*DrawOf(graph)), changed);
    EXPECT_EQ(evaluations, 0);
    // This graph has no earlier samples to fall back on, so an equal drawing shows that nothing of
    // the old ones was left in the changed graph.
    CGUICurveViewer fresh(curve);
    configure(fresh);
    change.apply(fresh);
    EXPECT_EQ(changed, Geometry(*DrawOf(fresh)));
  }
}

}  // namespace
