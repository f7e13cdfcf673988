/*
 * Checks how layout cells that wrap a widget measure, place and show it, for drawables without a
 * view and for custom widgets created in a parent view. A test builds cells around a widget, adds
 * them to a group or nests probes in them, then calls EnableLayout and compares positions and
 * sizes. Sizes, flags and options set before that call feed the first measure, while later changes
 * test what the cell keeps. Most objects are locals, so groups are emptied before their cells go
 * out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Layout/LightWidgetLayoutCell.h"
#include "Nimbal/Layout/WidgetLayoutCell.h"
#include "gui/GUITestWindow.h"
#include "layout/LayoutTestCells.h"
#include "support/BlankLightWidget.h"

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::Layout::CGroupLayoutCell;
using Nimbal::Layout::CLayoutOptions;
using Nimbal::Layout::CLightWidgetLayoutCell;
using Nimbal::Layout::CWidgetLayoutCell;
using NimbalTest::CBlankLight;
using NimbalTest::CProbeCell;
namespace L = Nimbal::Layout;

namespace {

CLayoutOptions At(int x, int y) {
  CLayoutOptions options;
  options.SetHPosition(x);
  options.SetVPosition(y);
  return options;
}

// Nested positions are relative to the widget: with the widget at (70, 30), the cell placed at
// (10, 5) still reports (10, 5), not (80, 35). The 100 x 100 probe shows that content larger than
// the widget does not stretch the cell beyond 40 x 20.
TEST(LightWidgetLayoutCellTest, HasTheDrawableSizeAndPlacesNestedCellsInTheWidget) {
  CBlankLight widget(C2DPoint(40, 20));
  CLightWidgetLayoutCell cell(&widget, 0, 0, 0, L::kLayoutHorizontal);
  CProbeCell big(C2DPoint(100, 100));
  CProbeCell nested(C2DPoint(3, 3));
  cell.AddCell(&big, CLayoutOptions(), 0);
  cell.AddCell(&nested, At(10, 5), 0);
  cell.EnableLayout(true);
  cell.Layout(C2DPoint(70, 30));
  EXPECT_EQ(C2DPoint(40, 20), cell.GetSize());
  EXPECT_EQ(C2DPoint(70, 30), widget.GetPosition());
  EXPECT_EQ(C2DPoint(70, 30), cell.GetPosition());
  EXPECT_EQ(C2DPoint(10, 5), nested.GetPosition());
  // The probes were declared after the cell and are destroyed before it, so they are detached
  // while still alive.
  cell.RemoveAllCells();
}

TEST(LightWidgetLayoutCellTest, GivesTheDrawableTheCellSizeAndKeepsADeclaredSize) {
  CBlankLight widget(C2DPoint(40, 20));
  CGroupLayoutCell row(200, 0, 0, 0, 0, L::kLayoutHorizontal);
  // The row has to stay 200 wide instead of shrinking to its content, since the 0.5 share below is
  // taken from it: 200 * 0.5 = 100. The height has no share and stays at the drawable's 20.
  row.SetFitWidth(false);
  CLightWidgetLayoutCell cell(&widget, 0, 0, 0, L::kLayoutHorizontal);
  CLayoutOptions half;
  half.SetWidth(0.5f);
  row.AddCell(&cell, half, 0);
  row.EnableLayout(true);
  EXPECT_EQ(C2DPoint(100, 20), widget.GetSize());

  // The declared size was taken once: the drawable's later size does not count.
  CBlankLight other(C2DPoint(8, 8));
  CLightWidgetLayoutCell declared(&other, 0, 0, 0, L::kLayoutStack);
  // Set before layout is enabled, this takes the place of the drawable's own 8 x 8, and the
  // drawable is then resized to 30 x 12.
  declared.SetDeclaredSize(C2DPoint(30, 12));
  declared.EnableLayout(true);
  EXPECT_EQ(C2DPoint(30, 12), declared.GetSize());
  EXPECT_EQ(C2DPoint(30, 12), other.GetSize());
  row.RemoveAllCells();
}

TEST(LightWidgetLayoutCellTest, ShowsTheWidgetOnlyWhenCellAncestorsAndFlagAllAgree) {
  struct SCase {
    bool groupVisible;
    bool cellVisible;
    bool widgetFlag;
    bool shown;
  };
  // The first row has all three conditions true; the others lower one at a time, so a hidden
  // widget can be traced to a single cause.
  const SCase cases[] = {{true, true, true, true},
                         {true, true, false, false},
                         {true, false, true, false},
                         {false, true, true, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.groupVisible << c.cellVisible << c.widgetFlag);
    CBlankLight widget(C2DPoint(4, 4));
    CGroupLayoutCell group(0, 0, 0, 0, 0, L::kLayoutVertical);
    CLightWidgetLayoutCell cell(&widget, 0, 0, 0, L::kLayoutHorizontal);
    group.AddCell(&cell, CLayoutOptions(), 0);
    group.EnableLayout(true);
    cell.SetWidgetVisible(c.widgetFlag);
    cell.SetVisible(c.cellVisible);
    group.SetVisible(c.groupVisible);
    group.Relayout();
    EXPECT_EQ(c.shown, widget.IsVisible());
    // Raising the flag again never overrides a hidden cell.
    cell.SetWidgetVisible(true);
    // The widget's own flag is now true in all rows, so it drops out of the expected value: the
    // second row turns from hidden to shown, the last two stay hidden.
    EXPECT_EQ(c.groupVisible && c.cellVisible, widget.IsVisible());
    group.RemoveAllCells();
  }
}

// A custom widget whose client area lies inside a frame 2 wide and 3 high.
class CFramedWidget : public Nimbal::GUI::CCustomWidget {
public:
  Nimbal::Graphics::I2DGraphics* GetGraphics() override { return nullptr; }
  // The frame is taken off both sides, hence 4 and 6: a 50 x 40 widget has a 46 x 34 client area
  // at (2, 3). A framed widget must be larger than 4 x 6 to have any client area.
  C2DRectangle GetBounds() override {
    const C2DPoint size = GetSize();
    return framed ? C2DRectangle(2, 3, size.x - 4, size.y - 6) : CCustomWidget::GetBounds();
  }
  bool framed = false;
};

class WidgetLayoutCellTest : public GUITestWindow {};

// The origin's (30, 40) is added to the layout position (5, 5) for a widget with a view, giving
// (35, 45). The cell keeps reporting the unshifted (5, 5) in both cases.
TEST_F(WidgetLayoutCellTest, OriginWidgetOffsetsOnlyAWidgetWithAView) {
  CBlankLight origin(C2DPoint(10, 10));
  origin.SetPosition(C2DPoint(30, 40));
  for (bool created : {true, false}) {
    SCOPED_TRACE(created ? "with a view" : "without a view");
    CFramedWidget widget;
    widget.SetSize(C2DPoint(50, 20));
    if (created) {
      ASSERT_TRUE(widget.CreateInParentView(content));
    }
    CWidgetLayoutCell cell(&widget, 0, 0, 0, L::kLayoutHorizontal);
    cell.SetOriginWidget(&origin);
    cell.EnableLayout(true);
    cell.Layout(C2DPoint(5, 5));
    EXPECT_EQ(created ? C2DPoint(35, 45) : C2DPoint(5, 5), widget.GetPosition());
    EXPECT_EQ(C2DPoint(5, 5), cell.GetPosition());
  }
}

TEST_F(WidgetLayoutCellTest, DeclaredSizeIsTheWidgetSizeAtTheFirstMeasure) {
  CFramedWidget widget;
  ASSERT_TRUE(widget.CreateInParentView(content));
  CWidgetLayoutCell cell(&widget, 0, 0, 0, L::kLayoutHorizontal);
  widget.SetSize(C2DPoint(60, 25));  // after the cell was made, before layout
  cell.EnableLayout(true);
  EXPECT_EQ(C2DPoint(60, 25), cell.GetSize());
  widget.SetSize(C2DPoint(10, 10));
  // Forces a new measure while the widget is 10 x 10; a cell that read the widget's size again
  // would now report that.
  cell.Invalidate();
  EXPECT_EQ(C2DPoint(60, 25), cell.GetSize());
  EXPECT_EQ(C2DPoint(60, 25), widget.GetSize());  // the cell gives its size back
}

TEST_F(WidgetLayoutCellTest, NestedCellsLiveInTheClientAreaAndAFittedCellAddsTheFrame) {
  CFramedWidget widget;
  widget.framed = true;
  widget.SetSize(C2DPoint(50, 40));
  ASSERT_TRUE(widget.CreateInParentView(content));
  // Allocated with new because the root takes ownership of it through the last AddCell argument,
  // 1; the cells added with 0 stay with the test.
  auto* cell = new CWidgetLayoutCell(&widget, 1, 1, 0, L::kLayoutHorizontal);
  CGroupLayoutCell root(0, 0, 7, 7, 0, L::kLayoutHorizontal);
  root.AddCell(cell, CLayoutOptions(), 1);
  CProbeCell nested(C2DPoint(18, 8));
  CLayoutOptions topLeft;
  // The client area is 34 high and the probe 8, so the expected y of 3 + 1 = 4 depends on aligning
  // to the top.
  topLeft.SetVAlign(Nimbal::Core::Align::kVAlignTop);
  cell->AddCell(&nested, topLeft, 0);
  root.EnableLayout(true);
  // The widget sits in its parent's margins; the nested cell at the client
  // origin (2, 3) plus the content margins, whatever the widget's position.
  EXPECT_EQ(C2DPoint(7, 7), widget.GetPosition());
  EXPECT_EQ(C2DPoint(3, 4), nested.GetPosition());
  // AddCell passes nested cells on to an inner content group, which becomes their parent instead
  // of the cell itself.
  EXPECT_EQ(&cell->GetContentGroup(), nested.GetParent());

  // The content is the 18 x 8 probe plus a margin of 1 on each side, 20 x 10.
  cell->SetFitToContent(true);
  // Content 20 x 10 at (2, 3) in a 50 x 40 widget with a 46 x 34 client area:
  // the frame (2 + 2, 3 + 3) comes around it.
  EXPECT_EQ(C2DPoint(24, 16), cell->GetSize());

  cell->RemoveContentCell(&nested);  // not owned: stays alive, without parent
  EXPECT_FALSE(nested.HasParent());
  // Added back so that deleting the cell has a nested cell to release. After the root is emptied,
  // the cell pointer must not be used.
  cell->AddCell(&nested, topLeft, 0);
  root.RemoveAllCells();  // deletes the cell; its content group lets nested go
  EXPECT_FALSE(nested.HasParent());
}

TEST_F(WidgetLayoutCellTest, HiddenCellOrLoweredFlagHidesTheWidget) {
  CFramedWidget widget;
  ASSERT_TRUE(widget.CreateInParentView(content));
  widget.SetSize(C2DPoint(10, 10));
  CWidgetLayoutCell cell(&widget, 0, 0, 0, L::kLayoutVertical);
  EXPECT_TRUE(cell.IsWidgetVisible());
  cell.EnableLayout(true);
  EXPECT_TRUE(widget.IsVisible());
  cell.SetWidgetVisible(false);
  EXPECT_FALSE(widget.IsVisible());
  // A new layout pass must not bring back a widget whose flag is lowered.
  cell.Relayout();
  EXPECT_FALSE(widget.IsVisible());
  cell.SetWidgetVisible(true);
  EXPECT_TRUE(widget.IsVisible());
  cell.SetVisible(false);
  EXPECT_FALSE(widget.IsVisible());
  // The flag was already raised here; setting it again must not show the widget while its cell is
  // hidden.
  cell.SetWidgetVisible(true);
  EXPECT_FALSE(widget.IsVisible());
}

}  // namespace
