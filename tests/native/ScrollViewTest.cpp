// Where a scroll view's bars stand: each asked for and, with autohiding, only
// while the document needs it; the clip view fills the rest, and both follow
// the document's and the scroll view's sizes as they change.

#include <gtest/gtest.h>

#include "NativeTestSupport.h"
#include "Platform/Native/ScrollView.h"

using namespace Platform::Native;

namespace {

class ScrollViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = CreateWindow(nullptr, MakeRect(0, 0, 300, 200), kTitledWindowMask);
    scrollView = AsScrollView(CreateView(ScrollViewClass(), MakeRect(10, 10, 200, 120)));
    AddSubview(ContentView(window), scrollView);
    document = NativeTest::MakeView("doc", 0, 0, 180, 100);
  }
  void TearDown() override {
    Release(document);
    Release(scrollView);
    Release(window);
  }
  std::pair<bool, bool> Shown() const {
    return {ShowsScroller(scrollView, kVerticalScroller), ShowsScroller(scrollView, kHorizontalScroller)};
  }

  CWindow* window = nullptr;
  CScrollView* scrollView = nullptr;
  CView* document = nullptr;
};

TEST_F(ScrollViewTest, TheBarsStandWhereTheDocumentNeedsThemAndTheClipViewFillsTheRest) {
  struct SCase {
    const char* name;
    NSize document;
    bool vertical, horizontal, autohides;  // asked for
    bool showsVertical, showsHorizontal;
    NRect clip;  // in the (top-down) scroll view: a horizontal bar lies below it
  } cases[] = {
      {"the document fits", {180, 100}, true, true, true, false, false, {0, 0, 200, 120}},
      {"taller", {180, 600}, true, true, true, true, false, {0, 0, 185, 120}},
      {"taller, and wider than what the vertical bar leaves", {190, 600}, true, true, true, true, true, {0, 0, 185, 105}},
      {"wider", {300, 100}, true, true, true, false, true, {0, 0, 200, 105}},
      {"wider, and taller than what the horizontal bar leaves", {300, 110}, true, true, true, true, true,
       {0, 0, 185, 105}},
      {"bars that never hide", {180, 100}, true, true, false, true, true, {0, 0, 185, 105}},
      {"taller, the vertical bar not asked for", {180, 600}, false, true, true, false, false, {0, 0, 200, 120}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetHasVerticalScroller(scrollView, c.vertical);
    SetHasHorizontalScroller(scrollView, c.horizontal);
    SetAutohidesScrollers(scrollView, c.autohides);
    SetFrameSize(document, c.document);
    SetDocumentView(scrollView, document);
    EXPECT_EQ(Shown(), std::make_pair(c.showsVertical, c.showsHorizontal));
    const NRect clip = Frame(ClipView(scrollView));
    EXPECT_EQ(clip, c.clip) << clip.origin.x << "," << clip.origin.y << " " << clip.size.width << "x"
                            << clip.size.height;
  }
}

// A top-down clip view, as the toolkit's panes have: scrolled to the
// document's end, it keeps the end in view when the document shrinks.
TEST_F(ScrollViewTest, TheBarsAndTheClipViewFollowTheSizesOfTheDocumentAndOfTheScrollView) {
  CView* flipped = NativeTest::MakeView("clip", 0, 0, 200, 120, 0, true);
  SetClipView(scrollView, flipped);
  Release(flipped);
  SetHasVerticalScroller(scrollView, true);
  SetAutohidesScrollers(scrollView, true);
  SetDocumentView(scrollView, document);
  EXPECT_EQ(Shown(), std::make_pair(false, false));

  SetFrameSize(document, MakeSize(180, 600));
  EXPECT_EQ(Shown(), std::make_pair(true, false));
  EXPECT_EQ(Frame(ClipView(scrollView)).size, MakeSize(185, 120));
  ScrollLinesDown(scrollView, 100);
  EXPECT_EQ(Bounds(ClipView(scrollView)).origin.y, 480);

  SetFrameSize(document, MakeSize(180, 300));
  EXPECT_EQ(Bounds(ClipView(scrollView)).origin.y, 180);

  SetFrameSize(scrollView, MakeSize(200, 400));
  EXPECT_EQ(Shown(), std::make_pair(false, false));
  EXPECT_EQ(Frame(ClipView(scrollView)).size, MakeSize(200, 400));
  EXPECT_EQ(Bounds(ClipView(scrollView)).origin.y, 0);
}

}  // namespace
