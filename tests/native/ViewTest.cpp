#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "Platform/Native/Notification.h"
#include "Platform/Native/RectList.h"

using namespace Platform::Native;
using namespace NativeTest;

namespace {

class ViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = CreateWindow(nullptr, MakeRect(100, 100, 200, 100), kTitledWindowMask);
    SetBackgroundColor(window, 0, 0, 0);
  }
  void TearDown() override { Release(window); }
  CWindow* window = nullptr;
};

TEST_F(ViewTest, HitTestFindsTheTopmostShownViewUnderThePoint) {
  CView* back = MakeView("back", 10, 10, 100, 50);
  CView* front = MakeView("front", 50, 20, 100, 50);
  CView* inner = MakeView("inner", 5, 5, 10, 10);
  AddSubview(ContentView(window), back);
  AddSubview(ContentView(window), front);
  AddSubview(front, inner);
  struct Case {
    NPoint point;
    CView* expected;
  } cases[] = {
      {{20, 15}, back},                 // only the back view
      {{100, 30}, front},               // both: the later sibling wins
      {{57, 27}, inner},                // inside the front view's subview (its frame is in front's coordinates)
      {{5, 5}, ContentView(window)},    // nothing but the content view
      {{140, 69.5}, front},             // the top edge is outside (half-open), just below is inside
      {{140, 70}, ContentView(window)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitTest(ContentView(window), c.point), c.expected) << c.point.x << "," << c.point.y;
  SetHidden(front, true);
  EXPECT_EQ(HitTest(ContentView(window), MakePoint(100, 30)), back);
  Release(back);
  Release(front);
  Release(inner);
}

TEST_F(ViewTest, DisplayPassPaintsOnlyTheDirtyRectangles) {
  CView* red = MakeView("red", 0, 0, 200, 100, 0xFF0000);
  AddSubview(ContentView(window), red);
  Display(window);
  EXPECT_EQ(Pixel(window, 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(window, 199, 99), 0xFF0000u);

  SetIvar(red, "colour", reinterpret_cast<void*>(0x0000FFu));
  // Bottom-up: the rectangle (10, 10, 20, 30) covers rows 60..89 of the surface.
  SetNeedsDisplayInRect(red, MakeRect(10, 10, 20, 30));
  EXPECT_TRUE(NeedsDisplay(red));
  DisplayIfNeeded(window);
  EXPECT_FALSE(NeedsDisplay(red));
  EXPECT_EQ(Pixel(window, 10, 89), 0x0000FFu);
  EXPECT_EQ(Pixel(window, 29, 60), 0x0000FFu);
  EXPECT_EQ(Pixel(window, 10, 90), 0xFF0000u);  // below the rectangle
  EXPECT_EQ(Pixel(window, 30, 70), 0xFF0000u);  // right of it
  EXPECT_EQ(Pixel(window, 10, 59), 0xFF0000u);  // above it
  Release(red);
}

// "x,y wxh" for each rectangle, sorted, so that lists compare readably.
std::string Text(std::vector<NRect> rects) {
  std::vector<std::string> parts;
  for (const NRect& r : rects)
    parts.push_back(std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + " " +
                    std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height)));
  std::sort(parts.begin(), parts.end());
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : " | ") + p;
  return text;
}

