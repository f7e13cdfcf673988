/*
 * Tests the base widget against a real native window: state kept with and without a view, change
 * events, posted redraws, drawing, hit testing, focus and parenting. A widget keeps its own copy
 * of position, size and visibility, applies it when a view is created and reads it back from a
 * live view. Widget coordinates run down from the top left, while plain native views count up from
 * the bottom, so many expected numbers are conversions within the 200 x 100 window. Commands
 * connected to a widget's events are disconnected before they go out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/Graphics/Simple2DRegion.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using NimbalTest::CFunctionCommand;
namespace Native = Platform::Native;
namespace Utils = Nimbal::GUI::OSXGUIUtils;

namespace {

// Fills what it is asked to draw with one colour; transparent when asked.
class CFillGraphics : public Nimbal::Graphics::C2DGraphicsBase {
public:
  // A null region means the whole area; otherwise just the region's bounds are filled. The counter
  // lets a test tell whether a display reached the graphics at all.
  void Draw(Nimbal::Graphics::IDrawSurface& surface, const Nimbal::Graphics::ISimple2DRegion* region) override {
    ++draws;
    surface.SetFillColor(Nimbal::Graphics::CRGBColor(0, 0, 255));
    surface.FillRectangle(region != nullptr ? region->GetBounds() : C2DRectangle(C2DPoint(0, 0), GetSize()));
  }
  bool HitTest(const C2DPoint& point) const override { return point.x < 5; }
  bool HasAlpha() const override { return alpha; }
  int draws = 0;
  bool alpha = false;
};

// Opens the widget's creation steps to the tests: creation can be refused, drawing delegated to a
// graphics object that is not owned, and a flipped view class chosen.
class CTestWidget : public CWidget {
public:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
  // A refusal returns before the base class handler runs.
  bool OnCreate(IWindowCreateEvent& event) override { return !refuseCreation && CWidget::OnCreate(event); }
  Nimbal::Graphics::I2DGraphics* GetGraphics() override { return graphics; }
  // Skips DoCreate and makes the view directly, passing the same class name "CWidget" with a
  // flipped base class.
  bool CreateFlipped(Native::CObject* parent) {
    return CreateNativeView(parent, Utils::GetFlippedClass(Native::ViewClass()), "CWidget");
  }
  using CWidget::IsPointInside;
  bool refuseCreation = false;
  Nimbal::Graphics::I2DGraphics* graphics = nullptr;
};

class WidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 200, 100), Native::kTitledWindowMask);
    Native::SetBackgroundColor(window, 0, 0, 0);
    content = Native::ContentView(window);
  }
  // The content view belongs to the window and goes with it. Widgets are locals of the test
  // bodies, so they are destroyed before this runs.
  void TearDown() override { Native::Release(window); }
  Native::CWindow* window = nullptr;
  Native::CView* content = nullptr;
};

TEST_F(WidgetTest, StateSetBeforeTheViewIsAppliedAtCreationAndKeptAcrossRecreation) {
  CTestWidget widget;
  widget.SetPosition(C2DPoint(10, 20));
  widget.SetSize(C2DPoint(30, 40));
  widget.Show(false);
  widget.SetOpacity(0.5f);
  EXPECT_FALSE(widget.IsCreated());
  EXPECT_TRUE(widget.IsShown());  // nothing reports itself hidden without a view
  ASSERT_TRUE(widget.CreateInParentView(content));
  Native::CView* view = widget.GetNativeView();
  // The native origin is the lower edge: a widget 40 high at row 20 covers rows 20 to 59, which
  // leaves 40 rows beneath it in the 100 high content.
  EXPECT_EQ(Native::Frame(view), Native::MakeRect(10, 40, 30, 40));  // 99 - 20 - 39
  EXPECT_TRUE(Native::IsHidden(view));
  EXPECT_EQ(Native::AlphaValue(view), 0.5);
  EXPECT_FALSE(widget.IsShown());

  // The move bypasses the widget, so its stored (10, 20) is out of date until GetPosition reads
  // the view.
  Utils::SetViewPosition(view, C2DPoint(5, 6));  // moved by someone else
  EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 6));  // read from the view, and kept
  widget.Destroy();
  EXPECT_FALSE(widget.IsCreated());
  EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 6));
  EXPECT_EQ(widget.GetSize(), C2DPoint(30, 40));
  // Recreation has to use the position last read, (5, 6), and not the one first set.
  ASSERT_TRUE(widget.CreateInParentView(content));
  EXPECT_EQ(Utils::GetViewPosition(widget.GetNativeView()), C2DPoint(5, 6));
}

TEST_F(WidgetTest, SettersClampCompareAndFireOnlyOnChange) {
  CTestWidget widget;
  ASSERT_TRUE(widget.CreateInParentView(content));
  int opacityEvents = 0, visibilityEvents = 0, enableEvents = 0;
  CFunctionCommand opacity([&] { ++opacityEvents; }), visibility([&] { ++visibilityEvents; }),
      enable([&] { ++enableEvents; });
  widget.GetOpacityChangedEvent().Connect(opacity);
  widget.GetVisibilityChangedEvent().Connect(visibility);
  widget.GetEnableChangedEventProvider().Connect(enable);
  // The event counts are cumulative. Setting 1.5 clamps to the initial 1.0 and fires nothing, -2
  // becomes 0 and fires once, its repeat adds none, and 0.25 brings the count to two.
  const struct {
    float set;
    float stored;
    int events;
  } cases[] = {{1.5f, 1.0f, 0}, {-2.0f, 0.0f, 1}, {-2.0f, 0.0f, 1}, {0.25f, 0.25f, 2}};
  for (const auto& c : cases) {
    widget.SetOpacity(c.set);
    EXPECT_EQ(widget.GetOpacity(), c.stored) << c.set;
    EXPECT_EQ(opacityEvents, c.events) << c.set;
  }
  widget.Show(true);
  widget.SetEnabled(true);
  EXPECT_EQ(visibilityEvents + enableEvents, 0);
  widget.SetEnabled(false);
  EXPECT_EQ(enableEvents, 1);
  // Hidden natively by another party: the widget follows; an ancestor's hiding does not count.
  Native::SetHidden(widget.GetNativeView(), true);
  EXPECT_FALSE(widget.IsVisible());
  EXPECT_EQ(visibilityEvents, 1);
  Native::SetHidden(widget.GetNativeView(), false);
  Native::SetHidden(content, true);
  EXPECT_TRUE(widget.IsVisible());
  // The second event comes from showing the view again; hiding the content view adds none.
  EXPECT_EQ(visibilityEvents, 2);
  // The commands are declared after the widget and so are destroyed before it, which is why they
  // are disconnected first.
  widget.GetOpacityChangedEvent().Disconnect(&opacity);
  widget.GetVisibilityChangedEvent().Disconnect(&visibility);
  widget.GetEnableChangedEventProvider().Disconnect(&enable);
}

TEST_F(WidgetTest, RefusedCreationLeavesNoViewAndOneDestroyedEvent) {
  CTestWidget widget;
  widget.refuseCreation = true;
  int destroyed = 0;
  CFunctionCommand count([&] { ++destroyed; });
  widget.GetDestroyedEvent().Connect(count);
  // The refusal comes from OnCreate, when a view is already being set up, so the widget has to
  // undo it and still report its destruction.
  EXPECT_FALSE(widget.CreateInParentView(content));
  EXPECT_EQ(widget.GetNativeView(), nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(Native::Subviews(content).empty());
  EXPECT_FALSE(widget.CreateInParentView(nullptr));  // no parent view: nothing is made
  // Without a parent, creation stops before there is anything to destroy, so the count stays at
  // one.
  EXPECT_EQ(destroyed, 1);
  widget.GetDestroyedEvent().Disconnect(&count);
}

TEST_F(WidgetTest, RefreshesCoalesceIntoOnePostedRedrawOnlyWithAutoRedraw) {
  CTestWidget widget;
  ASSERT_TRUE(widget.CreateInParentView(content));
  for (int i = 0; i < 10; ++i) widget.Refresh();
  EXPECT_EQ(widget.GetOSXThreadInvoker().GetPendingCount(), 0);  // auto redraw is off
  widget.SetAutoRedraw(true);
  for (int i = 0; i < 10; ++i) widget.Refresh();
  widget.Invalidate(C2DRectangle(0, 0, 1, 1));
  // The eleven requests, ten refreshes and one partial invalidation, share a single posted
  // command.
  EXPECT_EQ(widget.GetOSXThreadInvoker().GetPendingCount(), 1);
  EXPECT_TRUE(widget.IsRedrawPending());
  Native::RunPending();
  EXPECT_FALSE(widget.IsRedrawPending());
  EXPECT_FALSE(Native::NeedsDisplay(widget.GetNativeView()));
  // Once the posted redraw has run, the pending mark must be cleared, or this refresh would post
  // nothing and the widget would stop updating.
  widget.Refresh();
  EXPECT_EQ(widget.GetOSXThreadInvoker().GetPendingCount(), 1);
  widget.Destroy();  // drops the pending redraw with the view
  EXPECT_EQ(widget.GetOSXThreadInvoker().GetPendingCount(), 0);
  EXPECT_FALSE(widget.IsRedrawPending());
}

// In an unflipped view the child at y 30 with height 10 ends 10 below the top of a 50 high parent.
// Growing to 70 must lift it by 20, to y 50, to keep that gap. A flipped view measures from the
// top, so 30 stays right.
TEST_F(WidgetTest, GrowingKeepsSubviewsAtTheTopUnlessTheViewIsFlipped) {
  for (bool flipped : {false, true}) {
    CTestWidget widget;
    widget.SetSize(C2DPoint(50, 50));
    ASSERT_TRUE(flipped ? widget.CreateFlipped(content) : widget.CreateInParentView(content));
    Native::CView* child = Native::CreateView(nullptr, Native::MakeRect(0, 30, 10, 10));
    Native::AddSubview(widget.GetNativeView(), child);
    widget.SetSize(C2DPoint(50, 70));
    EXPECT_EQ(Native::Frame(child).origin.y, flipped ? 30 : 50) << flipped;
    // Gives up the creation reference; the superview holds its own.
    Native::Release(child);
  }
}

TEST_F(WidgetTest, GraphicsDrawIntoTheWindowDirectlyOrThroughTheCacheBitmap) {
  CFillGraphics graphics;
  CTestWidget widget;
  // Set before SetSize, because the widget passes its size on to the graphics it has at that
  // moment.
  widget.graphics = &graphics;
  widget.SetPosition(C2DPoint(10, 10));
  widget.SetSize(C2DPoint(20, 20));
  EXPECT_EQ(graphics.GetSize(), C2DPoint(20, 20));  // handed to the graphics before creation
  ASSERT_TRUE(widget.CreateInParentView(content));
  Native::Display(window);
  cairo_surface_t* surface = Native::Surface(window);
  cairo_surface_flush(surface);
  // Reads one pixel from the window's image, counting rows from the top. Rows are a stride apart,
  // which may exceed the width times four bytes, and the mask drops the top byte so that colours
  // compare as plain RGB.
  auto pixel = [&](int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4) & 0xFFFFFF;
  };
  // The widget covers 10 to 29 on both axes, so its two corners are blue while (30, 30) and (9,
  // 10) keep the black window background.
  EXPECT_EQ(pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(pixel(29, 29), 0x0000FFu);
  EXPECT_EQ(pixel(30, 30), 0x000000u);
  EXPECT_EQ(pixel(9, 10), 0x000000u);

  // Mode 2 draws through a bitmap that remains after the display; going back to mode 1 releases it
  // at once.
  widget.SetCacheMode(2);
  Native::Display(window);
  EXPECT_NE(widget.GetCacheBitmap(), nullptr);
  EXPECT_EQ(pixel(10, 10), 0x0000FFu);
  widget.SetCacheMode(1);
  EXPECT_EQ(widget.GetCacheBitmap(), nullptr);
  widget.SetCacheMode(2);
  widget.SetSize(C2DPoint(0, 20));
  // Recorded after the resize, so the comparison below isolates what the display does at zero
  // width.
  const int draws = graphics.draws;
  Native::Display(window);
  EXPECT_EQ(widget.GetCacheBitmap(), nullptr);  // nothing to cache at zero width
  EXPECT_EQ(graphics.draws, draws);
}

TEST_F(WidgetTest, TransparentOrMouseRefusingWidgetsLetClicksThrough) {
  CFillGraphics graphics;
  graphics.alpha = true;
  CTestWidget widget;
  widget.graphics = &graphics;
  widget.SetSize(C2DPoint(20, 20));
  ASSERT_TRUE(widget.CreateInParentView(content));
  EXPECT_TRUE(widget.IsTransparent());
  // The graphics decide: only x < 5 is inside.
  EXPECT_EQ(Native::HitTest(content, Native::MakePoint(2, 90)), widget.GetNativeView());
  // This point is within the widget's frame, but the graphics refuse x 10, so the click goes to
  // the content view behind.
  EXPECT_EQ(Native::HitTest(content, Native::MakePoint(10, 90)), content);
  widget.SetAcceptsMouse(false);
  EXPECT_EQ(Native::HitTest(content, Native::MakePoint(2, 90)), content);
  // With the graphics gone, transparency has to come from the opacity alone.
  widget.graphics = nullptr;
  widget.SetAcceptsMouse(true);
  widget.SetOpacity(0.5f);
  EXPECT_TRUE(widget.IsTransparent());
  EXPECT_TRUE(widget.IsPointInside(C2DPoint(15, 15)));  // transparent without graphics: inside
}

TEST_F(WidgetTest, AViewOutlivingItsWidgetActsAsAPlainView) {
  Native::CView* view = nullptr;
  {
    CTestWidget widget;
    ASSERT_TRUE(widget.CreateInParentView(content));
    view = widget.GetNativeView();
    // The extra reference keeps the view alive after the widget's destructor has removed it from
    // its superview.
    Native::Retain(view);
  }
  EXPECT_EQ(Native::Superview(view), nullptr);  // the widget took it out
  EXPECT_EQ(CWidgetBase::GetWidgetFromView(view), nullptr);
  Native::CMessage message;
  // The view still has the widget's class, whose handlers must now cope with having no widget to
  // call.
  Native::Send(view, "mouseDown:", message);
  EXPECT_FALSE(Native::SendBool(view, "acceptsFirstResponder"));
  EXPECT_TRUE(Native::SendBool(view, "becomeFirstResponder"));
  EXPECT_TRUE(Native::SendBool(view, "canBecomeKeyView"));
  Native::Release(view);  // the plain view's dealloc runs
}

TEST_F(WidgetTest, WidgetClassesAreNamedAfterTheModuleAndReusedByName) {
  CTestWidget first, second, flipped;
  ASSERT_TRUE(first.CreateInParentView(content));
  ASSERT_TRUE(second.CreateInParentView(content));
  ASSERT_TRUE(flipped.CreateFlipped(content));
  Native::CClass* cls = Native::ClassOf(first.GetNativeView());
  EXPECT_EQ(Native::ClassOf(second.GetNativeView()), cls);
  // The class name is the module prefix, the name given at creation and the suffix "_NView".
  EXPECT_EQ(std::string(Native::ClassName(cls)), std::string(GetModulePrefix().GetString()) + "CWidget_NView");
  // Both creations use the same name, so the different base class must lead to a separate class.
  EXPECT_NE(Native::ClassOf(flipped.GetNativeView()), cls);
  EXPECT_TRUE(CObjCClassRegistry::GetInstance().Contains(Native::ClassName(cls)));
  EXPECT_EQ(GetModulePrefix().GetString()[GetModulePrefix().GetLength() - 1], '_');
}

TEST_F(WidgetTest, FocusFollowsTheFirstResponderOnceAndShouldNotMoveFlagIsKept) {
  CTestWidget widget;
  ASSERT_TRUE(widget.CreateInParentView(content));
  int focusEvents = 0;
  CFunctionCommand count([&] { ++focusEvents; });
  widget.GetFocusChangedEvent().Connect(count);
  Native::CView* view = widget.GetNativeView();
  EXPECT_TRUE(Native::SendBool(view, "becomeFirstResponder"));
  // A repeated notice changes nothing, so the event count stays at one until the focus is lost.
  EXPECT_TRUE(Native::SendBool(view, "becomeFirstResponder"));
  EXPECT_EQ(focusEvents, 1);
  EXPECT_TRUE(widget.HasFocus());
  Native::SendBool(view, "resignFirstResponder");
  EXPECT_FALSE(widget.HasFocus());
  EXPECT_EQ(focusEvents, 2);

  // The flag travels to the widget as a message sent to its view, in the message's flag field.
  Native::CMessage flag;
  flag.flag = true;
  Native::Send(view, "vhaExtSetShouldNotMoveWhileResize:", flag);
  EXPECT_TRUE(widget.ShouldNotMoveWhileResize());
  flag.flag = false;
  Native::Send(view, "vhaExtSetShouldNotMoveWhileResize:", flag);
  EXPECT_FALSE(widget.ShouldNotMoveWhileResize());
  // Turns the flag on once more, so that the false after Destroy shows a reset and not a leftover
  // value.
  Native::Send(view, "vhaExtSetShouldNotMoveWhileResize:", (flag.flag = true, flag));
  widget.Destroy();
  EXPECT_FALSE(widget.ShouldNotMoveWhileResize());
  widget.GetFocusChangedEvent().Disconnect(&count);
}

TEST_F(WidgetTest, ChildrenMovedIntoAWidgetKeepTheirPositionAndAreIterated) {
  CTestWidget parent, child;
  parent.SetPosition(C2DPoint(50, 10));
  parent.SetSize(C2DPoint(100, 80));
  child.SetPosition(C2DPoint(3, 4));
  child.SetSize(C2DPoint(10, 10));
  ASSERT_TRUE(parent.CreateInParentView(content));
  ASSERT_TRUE(child.CreateInParentView(content));
  // The superview changes while the coordinates do not: (3, 4) now counts from the parent's corner
  // instead of the content's.
  Utils::AddChildView(parent.GetNativeView(), child.GetNativeView());
  EXPECT_EQ(Native::Superview(child.GetNativeView()), parent.GetNativeView());
  EXPECT_EQ(child.GetPosition(), C2DPoint(3, 4));
  EXPECT_EQ(child.GetParent(), static_cast<IWidget*>(&parent));
  // Its superview is a plain content view, adopted by an adapter.
  ASSERT_NE(parent.GetParent(), nullptr);
  EXPECT_EQ(parent.GetParent()->GetNativeView(), content);
  // GetChildren hands over an iterator that the caller must delete, and First has to be called
  // before reading from it.
  std::unique_ptr<Nimbal::Containers::IIterator<IWidget*>> children(parent.GetChildren());
  children->First();
  ASSERT_FALSE(children->IsEnd());
  EXPECT_EQ(children->Get(), static_cast<IWidget*>(&child));
  children->Next();
  EXPECT_TRUE(children->IsEnd());
  // Screen: the content's top row is screen row 1080 - 100 = 980.
  EXPECT_EQ(Utils::GetWidgetScreenPosition(child.GetNativeView()), C2DPoint(53, 994));
  C2DPoint point(1, 1);
  // Converts the point in place, adding the child's screen position to (1, 1).
  ClientToScreen(child, point);
  EXPECT_EQ(point, C2DPoint(54, 995));
}

}  // namespace
