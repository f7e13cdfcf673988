#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nimbal/GUI/LightWidgetAdapter.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "gui/LightWidgetFixture.h"

using namespace Nimbal::GUI;
using namespace NimbalTest;
namespace Native = Platform::Native;

namespace {

TEST(LightWidgetAdapterTest, HitSearchGoesFromTheTopCountsFirstRowAndColumnAndSkipsHiddenOrRefusingWidgets) {
  CBox root("R", C2DRectangle(0, 0, 200, 100));
  CBox a("A", C2DRectangle(10, 10, 30, 30)), b("B", C2DRectangle(20, 20, 30, 30));  // B above A
  CBox e("E", C2DRectangle(110, 20, 10, 10)), d("D", C2DRectangle(100, 10, 40, 40));  // disabled D above E
  CBox g("G", C2DRectangle(150, 10, 40, 40)), h("H", C2DRectangle(5, 5, 10, 10));     // H inside disabled G
  CBox k("K", C2DRectangle(10, 60, 30, 30)), l("L", C2DRectangle(0, 0, 30, 30));      // L inside hidden K
  for (CBox* box : {&a, &b, &e, &d, &g, &k}) root.AddChild(*box, false);
  g.AddChild(h, false);
  k.AddChild(l, false);
  d.SetEnabled(false);
  g.SetEnabled(false);
  k.Show(false);
  CLightWidgetAdapter adapter(&root, false);

  const struct {
    int x, y;
    const char* expected;
  } cases[] = {
      {15, 15, "A"},   {25, 25, "B"},                  // B spans 20 to 50 over A's 10 to 40
      {20, 25, "B"},   {25, 20, "B"},   {20, 20, "B"},  // B's left column, top row and corner
      {19, 25, "A"},   {25, 19, "A"},                  // just left of B, just above it
      {10, 15, "A"},   {15, 10, "A"},   {10, 10, "A"},  // A's left column, top row and corner
      {9, 15, "R"},    {15, 9, "R"},                   // just outside A
      {49, 49, "B"},   {50, 25, "R"},   {25, 50, "R"},  // B's last pixel; past its right and bottom
      {40, 15, "R"},   {15, 40, "R"},                  // past A's right and bottom
      {115, 25, "E"},  {105, 15, "R"},                 // through the disabled D
      {160, 20, "H"},  {170, 40, "R"},                 // an enabled child of a disabled parent
      {20, 70, "R"},                                   // the hidden K hides L
  };
  for (const auto& c : cases) {
    ILightWidget* found = CLightWidgetAdapter::FindWidgetAt(root, C2DPoint(c.x, c.y));
    ASSERT_NE(found, nullptr) << c.x << "," << c.y;
    EXPECT_EQ(dynamic_cast<CBox*>(found)->name, c.expected) << c.x << "," << c.y;
  }
  b.SetAcceptsMouse(false);
  EXPECT_EQ(CLightWidgetAdapter::FindWidgetAt(root, C2DPoint(25, 25)), &a);
  root.SetAcceptsMouse(false);
  EXPECT_EQ(CLightWidgetAdapter::FindWidgetAt(root, C2DPoint(60, 60)), nullptr);
  root.RemoveAll();
  g.RemoveAll();
  k.RemoveAll();
}

class LightWidgetAdapterWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 200, 100), Native::kTitledWindowMask);
    Native::MakeKeyAndOrderFront(window);
    a = new CBox("A", C2DRectangle(10, 10, 30, 30), &log);
    b = new CBox("B", C2DRectangle(60, 10, 30, 30), &log);
    root.AddChild(*a, true);
    root.AddChild(*b, true);
    adapter = new CRecordingAdapter(&root, false);
    ASSERT_TRUE(adapter->CreateInParentView(Native::ContentView(window)));
  }
  void TearDown() override {
    delete adapter;
    root.RemoveAll();
    Native::Release(window);
  }
  static Native::NPoint At(double x, double y) { return Native::MakePoint(x, 99 - y); }
  IInputManager& Input() { return adapter->GetInputManager(); }

  Native::CWindow* window = nullptr;
  CBoxLog log;
  CBox root{"R", C2DRectangle(0, 0, 200, 100)};
  CBox* a = nullptr;
  CBox* b = nullptr;
  CRecordingAdapter* adapter = nullptr;
};

