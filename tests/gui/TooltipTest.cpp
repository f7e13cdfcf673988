#include <gtest/gtest.h>

#include "GUITestWindow.h"
#include "LightWidgetFixture.h"
#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/GUI/Widgets/Tooltip.h"
#include "Platform/Native/Tooltip.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
namespace Native = Platform::Native;

namespace {

// A widget whose left half only answers the hit test.
class CHalfWidget : public CWidget {
public:
  bool HitTest(const C2DPoint& point) override { return point.x < GetSize().x / 2; }

protected:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
};

class TooltipTest : public GUITestWindow {
protected:
  void SetUp() override {
    GUITestWindow::SetUp();
    widget.SetPosition(C2DPoint(10, 10));
    widget.SetSize(C2DPoint(40, 20));
    ASSERT_TRUE(widget.CreateInWidget(*GetWidgetForView(content)));
  }
  // Hovers at a point in the content's top-down coordinates ("" when nothing shows).
  std::string Hover(int x, int y) {
    const Native::CHover hover = Native::HoverAtPoint(window, Native::MakePoint(x, 99 - y));
    return hover.shown ? "[" + hover.text + "]" : "";
  }
  CHalfWidget widget;
};

TEST_F(TooltipTest, TheTextIsReadWhenTheTipShowsAndOnlyWhereTheWidgetIsHit) {
  Nimbal::DataModel::CCaptureText text("Gain");
  Widgets::CTooltipBase tooltip(&text);
  ASSERT_TRUE(tooltip.CreateInWidget(widget));
  EXPECT_NE(tooltip.GetTag(), -1);
  EXPECT_EQ(Hover(15, 15), "[Gain]");
  EXPECT_EQ(Hover(45, 15), "");  // the widget's own hit test says no
  EXPECT_EQ(Hover(100, 15), "");  // outside the widget
  text.SetValue("Gain (dB)");
  EXPECT_EQ(Hover(15, 15), "[Gain (dB)]");
}

TEST_F(TooltipTest, AResizeRegistersTheNewAreaInPlaceOfTheOld) {
  Widgets::CTooltip tooltip;
  ASSERT_TRUE(tooltip.CreateInWidget(widget));
  EXPECT_EQ(Hover(12, 12), "[]");  // empty until SetText
  tooltip.SetText("Mix");
  const int oldTag = tooltip.GetTag();
  widget.SetSize(C2DPoint(100, 20));
  EXPECT_NE(tooltip.GetTag(), oldTag);
  const std::vector<Native::CToolTipRect> rects = Native::ToolTipRects(widget.GetNativeView());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].rect.size.width, 100);
  EXPECT_EQ(Hover(45, 15), "[Mix]");  // in the left half of the wider widget
}

TEST_F(TooltipTest, NoRegistrationWithoutAViewAndNoneLeftAfterDetaching) {
  CHalfWidget uncreated;
  Widgets::CTooltip tooltip;
  EXPECT_TRUE(tooltip.CreateInWidget(uncreated));
  EXPECT_EQ(tooltip.GetTag(), -1);
  ASSERT_TRUE(tooltip.CreateInWidget(widget));
  tooltip.Detach();
  EXPECT_EQ(tooltip.GetTag(), -1);
  EXPECT_TRUE(Native::ToolTipRects(widget.GetNativeView()).empty());
}

TEST_F(TooltipTest, ATargetDeletedFirstIsForgotten) {
  Widgets::CTooltip tooltip;
  CHalfWidget* target = new CHalfWidget;
  ASSERT_TRUE(target->CreateInWidget(*GetWidgetForView(content)));
  ASSERT_TRUE(tooltip.CreateInWidget(*target));
  delete target;
  EXPECT_EQ(tooltip.GetTag(), -1);
  tooltip.Detach();  // reaches nothing of the deleted widget
}

TEST_F(TooltipTest, ALightWidgetClippedByItsParentRegistersOnlyItsVisiblePart) {
  // Root 100 x 60 at (0, 0) of a host at (60, 20); the parent (10, 10, 40, 30)
  // clips the child (30, 20, 40, 30) to (30, 20, 20, 20) in the host.
  NimbalTest::CBox root("root", C2DRectangle(0, 0, 100, 60));
  NimbalTest::CBox parent("parent", C2DRectangle(10, 10, 40, 30));
  NimbalTest::CBox child("child", C2DRectangle(20, 10, 40, 30));
  root.AddChild(parent, false);
  parent.AddChild(child, false);
  Widgets::CTooltip tooltip;
  tooltip.SetText("Band");
  EXPECT_FALSE(tooltip.CreateInLightWidget(child));  // no host yet
  EXPECT_EQ(tooltip.GetTag(), -1);
  {
    CLightWidgetAdapter host(&root, false);
    host.SetPosition(C2DPoint(60, 20));
    host.SetSize(C2DPoint(100, 60));
    ASSERT_TRUE(host.CreateInParentView(content));
    EXPECT_TRUE(tooltip.CreateInLightWidget(child));
    const std::vector<Native::CToolTipRect> rects = Native::ToolTipRects(host.GetNativeView());
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect.size.width, 20);
    EXPECT_EQ(rects[0].rect.size.height, 20);
    EXPECT_EQ(Hover(60 + 35, 20 + 25), "[Band]");
    EXPECT_EQ(Hover(60 + 55, 20 + 25), "");  // the clipped part of the child
    child.SetSize(C2DPoint(10, 10));  // re-registered at the new size
    EXPECT_EQ(Native::ToolTipRects(host.GetNativeView()).size(), 1u);
    EXPECT_EQ(Hover(60 + 45, 20 + 25), "");  // outside the smaller child
    EXPECT_EQ(Hover(60 + 32, 20 + 22), "[Band]");
    tooltip.Detach();
  }
}

}  // namespace

namespace {

TEST_F(TooltipTest, ALightWidgetTipRegistersOnceHostedAndFollowsItsSize) {
  NimbalTest::CBox root("root", C2DRectangle(0, 0, 100, 60));
  NimbalTest::CBox child("child", C2DRectangle(10, 10, 20, 20));
  root.AddChild(child, false);
  Widgets::CTooltip tooltip;
  tooltip.SetText("Band");
  EXPECT_FALSE(tooltip.CreateInLightWidget(child));  // attached before the widget has a host
  CLightWidgetAdapter host(&root, false);
  host.SetSize(C2DPoint(100, 60));
  ASSERT_TRUE(host.CreateInParentView(content));
  EXPECT_EQ(Hover(15, 15), "");  // nothing registered yet
  child.SetSize(C2DPoint(30, 20));  // the widget's size change registers the tip
  EXPECT_EQ(Hover(15, 15), "[Band]");
  child.SetSize(C2DPoint(60, 20));  // and the grown part shows it too
  EXPECT_EQ(Native::ToolTipRects(host.GetNativeView()).size(), 1u);
  EXPECT_EQ(Hover(60, 15), "[Band]");
  tooltip.Detach();
}

}  // namespace
