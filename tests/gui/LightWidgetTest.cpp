#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "gui/LightWidgetFixture.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::GUI;
using namespace NimbalTest;
namespace Native = Platform::Native;

namespace {

std::string ChildNames(ILightWidget& parent, bool backwards = false) {
  std::unique_ptr<Nimbal::Containers::I2WaysIterator<ILightWidget>> it(parent.GetChildren());
  std::string names;
  for (backwards ? it->Last() : it->First(); !it->IsEnd(); backwards ? it->Previous() : it->Next())
    names += (names.empty() ? "" : " ") + dynamic_cast<CBox&>(it->Get()).name;
  return names;
}

// root R (0, 0, 100 x 100) > parent P (10, 10, 50 x 50) > child C and, when
// asked, a sibling S of C; the adapter is the host and records what reaches it.
struct Tree {
  Tree() : root("R", C2DRectangle(0, 0, 100, 100)), parent("P", C2DRectangle(10, 10, 50, 50)) {
    root.AddChild(parent, false);
    adapter.reset(new CRecordingAdapter(&root, false));
  }
  ~Tree() {
    adapter.reset();
    root.RemoveAll();
    parent.RemoveAll();
  }
  CBox root;
  CBox parent;
  std::unique_ptr<CRecordingAdapter> adapter;
};

TEST(LightWidgetTest, InvalidationIsClippedToAncestorsAndLosesEdgeStripsUnderOpaqueSiblingsAbove) {
  enum Sibling { kNone, kAbove, kBelow, kAboveHidden, kAboveTransparent };
  const struct {
    const char* name;
    C2DRectangle child;
    Sibling sibling;
    C2DRectangle siblingRect;
    const char* host;
  } cases[] = {
      {"inside", {5, 5, 20, 20}, kNone, {}, "15,15 20x20"},
      {"clipped by the parent", {40, 40, 20, 20}, kNone, {}, "50,50 10x10"},
      {"opaque sibling over the right strip", {5, 5, 20, 20}, kAbove, {15, 0, 30, 50}, "15,15 10x20"},
      {"opaque sibling over the top strip", {5, 5, 20, 20}, kAbove, {0, 0, 50, 10}, "15,20 20x15"},
      {"sibling over the middle only", {5, 5, 20, 20}, kAbove, {10, 10, 5, 5}, "15,15 20x20"},
      {"sibling covering everything", {5, 5, 20, 20}, kAbove, {0, 0, 50, 50}, ""},
      {"sibling below", {5, 5, 20, 20}, kBelow, {15, 0, 30, 50}, "15,15 20x20"},
      {"hidden sibling", {5, 5, 20, 20}, kAboveHidden, {15, 0, 30, 50}, "15,15 20x20"},
      {"transparent sibling", {5, 5, 20, 20}, kAboveTransparent, {15, 0, 30, 50}, "15,15 20x20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    CBox child("C", c.child), sibling("S", c.siblingRect);
    if (c.sibling == kBelow) tree.parent.AddChild(sibling, false);
    tree.parent.AddChild(child, false);
    if (c.sibling != kNone && c.sibling != kBelow) tree.parent.AddChild(sibling, false);
    sibling.Show(c.sibling != kAboveHidden);
    sibling.drawer.alpha = c.sibling == kAboveTransparent;
    CRectRecorder parentAreas, childAreas;
    int childRefreshes = 0;
    CFunctionCommand countRefresh([&] { ++childRefreshes; });
    tree.parent.GetRedrawAreaEvent().Connect(parentAreas);
    child.GetRedrawAreaEvent().Connect(childAreas);
    child.GetRefreshEvent().Connect(countRefresh);
    tree.adapter->invalidated.clear();

    child.Refresh();
    EXPECT_EQ(Text(tree.adapter->invalidated), c.host);
    // Every ancestor that passed the area on hears of it in its own coordinates.
    EXPECT_EQ(Text(childAreas.rects), Text(C2DRectangle(C2DPoint(0, 0), c.child.GetSize())));
    EXPECT_EQ(childRefreshes, 1);
    EXPECT_EQ(parentAreas.rects.size(), c.host[0] == '\0' ? 0u : 1u);

    // An empty area goes nowhere and fires nothing.
    child.Invalidate(C2DRectangle(0, 0, 0, 10));
    child.Invalidate(C2DRectangle(0, 0, 10, 0));
    EXPECT_EQ(childAreas.rects.size(), 1u);
    EXPECT_EQ(childRefreshes, 1);
    tree.parent.GetRedrawAreaEvent().Disconnect(&parentAreas);
    child.GetRedrawAreaEvent().Disconnect(&childAreas);
    child.GetRefreshEvent().Disconnect(&countRefresh);
    tree.parent.RemoveAll();
  }
}

TEST(LightWidgetTest, ShowMoveAndEnableInvalidateOnlyWhatChangesOnScreen) {
  Tree tree;
  CBox child("C", C2DRectangle(5, 5, 20, 20));
  tree.parent.AddChild(child, false);
  std::vector<C2DRectangle>& host = tree.adapter->invalidated;
  int positionEvents = 0, visibilityEvents = 0;
  CFunctionCommand position([&] { ++positionEvents; }), visibility([&] { ++visibilityEvents; });
  child.GetPositionChangedEvent().Connect(position);
  child.GetVisibilityChangedEvent().Connect(visibility);

  host.clear();
  child.Show(false);  // the old area, drawn before the flag changed
  child.Show(false);
  EXPECT_EQ(Text(host), "15,15 20x20");
  EXPECT_FALSE(child.IsShown());
  host.clear();
  child.SetPosition(C2DPoint(30, 30));  // hidden: only stored
  EXPECT_EQ(Text(host), "");
  child.Show(true);
  EXPECT_EQ(Text(host), "40,40 20x20");
  EXPECT_EQ(visibilityEvents, 2);

  host.clear();
  child.Move(C2DPoint(0, 0));
  child.SetPosition(C2DPoint(5, 5));
  EXPECT_EQ(Text(host), "40,40 20x20 | 15,15 20x20");
  EXPECT_EQ(positionEvents, 2);
  EXPECT_EQ(child.GetAbsolutePosition(), C2DPoint(15, 15));

  host.clear();
  child.SetEnabled(false);  // the state changes, nothing is redrawn
  EXPECT_EQ(Text(host), "");

  // A hidden parent: the child still calls itself shown, but its areas stop there.
  tree.parent.Show(false);
  host.clear();
  EXPECT_TRUE(child.IsShown());
  child.Refresh();
  EXPECT_EQ(Text(host), "");
  child.GetPositionChangedEvent().Disconnect(&position);
  child.GetVisibilityChangedEvent().Disconnect(&visibility);
  tree.parent.RemoveAll();
}

TEST(LightWidgetTest, ChildListKeepsOneHolderPerChildAndOnlyOwnedChildrenAreDeleted) {
  int destroyed = 0;
  CBox root("R", C2DRectangle(0, 0, 100, 100));
  CBox* a = new CBox("a", C2DRectangle(0, 0, 10, 10));
  CBox* b = new CBox("b", C2DRectangle(0, 0, 10, 10));
  CBox* c = new CBox("c", C2DRectangle(0, 0, 10, 10));
  for (CBox* box : {a, b, c}) box->destroyed = &destroyed;

  root.AddChild(*a, false);
  root.AddChild(*b, true);
  root.AddChild(*a, true);  // already a child: only its owned flag changes, its place stays
  EXPECT_EQ(ChildNames(root), "a b");
  EXPECT_EQ(ChildNames(root, true), "b a");
  EXPECT_EQ(a->GetParent(), &root);

  EXPECT_TRUE(root.RemoveChild(*a));  // owned, yet not deleted
  EXPECT_FALSE(root.RemoveChild(*a));
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(destroyed, 0);

  a->SetParent(&root, false);
  c->SetParent(&root, true);
  EXPECT_EQ(ChildNames(root), "b a c");
  a->BringToFront();
  EXPECT_EQ(ChildNames(root), "b c a");

  root.RemoveAll();  // b and c were owned
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(ChildNames(root), "");
  EXPECT_EQ(a->GetParent(), nullptr);

  // A child destroyed while still in the list leaves it.
  root.AddChild(*a, false);
  delete a;
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(ChildNames(root), "");
  root.Refresh();
}

// The root paints itself blue here.
class LightWidgetWindowTest : public LightTreeWindowTest {
protected:
  void SetUp() override {
    LightTreeWindowTest::SetUp();
    root.drawer.alpha = false;
    root.drawer.color = 0x0000FF;
  }
  CBoxLog log;
};

TEST_F(LightWidgetWindowTest, StateFollowsEnabledFlagMouseOverAndFocus) {
  CBox a("A", C2DRectangle(10, 10, 30, 30), &log);
  root.AddChild(a, false);
  std::vector<int> states;
  CFunctionCommand record([&] { states.push_back(a.GetState().GetValue()); });
  a.GetState().GetValueChangedEventProvider().Connect(record);
  auto at = [](double x, double y) { return Native::MakePoint(x, 99 - y); };

  Native::InjectMouseMoved(window, at(20, 20));  // enter: mouse over
  a.SetEnabled(false);
  a.SetEnabled(true);
  a.SetFocus(true);  // over wins over focused
  Native::InjectMouseMoved(window, at(100, 80));  // leave, still focused
  a.SetFocus(false);
  EXPECT_EQ(states, (std::vector<int>{3, 0, 3, 2, 1}));
  EXPECT_FALSE(a.IsMouseOver());

  // A press sets the mouse-over flag without an enter, then takes the focus.
  states.clear();
  CFakeMouseEvent press(5, 5, true);
  a.GetMouseTarget().OnLeftButtonDown(press);
  EXPECT_TRUE(a.IsMouseOver());
  EXPECT_TRUE(a.HasFocus());
  EXPECT_EQ(states, (std::vector<int>{3}));
  a.GetState().GetValueChangedEventProvider().Disconnect(&record);
}

TEST_F(LightWidgetWindowTest, DisplayPassDrawsTheTreeWithOpacityClippingAndHiddenParents) {
  const struct {
    const char* name;
    std::function<void(CBox& parent, CBox& child)> setup;
    C2DPoint point;
    uint32_t expected;
  } cases[] = {
      {"opaque child", [](CBox&, CBox&) {}, {25, 25}, 0xFF0000},
      {"root beside the child", [](CBox&, CBox&) {}, {150, 50}, 0x0000FF},
      {"parent around the child", [](CBox&, CBox&) {}, {12, 12}, 0x00FF00},
      // alpha 128 of red over green
      {"half opacity", [](CBox&, CBox& child) { child.SetOpacity(0.5f); }, {25, 25}, 0x807F00},
      {"half opacity through the off-screen bitmap",
       [](CBox&, CBox& child) {
         child.SetOffscreen(true);
         child.SetOpacity(0.5f);
       },
       {25, 25},
       0x807F00},
      {"off-screen", [](CBox&, CBox& child) { child.SetOffscreen(true); }, {25, 25}, 0xFF0000},
      {"hidden parent", [](CBox& parent, CBox&) { parent.Show(false); }, {25, 25}, 0x0000FF},
      {"hidden child", [](CBox&, CBox& child) { child.Show(false); }, {25, 25}, 0x00FF00},
      {"child clipped by its parent", [](CBox&, CBox& child) { child.SetPosition(C2DPoint(40, 40)); }, {75, 75},
       0x0000FF},
      {"transparent drawer", [](CBox&, CBox& child) { child.drawer.alpha = true; }, {25, 25}, 0x00FF00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBox parent("P", C2DRectangle(10, 10, 60, 60), nullptr, 0x00FF00);
    CBox child("C", C2DRectangle(10, 10, 30, 30), nullptr, 0xFF0000);
    root.AddChild(parent, false);
    parent.AddChild(child, false);
    c.setup(parent, child);
    Native::Display(window);
    EXPECT_EQ(PixelAt(window, c.point.x, c.point.y), c.expected);
    root.RemoveAll();
    parent.RemoveAll();
  }
}

TEST_F(LightWidgetWindowTest, OffscreenBitmapIsReusedUntilInvalidatedOrResized) {
  CBox child("C", C2DRectangle(10, 10, 30, 30));
  root.AddChild(child, false);
  Native::Display(window);
  EXPECT_EQ(child.GetOffscreenBitmap(), nullptr);  // opaque and on screen: drawn directly

  child.SetOffscreen(true);
  Native::Display(window);
  ASSERT_NE(child.GetOffscreenBitmap(), nullptr);
  const int draws = child.drawer.draws;
  Native::Display(window);  // nothing changed below the child: the cache is copied
  EXPECT_EQ(child.drawer.draws, draws);
  EXPECT_EQ(PixelAt(window, 25, 25), 0xFF0000u);

  child.drawer.color = 0x00FF00;
  child.drawer.NotifyRedraw();
  Native::Display(window);
  EXPECT_EQ(child.drawer.draws, draws + 1);
  EXPECT_EQ(PixelAt(window, 25, 25), 0x00FF00u);

  child.SetSize(C2DPoint(40, 20));
  Native::Display(window);
  EXPECT_EQ(child.GetOffscreenBitmap()->GetSize(), C2DPoint(40, 20));
  EXPECT_EQ(PixelAt(window, 45, 25), 0x00FF00u);
  EXPECT_EQ(PixelAt(window, 25, 35), 0x0000FFu);

  child.SetOffscreen(false);
  EXPECT_EQ(child.GetOffscreenBitmap(), nullptr);
  root.RemoveAll();
}

// A translucent or off-screen widget far larger than its window caches only
// the part the window shows (here 200 x 100 of a root grown to 14000 x 9000),
// and that part lands in the right pixels: a green mark at (60, 30) in the red
// widget C, over the blue root.
TEST_F(LightWidgetWindowTest, AHugeTranslucentOrOffscreenWidgetCachesOnlyWhatShowsAndDrawsItInPlace) {
  root.SetSize(C2DPoint(14000, 9000));
  const struct {
    const char* name;
    bool offscreen;
    float opacity;
    uint32_t widget, mark;  // the colours seen
  } modes[] = {
      {"translucent", false, 0.5f, 0x80007F, 0x00807F},
      {"off-screen", true, 1.0f, 0xFF0000, 0x00FF00},
      {"translucent off-screen", true, 0.5f, 0x80007F, 0x00807F},
  };
  const struct {
    C2DPoint position;  // of C in the root
    C2DPoint origin;    // of the cache in C
    C2DPoint size;      // of the cache
  } places[] = {
      {C2DPoint(-30, -20), C2DPoint(30, 20), C2DPoint(200, 100)},
      {C2DPoint(0, 0), C2DPoint(0, 0), C2DPoint(200, 100)},
      {C2DPoint(150, 60), C2DPoint(0, 0), C2DPoint(50, 40)},
      {C2DPoint(-13990, -8995), C2DPoint(13990, 8995), C2DPoint(10, 5)},
  };
  for (const auto& mode : modes) {
    for (const auto& place : places) {
      SCOPED_TRACE(testing::Message() << mode.name << " at " << place.position.x << "," << place.position.y);
      CBox child("C", C2DRectangle(place.position, C2DPoint(14000, 9000)), nullptr, 0xFF0000);
      CBox mark("M", C2DRectangle(60, 30, 20, 20), nullptr, 0x00FF00);
      child.AddChild(mark, false);
      child.SetOffscreen(mode.offscreen);
      child.SetOpacity(mode.opacity);
      root.AddChild(child, false);
      Native::Display(window);
      const Nimbal::Graphics::IBitmap* cache = child.GetOffscreenBitmap();
      ASSERT_NE(cache, nullptr);
      EXPECT_EQ(cache->GetSize(), place.size);
      EXPECT_EQ(child.GetOffscreenOrigin(), place.origin);
      // The first and last pixels C covers in the window, and the mark's when it shows.
      const C2DPoint first(std::max(0, place.position.x), std::max(0, place.position.y));
      EXPECT_EQ(PixelAt(window, first.x, first.y), mode.widget);
      EXPECT_EQ(PixelAt(window, first.x + place.size.x - 1, first.y + place.size.y - 1), mode.widget);
      if (place.position == C2DPoint(-30, -20)) {
        EXPECT_EQ(PixelAt(window, 30, 10), mode.mark);
        EXPECT_EQ(PixelAt(window, 49, 29), mode.mark);
        EXPECT_EQ(PixelAt(window, 50, 30), mode.widget);
        // Drawn again into the same cache, more than once, the mark stays where it is.
        for (int pass = 0; pass < 2; ++pass) {
          mark.drawer.NotifyRedraw();
          Native::Display(window);
        }
        EXPECT_EQ(PixelAt(window, 30, 10), mode.mark);
        EXPECT_EQ(PixelAt(window, 49, 29), mode.mark);
        EXPECT_EQ(PixelAt(window, 50, 30), mode.widget);
      }
      root.RemoveAll();
      child.RemoveAll();
      Native::Display(window);
    }
  }
}

// A value change redraws its widget alone, also when dozens of widgets far
// apart change in the same pass (meters across a window): what lies between
// them is neither drawn again nor handed to a presenter.
TEST_F(LightWidgetWindowTest, ChangedWidgetsAloneAreDrawnAgainAndWhatLiesBetweenThemIsLeftAlone) {
  std::vector<std::unique_ptr<CBox>> meters;  // 20 along the top, 20 along the bottom
  for (int i = 0; i < 40; ++i) {
    meters.emplace_back(new CBox("M", C2DRectangle(5 + 9 * (i % 20), i < 20 ? 2 : 90, 6, 8), nullptr, 0xFF0000));
    root.AddChild(*meters.back(), false);
  }
  CBox knob("K", C2DRectangle(80, 40, 40, 20), nullptr, 0x00FF00);
  root.AddChild(knob, false);
  Native::Display(window);
  const int knobDraws = knob.drawer.draws;
  ASSERT_GT(knobDraws, 0);

  meters[3]->drawer.color = 0x00FFFF;
  meters[3]->drawer.NotifyRedraw();
  Native::DisplayIfNeeded(window);
  EXPECT_EQ(meters[3]->drawer.draws, 2);
  EXPECT_EQ(meters[4]->drawer.draws, 1);
  EXPECT_EQ(knob.drawer.draws, knobDraws);
  EXPECT_EQ(PixelAt(window, 34, 5), 0x00FFFFu);
  const std::vector<Native::NRect> one = Native::LastDisplayedRects(window);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], Native::MakeRect(32, 2, 6, 8));

  for (auto& meter : meters) {
    meter->drawer.color = 0xFFFF00;
    meter->drawer.NotifyRedraw();
  }
  knob.drawer.color = 0x0000FF;  // shows only where the knob is drawn again
  Native::DisplayIfNeeded(window);
  EXPECT_EQ(knob.drawer.draws, knobDraws);
  EXPECT_EQ(PixelAt(window, 100, 50), 0x00FF00u);
  for (size_t i = 0; i < meters.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(meters[i]->drawer.draws, i == 3 ? 3 : 2);
    EXPECT_EQ(PixelAt(window, 7 + 9 * int(i % 20), i < 20 ? 5 : 93), 0xFFFF00u);
  }
  for (const Native::NRect& r : Native::LastDisplayedRects(window))
    EXPECT_TRUE(Native::MaxY(r) <= 10 || r.origin.y >= 90) << r.origin.x << "," << r.origin.y;
  root.RemoveAll();
}

}  // namespace