TEST_F(LightWidgetAdapterWindowTest, DragOutOfAWidgetKeepsTheCaptureAndTheReleaseOutsideStillClicks) {
  Native::InjectMouseMoved(window, At(20, 20));
  Native::InjectMouseDown(window, 0, At(20, 20));
  Native::InjectMouseDragged(window, 0, At(25, 20));
  Native::InjectMouseDragged(window, 0, At(70, 20));  // over B
  Native::InjectMouseDragged(window, 0, At(75, 20));
  EXPECT_EQ(Input().GetCapture(), a);
  Native::InjectMouseUp(window, 0, At(75, 20));
  EXPECT_EQ(log.Text(),
            "A:Enter@10,10 A:Move@10,10 A:LD@10,10 A:Gained A:Drag@15,10 A:Drag@60,10 A:Leave@60,10 A:Drag@65,10 "
            "A:LU@65,10 A:LC@65,10");
  EXPECT_EQ(Input().GetCapture(), nullptr);
  EXPECT_TRUE(a->HasFocus());
  EXPECT_FALSE(a->IsMouseOver());
}

TEST_F(LightWidgetAdapterWindowTest, HoverMovesFromOneWidgetToTheNextAndTheCursorFollowsIt) {
  EXPECT_EQ(adapter->GetCursor(), nullptr);
  Native::InjectMouseMoved(window, At(20, 20));
  log.Clear();
  Native::InjectMouseMoved(window, At(70, 20));
  Native::InjectMouseMoved(window, At(72, 21));
  EXPECT_EQ(log.Text(), "A:Leave B:Enter@10,10 B:Move@12,11");  // A's leave carries no position
  EXPECT_EQ(adapter->GetHoverWidget(), b);
  EXPECT_EQ(adapter->GetCursor(), b->GetCursor());
  EXPECT_EQ(b->GetState().GetValue(), IWidgetBase::kStateMouseOver);
}

TEST_F(LightWidgetAdapterWindowTest, CaptureLastsUntilTheReleaseThatLeavesNoButtonDown) {
  Native::InjectMouseDown(window, 0, At(20, 20));
  Native::InjectMouseDown(window, 1, At(70, 20));  // over B, but A holds the capture
  Native::InjectMouseUp(window, 1, At(70, 20));
  EXPECT_EQ(Input().GetCapture(), a);
  Native::InjectMouseUp(window, 0, At(70, 20));
  EXPECT_EQ(Input().GetCapture(), nullptr);
  // Every press gives the focus again, also to the focus widget.
  EXPECT_EQ(log.Text(), "A:LD@10,10 A:Gained A:RD A:Gained A:RU A:RC A:LU@60,10 A:LC@60,10");

  // A press that no widget takes leaves no capture: the release goes to the
  // widget under the pointer, without a click.
  root.SetAcceptsMouse(false);
  log.Clear();
  CFakeMouseEvent press(150, 80, true), release(20, 20, false);
  adapter->GetMouseTarget().OnLeftButtonDown(press);
  EXPECT_EQ(Input().GetCapture(), nullptr);
  adapter->GetMouseTarget().OnLeftButtonUp(release);
  EXPECT_EQ(log.Text(), "A:LU@10,10");
}

