#include <gtest/gtest.h>

#include "NativeTestSupport.h"
#include "Platform/Native/Notification.h"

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
