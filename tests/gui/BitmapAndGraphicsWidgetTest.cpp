/*
 * Checks the widgets that show a drawable or an image: who deletes the drawable, which areas are
 * redrawn and which pixels appear. A test drawable fires redraw and size events; the widget passes
 * them on in its own coordinates, and they arrive at the adapter shifted by the widget's position.
 * The root, adapter and window come from the fixture, and tests that add a local widget to the
 * root empty the root before that widget goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/LightWidgets/BitmapLightWidget.h"
#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Image.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "gui/LightWidgetFixture.h"

using namespace Nimbal::GUI;
using namespace NimbalTest;
namespace Native = Platform::Native;

namespace {

// A drawable that can ask for a redraw of any area and counts its deletion.
class CAreaDrawable : public Nimbal::Graphics::I2DGraphics {
public:
  explicit CAreaDrawable(int* deleted = nullptr) : m_deleted(deleted) {}
  ~CAreaDrawable() override {
    // The counter belongs to the test and has to outlive the drawable; without one, nothing is
    // counted.
    if (m_deleted != nullptr) ++*m_deleted;
  }
  void Draw(Nimbal::Graphics::IDrawSurface&, const Nimbal::Graphics::ISimple2DRegion*) override {}
  bool HitTest(const C2DPoint&) const override { return true; }
  Nimbal::Graphics::IRedrawEvent& GetRedrawEvent() override { return m_redraw; }
  bool HasAlpha() const override { return false; }
  void SetSize(const C2DPoint& size) override {
    // Setting the same size again fires no event. Otherwise the size is stored before the event
    // goes out, so a listener that calls GetSize reads the new value.
    if (size == m_size) return;
    m_size = size;
    m_sizeChanged.Notify();
  }
  C2DPoint GetSize() const override { return m_size; }
  Nimbal::Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }
  void RequestRedraw(const C2DRectangle& r) { m_redraw.Notify(r); }

private:
  int* m_deleted;
  C2DPoint m_size;
  Nimbal::Core::TArgEventProvider<const C2DRectangle&> m_redraw;
  Nimbal::Core::CEventProvider m_sizeChanged;
};

using BitmapAndGraphicsWidgetTest = LightTreeWindowTest;

TEST_F(BitmapAndGraphicsWidgetTest, GraphicsWidgetDeletesOnlyAnOwnedDrawable) {
  for (bool owned : {false, true}) {
    int deleted = 0;
    CAreaDrawable* drawable = new CAreaDrawable(&deleted);
    { LightWidgets::CGraphicsLightWidget widget(drawable, owned); }
    EXPECT_EQ(deleted, owned ? 1 : 0) << owned;
    // An unowned drawable survives its widget, so the test can still fire its event, which must
    // not reach the destroyed widget, and then has to delete it itself.
    if (!owned) {
      drawable->RequestRedraw(C2DRectangle(0, 0, 1, 1));  // nobody listens any more
      delete drawable;
    }
  }
}

TEST_F(BitmapAndGraphicsWidgetTest, DrawableRedrawRequestsAndResizesReachTheWidgetsArea) {
  // Declared before the widget, which only borrows it, so that it is destroyed after the widget.
  CAreaDrawable drawable;
  drawable.SetSize(C2DPoint(20, 20));
  LightWidgets::CGraphicsLightWidget widget(&drawable, false);
  widget.SetPosition(C2DPoint(10, 10));
  root.AddChild(widget, false);
  CRectRecorder areas;
  widget.GetRedrawAreaEvent().Connect(areas);
  // Drops whatever adding the widget invalidated, so that only the two requests below are
  // compared.
  adapter->invalidated.clear();

  // The area 2,3 lies in the widget at 10,10 and so reaches the adapter as 12,13. The resize then
  // asks for the whole new widget area, 30x25.
  drawable.RequestRedraw(C2DRectangle(2, 3, 4, 5));
  drawable.SetSize(C2DPoint(30, 25));
  EXPECT_EQ(Text(areas.rects), "2,3 4x5 | 0,0 30x25");
  EXPECT_EQ(Text(adapter->invalidated), "12,13 4x5 | 10,10 30x25");
  EXPECT_EQ(widget.GetSize(), C2DPoint(30, 25));
  // The recorder was declared after the widget and is destroyed first, so it has to be
  // disconnected while it still exists.
  widget.GetRedrawAreaEvent().Disconnect(&areas);
  root.RemoveAll();
}

TEST_F(BitmapAndGraphicsWidgetTest, BitmapWidgetShowsItsImageAndNothingWithoutOne) {
  LightWidgets::CBitmapLightWidget widget;
  widget.SetPosition(C2DPoint(10, 10));
  root.AddChild(widget, false);
  EXPECT_EQ(widget.GetSize(), C2DPoint(0, 0));  // the image drawable's own size
  Native::Display(window);
  EXPECT_EQ(PixelAt(window, 10, 10), 0x000000u);

  Nimbal::Graphics::CDIBBitmap bitmap(C2DPoint(20, 10), 32);
  {
    // The block releases the surface before an image is made from the bitmap.
    std::unique_ptr<Nimbal::Graphics::IDrawSurface> surface(bitmap.GetDrawSurface());
    ASSERT_TRUE(surface);
    surface->SetFillColor(Nimbal::Graphics::CRGBColor(0, 255, 0));
    surface->FillRectangle(C2DRectangle(0, 0, 20, 10));
  }
  std::unique_ptr<Nimbal::Graphics::ISharedImage> image(bitmap.CreateImage());
  widget.GetImageGraphics().SetImage(*image, nullptr);
  widget.GetImageGraphics().UpdateSize();
  EXPECT_EQ(widget.GetSize(), C2DPoint(20, 10));
  Native::Display(window);
  // At 10,10 with size 20 x 10 the image covers x 10 to 29 and y 10 to 19, so 29,19 is its last
  // pixel and x = 30 is already background.
  EXPECT_EQ(PixelAt(window, 10, 10), 0x00FF00u);
  EXPECT_EQ(PixelAt(window, 29, 19), 0x00FF00u);
  EXPECT_EQ(PixelAt(window, 30, 19), 0x000000u);
  root.RemoveAll();
}

class CFilledCustomWidget : public CCustomWidget {
public:
  // The drawable is a member, so the pointer is good only as long as the widget lives.
  Nimbal::Graphics::I2DGraphics* GetGraphics() override { return &drawer; }
  CFillDrawer drawer{0x00FF00};
};

TEST_F(BitmapAndGraphicsWidgetTest, CustomWidgetDrawsItsDrawableInAPlainView) {
  // Drops the fixture's adapter first, as this widget gets its own native view directly in the
  // content view.
  adapter.reset();
  CFilledCustomWidget widget;
  widget.SetPosition(C2DPoint(50, 20));
  widget.SetSize(C2DPoint(30, 30));
  ASSERT_TRUE(widget.CreateInParentView(Native::ContentView(window)));
  Native::Display(window);
  EXPECT_EQ(PixelAt(window, 50, 20), 0x00FF00u);
  // The last covered pixel is 50 + 30 - 1 = 79 across and 20 + 30 - 1 = 49 down.
  EXPECT_EQ(PixelAt(window, 79, 49), 0x00FF00u);
  EXPECT_EQ(PixelAt(window, 80, 49), 0x000000u);
}

}  // namespace