TEST_F(LightWidgetAdapterWindowTest, KeysAndTheWheelGoToTheFocusWidgetThroughTheFirstResponder) {
  a->SetFocus(true);
  EXPECT_TRUE(adapter->HasFocus());  // the view became the first responder
  Native::InjectKeyDown(window, "x");
  Native::InjectScrollWheel(window, At(70, 20), 1);  // over B, still to A
  b->SetFocus(true);
  Native::InjectKeyDown(window, "x");
  Native::MakeFirstResponder(window, nullptr);  // the view resigns: the widget loses the focus
  EXPECT_EQ(Input().GetFocus(), nullptr);
  Native::InjectScrollWheel(window, At(70, 20), 1);  // no focus widget: dropped
  EXPECT_EQ(log.Text(), "A:Gained A:KeyDown A:Wheel A:Lost B:Gained B:KeyDown B:Lost");

  log.Clear();
  Native::InjectMouseDown(window, 0, At(20, 20));  // a press gives the focus
  EXPECT_EQ(log.Text(), "A:LD@10,10 A:Gained");
  EXPECT_TRUE(a->HasFocus());
  a->SetFocus(false);
  EXPECT_FALSE(adapter->HasFocus());
  EXPECT_EQ(log.Text(), "A:LD@10,10 A:Gained A:Lost");
}

TEST_F(LightWidgetAdapterWindowTest, SizeAndEnabledFlagStayInStepWithTheRoot) {
  root.SetSize(C2DPoint(150, 80));
  EXPECT_EQ(adapter->GetSize(), C2DPoint(150, 80));
  adapter->SetSize(C2DPoint(120, 60));
  EXPECT_EQ(root.GetSize(), C2DPoint(120, 60));
  root.SetEnabled(false);
  EXPECT_FALSE(adapter->IsEnabled());
  adapter->SetEnabled(true);
  EXPECT_TRUE(root.IsEnabled());
  adapter->SetAcceptsMouse(false);
  EXPECT_FALSE(root.AcceptsMouse());
}

// Collections delete widgets at run time, also from inside their own handlers:
// nothing may touch a widget after that, and no pointer may keep it.
TEST_F(LightWidgetAdapterWindowTest, WidgetsRemovedOrDestroyedByTheirOwnHandlersAreNeverTouchedAgain) {
  enum Action { kDeleteWidget, kRemoveWidget, kDeleteAdapter };
  const struct {
    const char* name;
    const char* trigger;  // the event (without position) that runs the action
    Action action;
  } cases[] = {
      {"delete on enter", "Enter", kDeleteWidget},        {"remove on enter", "Enter", kRemoveWidget},
      {"delete on press", "LD", kDeleteWidget},           {"delete on drag", "Drag", kDeleteWidget},
      {"remove on drag", "Drag", kRemoveWidget},          {"delete on release", "LU", kDeleteWidget},
      {"delete on focus", "Gained", kDeleteWidget},       {"delete on leave", "Leave", kDeleteWidget},
      {"delete the adapter on release", "LU", kDeleteAdapter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (a == nullptr) {
      a = new CBox("A", C2DRectangle(10, 10, 30, 30), &log);
      root.AddChild(*a, true);
    }
    if (adapter == nullptr) {
      adapter = new CRecordingAdapter(&root, false);
      ASSERT_TRUE(adapter->CreateInParentView(Native::ContentView(window)));
    }
    CBox* target = a;
    ILightWidget* const targetWidget = target;  // compared after the deletion
    bool done = false;
    target->onEvent = [&, target](const std::string& event) {
      if (done || event.compare(0, std::string(c.trigger).size(), c.trigger) != 0) return;
      done = true;
      if (c.action == kDeleteAdapter) {
        delete adapter;
        adapter = nullptr;
        return;
      }
      a = nullptr;
      if (c.action == kRemoveWidget) {
        root.RemoveChild(*target);
        delete target;  // after leaving the tree, as a collection does
      } else {
        delete target;
      }
    };
    Native::InjectMouseMoved(window, At(20, 20));
    Native::InjectMouseDown(window, 0, At(20, 20));
    Native::InjectMouseDragged(window, 0, At(25, 20));
    Native::InjectMouseDragged(window, 0, At(70, 20));
    Native::InjectMouseUp(window, 0, At(70, 20));
    Native::InjectMouseMoved(window, At(20, 20));
    Native::InjectMouseMoved(window, At(70, 20));
    Native::InjectScrollWheel(window, At(70, 20), 1);
    Native::InjectKeyDown(window, "x");
    EXPECT_TRUE(done);
    if (adapter != nullptr) {
      EXPECT_EQ(Input().GetCapture(), nullptr);
      EXPECT_NE(Input().GetFocus(), targetWidget);
      EXPECT_NE(adapter->GetHoverWidget(), targetWidget);
    }
    if (a != nullptr) a->onEvent = nullptr;
    Native::MakeFirstResponder(window, nullptr);
    Native::InjectMouseMoved(window, At(150, 80));
    log.Clear();
  }
}

}  // namespace

