/*
 * Checks the ruler widgets by drawing them onto a recording surface and reading back the label
 * texts and their pixel origins. Most tests go through a small fixture that builds a parameter and
 * a ruler on it, applies size, font and positions count, and then draws on demand. Label values
 * show where the graduations fall, origins show margin and orientation, and a listener on the
 * redraw event shows which setters trigger painting. The last tests cover extreme zooms and
 * counts, and the rulers bound to a curve's axes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GUIRuler.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "support/EventRecorder.h"
#include "support/widgets/GraphFixtures.h"
#include "support/widgets/TestFont.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::DataModel::Objects::CParamInfo;
using NimbalTest::CGraphSurface;

namespace {

struct SRuler {
  // A positions count of -1 leaves the axis configuration as the ruler made it.
  SRuler(float min, float max, float def, int positions, C2DPoint size)
      : info(2, min, max, def), ruler(info) {
    ruler.SetSize(size);
    ruler.GetRulerGraphics().SetFont(NimbalTest::TestFont(12));
    ruler.GetRulerGraphics().SetTextCentered(false);
    if (positions != -1) ruler.GetAxisConfig().SetPositionsCount(positions);
  }
  std::unique_ptr<CGraphSurface> Draw() {
    auto surface = std::make_unique<CGraphSurface>();
    ruler.GetGraphics().Draw(*surface, nullptr);
    return surface;
  }
  static std::vector<float> Values(const CGraphSurface& s) {
    std::vector<float> values;
    // strtof stops at the first character that is not part of the number, so a label such as "0.00
    // " reads as 0.
    for (const auto& t : s.texts) values.push_back(std::strtof(t.text.c_str(), nullptr));
    return values;
  }
  // Must stay declared before the ruler, which is constructed from it; members initialise in
  // declaration order and are destroyed in reverse.
  CParamInfo info;
  CGUIRuler ruler;
};

TEST(Ruler, LabelsEveryPositionFromMarginToMargin) {
  SRuler r(0.0f, 100.0f, 0.0f, 11, C2DPoint(201, 20));
  // With a width of 201 the labels run from x = 5 to 201 - 1 - 5 = 195, so the eleven positions
  // stand 19 pixels apart.
  r.ruler.GetRulerGraphics().SetMargin(5);
  const auto s = r.Draw();
  EXPECT_EQ(SRuler::Values(*s), (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  EXPECT_EQ(s->texts[0].text, "0.00 ");  // the record's own number format
  ASSERT_EQ(s->textOrigins.size(), 11u);
  EXPECT_EQ(s->textOrigins[0], C2DPoint(5, 0));
  EXPECT_EQ(s->textOrigins[10], C2DPoint(195, 0));  // W − 1 − m
  EXPECT_TRUE(s->textTransparent);

  r.ruler.GetRulerGraphics().SetTextCentered(true);  // centred on the position
  const auto centred = r.Draw();
  EXPECT_EQ(centred->textOrigins[10].x, 195 - centred->texts[10].rect.width / 2);
}

TEST(Ruler, LabelsStartAtTheDefaultAndGoBothWays) {
  SRuler r(-24.0f, 24.0f, -12.0f, 5, C2DPoint(200, 20));
  // Five positions over -24..24 give a step of 12: from the default -12 up to 24, then down to
  // -24.
  EXPECT_EQ(SRuler::Values(*r.Draw()), (std::vector<float>{-12, 0, 12, 24, -24}));
}

TEST(Ruler, VerticalLabelsAreRightAlignedAndRiseWithTheValue) {
  SRuler r(0.0f, 1.0f, 0.0f, 2, C2DPoint(60, 101));
  r.ruler.GetRulerGraphics().SetOrientation(1);
  r.ruler.GetRulerGraphics().SetMargin(10);
  const auto s = r.Draw();
  ASSERT_EQ(s->textOrigins.size(), 2u);
  EXPECT_EQ(s->textOrigins[0].y, 101 - 10);  // position 0 at H − m
  EXPECT_EQ(s->textOrigins[1].y, 10 + 1);    // position 1 at m + 1
  // Both labels end at the same right edge, 60 - 1 = 59, whatever their widths.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(s->textOrigins[i].x + s->texts[i].rect.width, 59);
  r.ruler.GetRulerGraphics().SetTextCentered(true);  // all moved up by half the first label's height
  const auto centred = r.Draw();
  EXPECT_EQ(centred->textOrigins[0].y, 91 - centred->texts[0].rect.height / 2);
}

TEST(Ruler, ZoomingRedrawsWithTheValuesOfTheVisibleWindow) {
  SRuler r(0.0f, 100.0f, 50.0f, 11, C2DPoint(201, 20));
  NimbalTest::CEventRecorder recorder;
  r.ruler.GetRulerGraphics().GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  r.ruler.GetAxisConfig().SetZoom(2.0f);
  r.ruler.GetAxisConfig().SetOffset(0.5f);
  // Only a lower bound is checked, so a setter may fire more than one redraw.
  EXPECT_GE(recorder.Count("redraw"), 2);
  // 25..75 shows; 80 and 20 lie within half a step of the ends.
  EXPECT_EQ(SRuler::Values(*r.Draw()), (std::vector<float>{50, 60, 70, 80, 40, 30, 20}));
}

TEST(Ruler, MarginRedrawsOnlyOnAChangeAndTheFontAlways) {
  SRuler r(0.0f, 1.0f, 0.0f, 3, C2DPoint(100, 20));
  NimbalTest::CEventRecorder recorder;
  r.ruler.GetRulerGraphics().GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  // Both setters repeat the values already in force, so neither may fire.
  r.ruler.GetRulerGraphics().SetMargin(0);
  r.ruler.GetRulerGraphics().SetTextCentered(false);
  EXPECT_EQ(recorder.Count("redraw"), 0);
  // The fixture already set a font of this size, yet setting it again still redraws.
  r.ruler.GetRulerGraphics().SetFont(NimbalTest::TestFont(12));
  EXPECT_EQ(recorder.Count("redraw"), 1);
}

TEST(Ruler, UpdateSizeMakesItOneTextLineHigh) {
  CParamInfo info(2, 0.0f, 1.0f, 0.0f);
  CGUIRuler ruler(info);
  ruler.GetRulerGraphics().SetFont(NimbalTest::TestFont(12));
  ruler.GetRulerGraphics().UpdateSize();
  EXPECT_EQ(ruler.GetSize().x, 0);
  // The bounds are loose around the 12 point font, so the test does not hang on exact font
  // metrics.
  EXPECT_GT(ruler.GetSize().y, 8);
  EXPECT_LT(ruler.GetSize().y, 24);
}

TEST(Ruler, UnboundedStartsAndCountsStayBounded) {
  SRuler nan(0.0f, 1.0f, 0.0f, -1, C2DPoint(100, 20));
  nan.ruler.GetAxisConfig().SetZoom(std::numeric_limits<float>::infinity());  // the default's position is NaN
  EXPECT_TRUE(nan.Draw()->texts.empty());

  // About a billion positions on 100 pixels: the number of labels must follow the size, not the
  // count.
  SRuler many(0.0f, 1.0f, 0.0f, 1 << 30, C2DPoint(100, 20));
  EXPECT_LE(many.Draw()->texts.size(), 210u);

  SRuler far(0.0f, 100.0f, 0.0f, 11, C2DPoint(201, 20));
  far.ruler.GetAxisConfig().SetZoom(1e6f);  // the default a million widths to the left
  far.ruler.GetAxisConfig().SetOffset(1.0f);
  EXPECT_LE(far.Draw()->texts.size(), 20u);
}

TEST(CurveScales, ShowTheCurveAxesInTheirOrientations) {
  NimbalTest::CTestCurve curve([](float x) { return x; });
  CGUIXCurveRuler x(curve);
  CGUIYCurveRuler y(curve);
  EXPECT_EQ(x.GetRulerGraphics().GetOrientation(), 0);
  EXPECT_EQ(y.GetRulerGraphics().GetOrientation(), 1);
  x.SetSize(C2DPoint(100, 20));
  // The count is set through the curve viewer's axis, and the ruler's three labels show that it
  // reads the same configuration.
  x.GetCurveViewer().GetXAxisConfig().SetPositionsCount(3);
  CGraphSurface s;
  x.GetGraphics().Draw(s, nullptr);
  EXPECT_EQ(s.texts.size(), 3u);
}

}  // namespace
