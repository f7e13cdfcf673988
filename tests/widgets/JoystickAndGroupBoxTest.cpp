/*
 * Checks a joystick and a group box by the pixels they paint, the rectangles they ask to redraw
 * and the parameter calls they cause. In the joystick, size and margins give a travel in pixels;
 * values place the thumb on it, and a drag is turned back into values over the same travel. In the
 * group box, up to nine part images are laid out when the size is set, and the tests read the part
 * rectangles and the opacity that result. Each case builds fresh fixtures, so no state carries
 * over.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GUIImageGroupBox.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "gui/LightWidgetFixture.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/TestImages.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using NimbalTest::CRecordingParam;
using NimbalTest::CRectRecorder;
using NimbalTest::CWidgetHost;
using NimbalTest::STestImage;

namespace {

const uint32_t kThumbColour = 0x30C0F0;

// A 100 x 100 joystick with margins 10 and a round 20 x 20 thumb at (0, 0)
// of its own host.
struct SJoystick {
  SJoystick() : widget(x, y, z) {
    CImageJoystickGraphics& g = widget.GetJoystickGraphics();
    for (int s = 0; s < 5; ++s) g.SetThumbAlphaImage(s, thumb.Image(), nullptr, 255);
    g.SetHMargin(10);
    g.SetVMargin(10);
    widget.SetSize(C2DPoint(100, 100));
    host.Add(widget);
    // Cleared last, so that a test's log holds just the calls it causes itself.
    for (CRecordingParam* p : {&x, &y, &z}) p->Clear();
  }
  // The widget is declared after the host and is destroyed first, so it is taken out here while
  // both still exist.
  ~SJoystick() { host.Remove(widget); }
  // The thumb's centre in the host.
  C2DPoint Centre() const {
    const C2DPoint at = const_cast<CGUIImageParamJoystick&>(widget).GetJoystickGraphics().GetThumbPosition();
    return C2DPoint(at.x + 10, at.y + 10);
  }
  CRecordingParam x{2, 0, 1, 0, "X"}, y{2, 0, 1, 0, "Y"}, z{2, 0, 1, 0, "Z"};
  STestImage thumb = NimbalTest::Thumb(C2DPoint(20, 20), kThumbColour);
  CWidgetHost host{C2DPoint(120, 120)};
  CGUIImageParamJoystick widget;
};

TEST(ImageParamJoystick, TheThumbsHotSpotTravelsOverTheAreaInsideTheMargins) {
  const struct {
    float x, y;
    C2DPoint topLeft;
  } cases[] = {{0, 0, {0, 80}}, {1, 1, {80, 0}}, {0.5f, 0.5f, {40, 40}}, {0.25f, 1, {20, 0}}};
  // The travel is 100 - 2 * 10 = 80 pixels, and y grows upwards: y 0 puts the hot spot at row 90
  // and the thumb's top 10 above it, at 80. An x of 0.25 gives a left side of 0.25 * 80 = 20.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    SJoystick j;
    j.x.SetValue(c.x);
    j.y.SetValue(c.y);
    EXPECT_EQ(j.widget.GetJoystickGraphics().GetThumbPosition(), c.topLeft);
    EXPECT_EQ(j.host.PixelAt(c.topLeft.x + 10, c.topLeft.y + 10), kThumbColour);
  }
}

TEST(ImageParamJoystick, AMoveRedrawsTheThumbWhereItWasAndWhereItGoes) {
  SJoystick j;
  CRectRecorder redraws;
  j.widget.GetGraphics().GetRedrawEvent().Connect(redraws);
  j.x.SetValue(1.0f);
  // The old place comes first and the new one second; y stays 0, hence row 80 in both.
  ASSERT_EQ(redraws.rects.size(), 2u);
  EXPECT_EQ(redraws.rects[0], C2DRectangle(0, 80, 20, 20));
  EXPECT_EQ(redraws.rects[1], C2DRectangle(80, 80, 20, 20));
  // The recorder goes out of scope before the joystick, so the event lets go of it here.
  j.widget.GetGraphics().GetRedrawEvent().Disconnect(&redraws);
}

TEST(ImageParamJoystick, DraggingTheThumbMovesItWithThePointer) {
  SJoystick j;
  j.x.SetValue(0.5f);
  j.y.SetValue(0.5f);
  const C2DPoint from = j.Centre();
  j.host.Drag(from, C2DPoint(from.x + 20, from.y - 8));
  EXPECT_NEAR(j.x.GetValue(), 0.75f, 1e-5);  // 20 of an 80 pixel travel
  // Moving up raises y: 8 rows of an 80 pixel travel add 0.1.
  EXPECT_NEAR(j.y.GetValue(), 0.6f, 1e-5);
  EXPECT_EQ(j.widget.GetJoystickGraphics().GetThumbPosition(), C2DPoint(60, 32));
  EXPECT_EQ(j.z.Log(), "");
}

TEST(ImageParamJoystick, APressBesideTheThumbStartsNoDrag) {
  SJoystick j;
  // The thumb rests with its corner at (0, 80) and is 20 wide, so (60, 30) misses it and not even
  // a begin is logged.
  j.host.Drag(C2DPoint(60, 30), C2DPoint(90, 10));
  EXPECT_EQ(j.x.Log(), "");
  EXPECT_EQ(j.y.Log(), "");
}

TEST(ImageParamJoystick, PixelRangesFollowTheSizeAndTheMargins) {
  SJoystick j;
  EXPECT_EQ(j.widget.GetMouseControl().GetXPixelRange(), 80.0f);
  EXPECT_EQ(j.widget.GetKeyboardControl().GetYPixelRange(), 80.0f);
  CRectRecorder redraws;
  j.widget.GetGraphics().GetRedrawEvent().Connect(redraws);
  // The margin counts on both sides, 100 - 2 * 20 = 60, and changing it redraws the whole widget,
  // not just the thumb's two places.
  j.widget.GetJoystickGraphics().SetHMargin(20);
  EXPECT_EQ(j.widget.GetMouseControl().GetXPixelRange(), 60.0f);
  EXPECT_EQ(j.widget.GetKeyboardControl().GetXPixelRange(), 60.0f);
  ASSERT_FALSE(redraws.rects.empty());
  EXPECT_EQ(redraws.rects.back(), C2DRectangle(0, 0, 100, 100));
  j.widget.GetGraphics().GetRedrawEvent().Disconnect(&redraws);
  // The margins are still 20 and 10, so 70 - 40 and 50 - 20 both come to 30.
  j.widget.SetSize(C2DPoint(70, 50));
  EXPECT_EQ(j.widget.GetMouseControl().GetXPixelRange(), 30.0f);
  EXPECT_EQ(j.widget.GetMouseControl().GetYPixelRange(), 30.0f);
}

TEST(ImageParamJoystick, MarginsMeetingOrCrossingFreezeTheDragAndKeepTheThumbAtTheMargin) {
  SJoystick j;
  j.widget.GetJoystickGraphics().SetHMargin(60);  // 100 - 120: no travel
  EXPECT_EQ(j.widget.GetMouseControl().GetXPixelRange(), 0.0f);
  EXPECT_EQ(j.widget.GetKeyboardControl().GetXPixelRange(), 0.0f);
  for (const float x : {0.0f, 1.0f}) {
    j.x.SetValue(x);
    EXPECT_EQ(j.widget.GetJoystickGraphics().GetThumbPosition().x, 50);  // 60 less the hot spot
  }
  const C2DPoint from = j.Centre();
  j.x.Clear();
  j.host.Drag(from, C2DPoint(from.x - 30, from.y));
  // The gesture still opens and closes, but without travel it sets no value.
  EXPECT_EQ(j.x.Log(), "begin end");
}

// Nine solid parts: corners 10 x 10, edges 10 thick, each its own colour.
struct SBox {
  // Parts 0 to 3 are the top left, top right, bottom left and bottom right corners, followed by
  // top, left, right, bottom and centre. The 7 and 9 pixel sides are shorter than the laid out
  // lengths, so a filled rectangle shows that the part was stretched.
  SBox() {
    for (int i = 0; i < CImageGroupBoxGraphics::kPartCount; ++i) {
      const bool corner = i < 4;
      const C2DPoint size = corner ? C2DPoint(10, 10)
                            : (i == 4 || i == 7) ? C2DPoint(7, 10)   // top and bottom edges
                            : (i == 5 || i == 6) ? C2DPoint(10, 7)   // left and right
                                                 : C2DPoint(9, 9);  // centre
      parts.push_back(NimbalTest::SolidFrame(size, NimbalTest::Opaque(NimbalTest::FrameColor(i))));
    }
  }
  void Load(CImageGroupBoxGraphics& g, std::initializer_list<int> which, bool alpha = false) {
    // The same opaque pixels go in through either setter, so what makes a part count as alpha is
    // the setter used, not its content.
    for (const int i : which)
      alpha ? g.SetPartAlphaImage(i, parts[i].Image(), nullptr, 255) : g.SetPartImage(i, parts[i].Image(), nullptr);
  }
  std::vector<STestImage> parts;
};

TEST(ImageGroupBox, CornersOnceAndEdgesAndCentreStretchedBetweenThem) {
  SBox b;
  CGUIImageGroupBox box;
  CImageGroupBoxGraphics& g = box.GetBoxGraphics();
  b.Load(g, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  box.SetSize(C2DPoint(100, 60));
  // The corners keep their 10 x 10, which leaves 100 - 20 = 80 columns and 60 - 20 = 40 rows for
  // the stretched parts.
  const C2DRectangle expected[] = {{0, 0, 10, 10},  {90, 0, 10, 10},  {0, 50, 10, 10}, {90, 50, 10, 10}, {10, 0, 80, 10},
                                   {0, 10, 10, 40}, {90, 10, 10, 40}, {10, 50, 80, 10}, {10, 10, 80, 40}};
  for (int i = 0; i < CImageGroupBoxGraphics::kPartCount; ++i) EXPECT_EQ(g.GetPartRect(i), expected[i]) << i;
  CWidgetHost host(C2DPoint(120, 80));
  host.Add(box);
  const struct {
    C2DPoint at;
    int part;
  } pixels[] = {{{5, 5}, 0}, {{95, 55}, 3}, {{88, 5}, 4}, {{5, 48}, 5}, {{50, 30}, 8}, {{89, 49}, 8}};
  // Several points lie beside a seam: (89, 49) is the last centre pixel before the right edge at
  // 90 and the bottom edge at 50.
  for (const auto& p : pixels) EXPECT_EQ(host.PixelAt(p.at.x, p.at.y), NimbalTest::FrameColor(p.part)) << p.part;
  EXPECT_FALSE(g.HitTest(C2DPoint(100, 30)));  // the tiles end with the box
  EXPECT_FALSE(box.AcceptsMouse());
  host.Remove(box);
}

TEST(ImageGroupBox, ABoxSmallerThanItsCornersLeavesTheStretchedPartsEmpty) {
  SBox b;
  CImageGroupBoxGraphics g;
  b.Load(g, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  g.SetSize(C2DPoint(15, 12));
  // Between the corners 15 - 20 columns and 12 - 20 rows remain, both negative, and such a part
  // must come out empty.
  for (const int i : {4, 5, 6, 7, 8}) EXPECT_TRUE(g.GetPartRect(i).IsEmpty()) << i;
  EXPECT_EQ(g.GetPartRect(1), C2DRectangle(5, 0, 10, 10));  // corners overlap
}

TEST(ImageGroupBox, ANewPartImageKeepsTheOldLayoutUntilTheNextResize) {
  SBox b;
  CImageGroupBoxGraphics g;
  b.Load(g, {0, 4});
  g.SetSize(C2DPoint(100, 60));
  // With no right corner loaded, the top edge runs on to the border: 100 - 10 = 90.
  EXPECT_EQ(g.GetPartRect(4), C2DRectangle(10, 0, 90, 10));
  b.Load(g, {1});
  EXPECT_EQ(g.GetPartRect(4), C2DRectangle(10, 0, 90, 10));
  // The size is the one already set, so SetSize has to lay the parts out again even when its
  // argument brings no change.
  g.SetSize(C2DPoint(100, 60));
  EXPECT_EQ(g.GetPartRect(4), C2DRectangle(10, 0, 80, 10));
}

TEST(ImageGroupBox, IsOpaqueOnlyWhenOpaquePartsFormWholeRowsAndColumns) {
  const struct {
    const char* name;
    std::initializer_list<int> parts;
    bool alphaPart;
    bool hasAlpha;
  } cases[] = {
      {"nothing", {}, false, true},
      {"only a centre", {8}, false, false},
      {"a centre and a top edge", {8, 4}, false, true},
      {"all nine", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false, false},
      {"all nine, one with alpha", {0, 1, 2, 3, 4, 5, 6, 7, 8}, true, true},
      {"the middle row and column", {5, 8, 6, 4, 7}, false, true},
      {"the top row alone", {0, 4, 1}, false, true},
  };
  // A centre alone counts as opaque, but adding a top edge without its corners does not; nor does
  // the middle cross, which leaves the four corners open.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SBox b;
    CImageGroupBoxGraphics g;
    b.Load(g, c.parts);
    // Part 3 already holds an opaque image here, so the alpha image must take its place in the
    // answer.
    if (c.alphaPart) b.Load(g, {3}, true);
    g.SetSize(C2DPoint(100, 60));
    EXPECT_EQ(g.HasAlpha(), c.hasAlpha);
  }
}

}  // namespace