namespace {

// The adapter draws through its cache: a widget far larger than its window
// gets a cache of only the part the window shows, and that part still lands
// in the right pixels.
TEST(LightWidgetAdapterCacheTest, TheCacheCoversOnlyTheVisiblePartAndDrawsItInPlace) {
  Native::CWindow* window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 200, 100), Native::kTitledWindowMask);
  CBox root("R", C2DRectangle(0, 0, 14000, 9000), nullptr, 0x0000FF);
  CBox mark("M", C2DRectangle(60, 30, 20, 20), nullptr, 0x00FF00);
  root.AddChild(mark, false);
  CLightWidgetAdapter adapter(&root, false);
  ASSERT_TRUE(adapter.CreateInParentView(Native::ContentView(window)));
  ASSERT_EQ(adapter.GetCacheMode(), 2);

  const struct {
    C2DPoint position;  // of the adapter in the window's content, top-down
    C2DPoint origin;    // of the cache in the adapter
    C2DPoint size;      // of the cache, (0, 0): none
  } cases[] = {
      {C2DPoint(50, 40), C2DPoint(0, 0), C2DPoint(150, 60)},
      {C2DPoint(-30, -20), C2DPoint(30, 20), C2DPoint(200, 100)},
      {C2DPoint(0, 0), C2DPoint(0, 0), C2DPoint(200, 100)},
      {C2DPoint(-13990, -8995), C2DPoint(13990, 8995), C2DPoint(10, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y);
    adapter.SetPosition(c.position);
    Native::Display(window);
    Nimbal::Graphics::IBitmap* cache = adapter.GetCacheBitmap();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetSize(), c.size);
    EXPECT_EQ(adapter.GetCacheOrigin(), c.origin);
  }

  // The mark at (60, 30) in the adapter shows at (30, 10) in the window, also
  // when it is drawn again into the same cache (twice, in another colour).
  adapter.SetPosition(C2DPoint(-30, -20));
  Native::Display(window);
  cairo_surface_t* surface = Native::Surface(window);
  const auto pixel = [surface](int x, int y) {
    cairo_surface_flush(surface);
    const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
  };
  for (const uint32_t colour : {0x00FF00u, 0xFF00FFu}) {
    SCOPED_TRACE(colour);
    if (colour != mark.drawer.color) {
      mark.drawer.color = colour;
      for (int pass = 0; pass < 2; ++pass) {
        mark.drawer.NotifyRedraw();
        Native::DisplayIfNeeded(window);
      }
    }
    EXPECT_EQ(pixel(30, 10), colour);
    EXPECT_EQ(pixel(49, 29), colour);
    EXPECT_EQ(pixel(29, 10), 0x0000FFu);
    EXPECT_EQ(pixel(50, 29), 0x0000FFu);
    EXPECT_EQ(pixel(199, 99), 0x0000FFu);
  }

  adapter.Destroy();
  root.RemoveAll();
  Native::Release(window);
}

}  // namespace
