/*
 * Draws a grid widget onto a recording surface and compares the places, order, colours and pen
 * styles of the lines it emits. The positions count sets the spacing, zoom and offset shift the
 * lines, and the parameter's default fixes the origin. All but the last test go through SGrid,
 * whose colours tell the three kinds of line apart; the last takes its axes from a curve viewer.
 * Expected lists are in drawing order, so a changed order fails them as much as a changed place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GUIGrid.h"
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

// A grid over x 0..1 with the origin at the x default; y hidden unless asked.
struct SGrid {
  explicit SGrid(float xDefault, C2DPoint size = C2DPoint(101, 20), bool withY = false)
      : x(2, 0.0f, 1.0f, xDefault), y(2, 0.0f, 1.0f, 0.5f), grid(x, y) {
    grid.SetSize(size);
    grid.GetGridGraphics().EnableYAxis(withY);
    grid.GetGridGraphics().SetColor(CRGBColor(1, 1, 1));
    grid.GetGridGraphics().SetSubdivColor(CRGBColor(2, 2, 2));
    grid.GetGridGraphics().SetOriginColor(CRGBColor(3, 3, 3));
  }
  std::unique_ptr<CGraphSurface> Draw() {
    auto surface = std::make_unique<CGraphSurface>();
    grid.GetGraphics().Draw(*surface, nullptr);
    return surface;
  }
  // "x:kind" of each vertical line in order, kind m main, s subdivision, o origin.
  std::vector<std::string> Vertical() {
    const auto s = Draw();
    std::vector<std::string> out;
    for (const auto& l : s->lines) {
      if (l.from.x != l.to.x) continue;
      // The red channel alone gives the kind, matching the colours set in the constructor; a red
      // that is neither 1 nor 2 counts as the origin.
      const char kind = l.color.r == 1 ? 'm' : (l.color.r == 2 ? 's' : 'o');
      out.push_back(std::to_string(l.from.x) + ":" + kind);
    }
    return out;
  }
  // Members are built in this order and destroyed in reverse, so both parameters exist before the
  // grid built from them and outlive it.
  CParamInfo x, y;
  CGUIGrid grid;
};

using Lines = std::vector<std::string>;

// A width of 101 leaves 100 pixel steps, so five positions stand 25 apart around the origin at 50.
TEST(Grid, MainLinesWalkOutFromTheOriginWhichIsDrawnLast) {
  SGrid g(0.5f);
  g.grid.GetXAxisConfig().SetPositionsCount(5);  // d = 0.25
  EXPECT_EQ(g.Vertical(), (Lines{"75:m", "100:m", "25:m", "0:m", "50:o"}));
  const auto s = g.Draw();
  EXPECT_EQ(s->lines[0].from, C2DPoint(75, 0));
  EXPECT_EQ(s->lines[0].to, C2DPoint(75, 20));

  g.grid.GetGridGraphics().SetXSubdivCount(1);  // none beyond the edges
  // Half a 25 pixel cell is 12.5, and the fraction falls towards the origin: 62 and 38 are both 12
  // pixels from 50. A cell's subdivision comes before the main line at its outer end.
  EXPECT_EQ(g.Vertical(), (Lines{"62:s", "75:m", "87:s", "100:m", "38:s", "25:m", "13:s", "0:m", "50:o"}));
}

TEST(Grid, OnlyThePositiveSideShowsWithTheOriginAtZero) {
  SGrid g(0.0f);
  g.grid.GetXAxisConfig().SetPositionsCount(5);
  EXPECT_EQ(g.Vertical(), (Lines{"25:m", "50:m", "75:m", "100:m", "0:o"}));
}

TEST(Grid, SubdivisionsOfACellCutByTheEdgeAreDrawnWhereTheyFallInside) {
  SGrid g(0.5f);
  g.grid.GetXAxisConfig().SetPositionsCount(5);
  g.grid.GetXAxisConfig().SetZoom(2.0f);  // 3 positions across, 50 pixels apart, the origin at 68
  g.grid.GetXAxisConfig().SetOffset(0.32f);
  g.grid.GetGridGraphics().SetXSubdivCount(3);
  // The window is half the range wide and starts at 0.32 * 0.5 = 0.16, so the origin lies at (0.5
  // - 0.16) / 0.5 = 0.68 of the width. The cell to its right ends at 118, off the grid, yet its
  // subdivisions at 93 and 80 still show.
  EXPECT_EQ(g.Vertical(), (Lines{"93:s", "80:s", "31:s", "43:s", "56:s", "18:m", "7:s", "68:o"}));
}

TEST(Grid, APositionsStepOfOneDrawsOnlyTheOriginLine) {
  SGrid g(0.5f);
  g.grid.GetXAxisConfig().SetPositionsCount(1);  // one position: the default sits at 0
  EXPECT_EQ(g.Vertical(), (Lines{"0:o"}));
}

TEST(Grid, TheHorizontalOriginLineComesFirstAndRowsCountFromTheBottom) {
  SGrid g(0.5f, C2DPoint(20, 101), true);
  g.grid.GetGridGraphics().EnableXAxis(false);
  g.grid.GetYAxisConfig().SetPositionsCount(5);
  const auto s = g.Draw();
  // After the origin at row 50 come the higher values at rows 25 and 0, then the lower ones at 75
  // and 100.
  EXPECT_EQ(s->HorizontalLineYs(), (std::vector<int>{50, 25, 0, 75, 100}));
  ASSERT_FALSE(s->lines.empty());
  EXPECT_EQ(s->lines[0].color, CRGBColor(3, 3, 3));
  EXPECT_EQ(s->lines[0].to, C2DPoint(20, 50));
  EXPECT_EQ(s->calls.front(), "SaveState");
  EXPECT_EQ(s->calls.back(), "RestoreState");
}

TEST(Grid, PenStylesGoWithEachKindOfLine) {
  SGrid g(0.5f);
  g.grid.GetXAxisConfig().SetPositionsCount(3);
  g.grid.GetGridGraphics().SetXSubdivCount(1);
  g.grid.GetGridGraphics().SetPenStyle(1);
  g.grid.GetGridGraphics().SetSubdivPenStyle(2);
  g.grid.GetGridGraphics().SetOriginPenStyle(3);
  const auto s = g.Draw();
  ASSERT_EQ(s->lines.size(), s->penStylesOfLines.size());
  for (size_t i = 0; i < s->lines.size(); ++i)
    EXPECT_EQ(s->penStylesOfLines[i], s->lines[i].color.r);  // colours 1, 2, 3 match styles 1, 2, 3
}

TEST(Grid, FarOriginsHugeCountsAndSinglePixelAxesStayBounded) {
  SGrid g(0.5f, C2DPoint(101, 101), true);
  g.grid.GetXAxisConfig().SetZoom(1e6f);  // origin a million widths away
  g.grid.GetXAxisConfig().SetOffset(1.0f);
  g.grid.GetXAxisConfig().SetPositionsCount(3);
  g.grid.GetYAxisConfig().SetPositionsCount(1 << 30);
  g.grid.GetGridGraphics().SetXSubdivCount(1 << 30);
  g.grid.GetGridGraphics().SetYSubdivCount(1 << 30);
  auto s = g.Draw();
  // One line for each of 1 << 30 steps would be about a billion lines, so this limit shows that
  // the count follows the pixels and not the settings.
  EXPECT_LT(s->lines.size(), 5000u);
  EXPECT_GE(s->VerticalLineXs().size(), 3u);  // the main line at 100 with subdivisions of its huge cell

  SGrid thin(0.5f, C2DPoint(1, 50));
  thin.grid.GetXAxisConfig().SetPositionsCount(5);
  thin.grid.GetGridGraphics().SetXSubdivCount(2);
  // A width of 1 leaves no pixel steps, so the other positions have no column of their own and the
  // origin line stands alone.
  EXPECT_EQ(thin.Vertical(), (Lines{"0:o"}));
}

TEST(Grid, SettersRedrawOnlyOnAChangeAndExtraPixelsFollowZoom) {
  SGrid g(0.5f, C2DPoint(200, 100));
  CGridGraphics& grid = g.grid.GetGridGraphics();
  NimbalTest::CEventRecorder recorder;
  grid.GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  grid.GetChangedEvent().Connect(recorder.Listener("changed"));
  // These three calls repeat values already in force, so neither event may fire.
  grid.SetColor(CRGBColor(1, 1, 1));
  grid.SetXSubdivCount(0);
  grid.EnableXAxis(true);
  EXPECT_EQ(recorder.Log(), "");
  grid.SetSubdivColor(CRGBColor(9, 9, 9));
  grid.SetYSubdivCount(2);
  EXPECT_EQ(recorder.Count("redraw"), 2);
  g.grid.GetXAxisConfig().SetZoom(1.5f);
  EXPECT_EQ(recorder.Count("changed"), 1);
  // At zoom 1.5 the content is 300 pixels wide, 100 more than the widget; y was not zoomed and has
  // no extra.
  EXPECT_FLOAT_EQ(grid.GetXExtraPixels(), 100.0f);
  EXPECT_FLOAT_EQ(grid.GetYExtraPixels(), 0.0f);
}

TEST(CurveGrid, FollowsTheAxesOfItsCurve) {
  NimbalTest::CTestCurve curve([](float x) { return x; }, 0.0f, 1.0f, 0.0f);
  CGUICurveGridViewer grid(curve);
  grid.SetSize(C2DPoint(101, 101));
  grid.GetCurveViewer().GetXAxisConfig().SetPositionsCount(3);
  grid.GetCurveViewer().GetYAxisConfig().SetPositionsCount(3);
  CGraphSurface s;
  grid.GetGraphics().Draw(s, nullptr);
  EXPECT_EQ(s.VerticalLineXs(), (std::vector<int>{50, 100, 0}));  // origin at the x default 0
  // Value 0 is the bottom row, 100, and the horizontal origin is drawn first, while the vertical
  // one above comes last.
  EXPECT_EQ(s.HorizontalLineYs(), (std::vector<int>{100, 50, 0}));
}

}  // namespace
