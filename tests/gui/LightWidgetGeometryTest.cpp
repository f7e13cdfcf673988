/*
 * Checks the clipping of a light widget's rectangle by its ancestors and the conversion of its
 * points to screen coordinates, with and without a hosting adapter.
 */
#include <gtest/gtest.h>

#include "Nimbal/GUI/LightWidgetGeometry.h"
#include "gui/LightWidgetFixture.h"

using Nimbal::GUI::ClientToScreen;
using Nimbal::GUI::GetVisibleRect;
using NimbalTest::C2DPoint;
using NimbalTest::C2DRectangle;
using NimbalTest::CBox;

namespace {

TEST(LightWidgetGeometryTest, VisibleRectIsClippedByEveryAncestor) {
  struct SCase {
    const char* name;
    C2DRectangle parent;
    C2DRectangle child;
    C2DRectangle visible;
  };
  // Expected rectangles include the root's own offset. Across the corner, the child starts at
  // 10+10+40=60 and the parent ends at 10+10+50=70, which leaves 10 of its 20 pixels. Wholly
  // outside, it starts at 80, past 70: the width becomes 0 while position and height stay.
  const SCase cases[] = {
      {"inside", C2DRectangle(10, 10, 50, 50), C2DRectangle(5, 5, 10, 10), C2DRectangle(25, 25, 10, 10)},
      {"across the parent's corner", C2DRectangle(10, 10, 50, 50), C2DRectangle(40, 40, 20, 20),
       C2DRectangle(60, 60, 10, 10)},
      {"inside the parent, across the root's edge", C2DRectangle(80, 10, 50, 50), C2DRectangle(5, 5, 40, 10),
       C2DRectangle(95, 25, 15, 10)},
      {"wholly outside", C2DRectangle(10, 10, 50, 50), C2DRectangle(60, 0, 5, 5), C2DRectangle(80, 20, 0, 5)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CBox root("R", C2DRectangle(10, 10, 100, 100));
    CBox parent("P", c.parent);
    CBox child("C", c.child);
    root.AddChild(parent, false);
    parent.AddChild(child, false);
    const C2DRectangle visible = GetVisibleRect(child);
    EXPECT_EQ(c.visible.x, visible.x);
    EXPECT_EQ(c.visible.y, visible.y);
    EXPECT_EQ(c.visible.width, visible.width);
    EXPECT_EQ(c.visible.height, visible.height);
    root.RemoveAll();
  }
}

TEST(LightWidgetGeometryTest, ClientToScreenWithoutHostLeavesThePoint) {
  CBox box("B", C2DRectangle(30, 40, 5, 5));
  C2DPoint point(3, 4);
  // Without an adapter above it, not even the box's own position (30, 40) is added.
  ClientToScreen(box, point);
  EXPECT_EQ(C2DPoint(3, 4), point);
}

using LightWidgetGeometryWindowTest = NimbalTest::LightTreeWindowTest;

TEST_F(LightWidgetGeometryWindowTest, ClientToScreenGoesThroughTheHost) {
  CBox child("C", C2DRectangle(30, 20, 10, 10));
  root.AddChild(child, false);
  C2DPoint point(1, 2);
  ClientToScreen(child, point);
  // (1, 2) plus the child's (30, 20), in adapter coordinates; the adapter's own conversion does
  // the rest, so no window position is hard-coded.
  C2DPoint expected(31, 22);
  Nimbal::GUI::ClientToScreen(*adapter, expected);
  EXPECT_EQ(expected, point);
  // The fixture's root outlives the local child, so it is detached first.
  root.RemoveAll();
}

}  // namespace