TEST(RectList, KeepsTheListShortWithoutCoveringMuchMore) {
  struct SCase {
    const char* what;
    std::vector<NRect> adds;
    size_t most;
    const char* expected;
  } cases[] = {
      {"apart", {MakeRect(0, 0, 10, 10), MakeRect(50, 0, 10, 10)}, 4, "0,0 10x10 | 50,0 10x10"},
      {"inside one already there", {MakeRect(0, 0, 10, 10), MakeRect(2, 2, 3, 3)}, 4, "0,0 10x10"},
      {"covering those there", {MakeRect(2, 2, 3, 3), MakeRect(6, 6, 1, 1), MakeRect(0, 0, 10, 10)}, 4, "0,0 10x10"},
      {"empty", {MakeRect(0, 0, 10, 10), MakeRect(5, 5, 0, 10)}, 4, "0,0 10x10"},
      // Past the most, the closest pair becomes one: the far rectangle stays apart.
      {"too many", {MakeRect(0, 0, 10, 10), MakeRect(12, 0, 10, 10), MakeRect(100, 100, 10, 10)}, 2,
       "0,0 22x10 | 100,100 10x10"},
      // What falls inside a merged rectangle adds nothing.
      {"inside a merge", {MakeRect(0, 0, 10, 10), MakeRect(20, 0, 10, 10), MakeRect(0, 30, 2, 2),
       MakeRect(12, 2, 2, 2)}, 2, "0,0 30x10 | 0,30 2x2"},
      {"at most one", {MakeRect(0, 0, 1, 1), MakeRect(9, 9, 1, 1)}, 0, "0,0 10x10"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<NRect> list;
    for (const NRect& r : c.adds) AddRectToList(list, r, c.most);
    EXPECT_EQ(Text(list), c.expected);
  }
  EXPECT_EQ(Text({IntegralRect(MakeRect(0.5, 1.25, 2, 2.5))}), "0,1 3x3");
}

// Many small areas far apart marked in one pass are drawn again each alone:
// the views between them are not, and what the pass drew is what it hands a
// presenter, in the surface's pixels from the top.
TEST_F(ViewTest, ManyDirtyRectanglesFarApartStayApartAndThePassReportsWhatItDrew) {
  CView* middle = MakeView("middle", 80, 40, 40, 20, 0x00FF00);
  AddSubview(ContentView(window), middle);
  std::vector<CView*> small;
  for (int i = 0; i < 80; ++i) {
    small.push_back(MakeView("small", 5 + 9 * (i % 20), (i / 20) % 2 == 0 ? 2 : 90, 6, 8, 0xFF0000));
    AddSubview(ContentView(window), small.back());
  }
  Display(window);
  EXPECT_EQ(Text(LastDisplayedRects(window)), "0,0 200x100");

  SetIvar(middle, "colour", reinterpret_cast<void*>(0x0000FFu));  // shows only where it is drawn again
  for (CView* v : small) {
    SetIvar(v, "colour", reinterpret_cast<void*>(0x0000FFu));
    SetNeedsDisplayInRect(ContentView(window), Frame(v));  // all in one view's list
  }
  SetNeedsDisplayInRect(ContentView(window), MakeRect(100.5, 45.25, 2, 2));  // no whole pixels
  DisplayIfNeeded(window);
  EXPECT_EQ(Pixel(window, 7, 95), 0x0000FFu);
  EXPECT_EQ(Pixel(window, 180, 5), 0x0000FFu);
  EXPECT_EQ(Pixel(window, 101, 53), 0x0000FFu);  // the fraction
  EXPECT_EQ(Pixel(window, 85, 45), 0x00FF00u);   // the rest of the middle view
  EXPECT_EQ(Pixel(window, 100, 20), 0x000000u);  // between the rows
  for (const NRect& r : LastDisplayedRects(window)) {
    SCOPED_TRACE(Text({r}));
    const bool top = MaxY(r) <= 10, bottom = r.origin.y >= 90;
    const bool fraction = Text({r}) == "100,52 3x3";
    EXPECT_TRUE(top || bottom || fraction);
  }
  EXPECT_NE(Text(LastDisplayedRects(window)).find("100,52 3x3"), std::string::npos);
  for (CView* v : small) Release(v);
  Release(middle);
}

TEST_F(ViewTest, FlippedViewsDrawAndConvertFromTheTop) {
  CView* flipped = MakeView("flipped", 20, 10, 100, 80, 0, true);
  AddSubview(ContentView(window), flipped);
  // (0, 0) of a flipped view is its top-left corner: base (20, 90).
  EXPECT_EQ(ConvertPoint(flipped, MakePoint(0, 0), nullptr), MakePoint(20, 90));
  EXPECT_EQ(ConvertPoint(nullptr, MakePoint(20, 90), flipped), MakePoint(0, 0));
  CView* child = MakeView("child", 10, 10, 20, 20, 0x00FF00);
  AddSubview(flipped, child);
  // The child's frame is 10 down from the flipped parent's top: rows 20..39 of the surface.
  Display(window);
  EXPECT_EQ(Pixel(window, 30, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(window, 49, 39), 0x00FF00u);
  EXPECT_EQ(Pixel(window, 30, 40), 0x000000u);
  EXPECT_EQ(HitTest(ContentView(window), MakePoint(35, 75)), child);
  Release(child);
  Release(flipped);
}

TEST_F(ViewTest, HalfTransparentViewBlendsOverItsSuperview) {
  CView* red = MakeView("red", 0, 0, 200, 100, 0xFF0000);
  CView* blue = MakeView("blue", 0, 0, 10, 10, 0x0000FF);
  AddSubview(ContentView(window), red);
  AddSubview(red, blue);
  SetAlphaValue(blue, 0.5);
  Display(window);
  const unsigned pixel = Pixel(window, 0, 99);
  EXPECT_NEAR(static_cast<int>(pixel >> 16), 128, 1);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 1);
  Release(blue);
  Release(red);
}

void CountFrameChange(CObject*, Selector, CMessage& message) {
  Log().push_back(std::string("frame:") + NotificationName(AsNotification(message.object)));
}

TEST_F(ViewTest, FrameChangesNotifyOnlyWhenAskedAndWindowResizesItsContent) {
  Log().clear();
  CView* view = MakeView("v", 0, 0, 10, 10);
  CClass* observerClass = AllocateClass("FrameObserver", ObjectClass());
  AddMethod(observerClass, "changed:", &CountFrameChange);
  RegisterClass(observerClass);
  CObject* observer = CreateInstance(observerClass);
  AddObserver(observer, "changed:", kViewFrameDidChangeNotification, view);
  AddObserver(observer, "changed:", kWindowDidResizeNotification, window);
  SetFrameSize(view, MakeSize(20, 20));
  EXPECT_TRUE(Log().empty());
  SetPostsFrameChangedNotifications(view, true);
  SetFrameOrigin(view, MakePoint(5, 5));
  SetFrameOrigin(view, MakePoint(5, 5));  // no change
  EXPECT_EQ(Log(), std::vector<std::string>{"frame:ViewFrameDidChange"});

  SetFrame(window, MakeRect(0, 0, 300, 222));
  EXPECT_EQ(Frame(ContentView(window)), MakeRect(0, 0, 300, 200));
  EXPECT_EQ(cairo_image_surface_get_height(Surface(window)), 200);
  EXPECT_EQ(Log().back(), "frame:WindowDidResize");
  RemoveObserver(observer, nullptr, nullptr);
  EXPECT_EQ(ObserverCount(observer), 0);
  Release(observer);
  Release(view);
  EXPECT_TRUE(DisposeClass(observerClass));
}

void HideCallback(CObject* self, Selector selector, CMessage&) {
  Log().push_back(std::string(static_cast<const char*>(GetIvar(self, "tag"))) + ":" + selector);
}

TEST_F(ViewTest, HidingCallsBackTheViewAndItsShownDescendantsOnly) {
  CClass* cls = AllocateClass("HideRecorder", RecordingViewClass());
  AddMethod(cls, "viewDidHide", &HideCallback);
  AddMethod(cls, "viewDidUnhide", &HideCallback);
  RegisterClass(cls);
  CView* parent = CreateView(cls, MakeRect(0, 0, 50, 50));
  CView* child = CreateView(cls, MakeRect(0, 0, 5, 5));
  SetIvar(parent, "tag", const_cast<char*>("parent"));
  SetIvar(child, "tag", const_cast<char*>("child"));
  AddSubview(parent, child);
  Log().clear();
  SetHidden(parent, true);
  EXPECT_TRUE(IsHiddenOrHasHiddenAncestor(child));
  EXPECT_FALSE(IsHidden(child));
  SetHidden(child, true);  // under a hidden ancestor: no callback
  SetHidden(parent, false);
  EXPECT_EQ(Log(), (std::vector<std::string>{"parent:viewDidHide", "child:viewDidHide", "parent:viewDidUnhide"}));
  Release(child);
  Release(parent);
  DisposeClass(cls);
}

}  // namespace
