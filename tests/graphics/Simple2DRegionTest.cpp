/*
 * Checks a region through its bounding rectangle: growing, moving, clipping, cloning and staying
 * in range at the integer limits. Each test builds its own region, changes it and compares
 * GetBounds or IsEmpty with rectangles given as x, y, width, height.
 */
#include "Nimbal/Graphics/Simple2DRegion.h"

#include <climits>
#include <memory>

#include <gtest/gtest.h>

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::Graphics::CSimple2DRegion;
using Nimbal::Graphics::ISimple2DRegion;

namespace {

TEST(Simple2DRegion, GrowsByUnionAndMovesByOffset) {
  CSimple2DRegion region(C2DRectangle(0, 0, 0, 0));
  EXPECT_TRUE(region.IsEmpty());
  region.Union(C2DRectangle(10, 20, 30, 40));
  EXPECT_EQ(C2DRectangle(10, 20, 30, 40), region.GetBounds());
  // The first rectangle ends at 40, 60 and this one at 60, 15, so the union runs from 10, 5 to 60,
  // 60, which is 50 wide and 55 high.
  region.Union(C2DRectangle(50, 5, 10, 10));
  EXPECT_EQ(C2DRectangle(10, 5, 50, 55), region.GetBounds());
  region.Union(C2DRectangle(500, 500, 0, 7));  // empty: adds nothing
  EXPECT_EQ(C2DRectangle(10, 5, 50, 55), region.GetBounds());
  region.Offset(C2DPoint(-10, -5));
  EXPECT_EQ(C2DRectangle(0, 0, 50, 55), region.GetBounds());
  EXPECT_FALSE(region.IsEmpty());

  EXPECT_EQ(C2DRectangle(2, 3, 4, 5), CSimple2DRegion(C2DRectangle(2, 3, 4, 5)).GetBounds());
  // A negative size is turned round: 5 - 4 = 1 becomes the corner and 4 the size.
  EXPECT_EQ(C2DRectangle(1, 1, 4, 4), CSimple2DRegion(C2DRectangle(5, 5, -4, -4)).GetBounds());
}

TEST(Simple2DRegion, IntersectsInPlaceOrOnlyForTheBounds) {
  CSimple2DRegion region(C2DRectangle(10, 10, 30, 30));
  EXPECT_EQ(C2DRectangle(10, 10, 10, 10), region.GetIntersectionBounds(C2DRectangle(0, 0, 20, 20)));
  EXPECT_EQ(C2DRectangle(10, 10, 30, 30), region.GetBounds());
  region.Intersect(C2DRectangle(0, 0, 20, 20));
  EXPECT_EQ(C2DRectangle(10, 10, 10, 10), region.GetBounds());
  region.Intersect(C2DRectangle(100, 100, 5, 5));
  EXPECT_TRUE(region.IsEmpty());
}

TEST(Simple2DRegion, ClonesAreIndependent) {
  CSimple2DRegion region(C2DRectangle(1, 2, 3, 4));
  std::unique_ptr<ISimple2DRegion> clone(region.Clone());
  clone->Offset(C2DPoint(10, 10));
  EXPECT_EQ(C2DRectangle(1, 2, 3, 4), region.GetBounds());
  EXPECT_EQ(C2DRectangle(11, 12, 3, 4), clone->GetBounds());
}

TEST(Simple2DRegion, RectanglesAtTheIntegerLimitsStayInRange) {
  CSimple2DRegion region(C2DRectangle(INT_MAX - 10, 0, INT_MAX, 5));
  const C2DRectangle bounds = region.GetBounds();
  EXPECT_EQ(INT_MAX - 10, bounds.x);
  // The right edge would pass INT_MAX, so the width is cut to the 10 that still fit.
  EXPECT_EQ(10, bounds.width);
  // The union would be wider than an int can hold, so only its not being empty is checked.
  region.Union(C2DRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_FALSE(region.IsEmpty());
}

}  // namespace
