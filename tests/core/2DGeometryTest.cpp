/*
 * Checks integer points and rectangles by exact values. Points are tested for arithmetic and
 * containment, rectangles for construction from corners, normalizing and offsetting, then a table
 * drives intersection and subtraction over the same pairs. Rectangle results pass through one
 * comparison helper, so a failure shows both sets of numbers.
 */
#include <climits>

#include <gtest/gtest.h>

#include "Nimbal/Core/2DRectangle.h"

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;

namespace {

::testing::AssertionResult Is(const C2DRectangle& r, int x, int y, int w, int h) {
  if (r == C2DRectangle(x, y, w, h)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height
                                       << ") is not (" << x << ", " << y << ", " << w << ", " << h << ")";
}

TEST(Geometry, PointArithmeticAndContainment) {
  C2DPoint p(3, -4);
  p += C2DPoint(1, 10);
  EXPECT_EQ(C2DPoint(4, 6), p);
  p.Negate();
  EXPECT_EQ(C2DPoint(-4, -6), p);
  EXPECT_TRUE(C2DPoint(1, 2) != C2DPoint(1, 3));

  const C2DRectangle r(0, 0, 10, 10);
  // The right and bottom edges are exclusive: a width of 10 from 0 covers 0 to 9, so 10 is
  // outside.
  EXPECT_TRUE(C2DPoint(9, 9).IsInside(r));
  EXPECT_TRUE(C2DPoint(0, 0).IsInside(r));
  EXPECT_FALSE(C2DPoint(10, 5).IsInside(r));
  EXPECT_FALSE(C2DPoint(5, 10).IsInside(r));
  EXPECT_FALSE(C2DPoint(-1, 5).IsInside(r));
  EXPECT_FALSE(C2DPoint(0, 0).IsInside(C2DRectangle(0, 0, 0, 10)));
  EXPECT_FALSE(C2DPoint(0, 0).IsInside(C2DRectangle(0, 0, -5, 10)));
}

TEST(Geometry, ConstructsFromCornersAndNormalizes) {
  // Both corners belong to the rectangle, so a size is second minus first plus one: equal corners
  // give 1, and 5 to 3 gives 3 - 5 + 1 = -1. Normalize then moves the origin by the negative size,
  // 5 - 1 = 4, and flips the sign.
  EXPECT_TRUE(Is(C2DRectangle::FromCorners(C2DPoint(3, 4), C2DPoint(3, 4)), 3, 4, 1, 1));
  C2DRectangle backwards = C2DRectangle::FromCorners(C2DPoint(5, 5), C2DPoint(3, 3));
  EXPECT_TRUE(Is(backwards, 5, 5, -1, -1));
  EXPECT_TRUE(Is(backwards.Normalize(), 4, 4, 1, 1));
  EXPECT_TRUE(Is(C2DRectangle(C2DPoint(1, 2), C2DPoint(3, 4)), 1, 2, 3, 4));
  EXPECT_TRUE(Is(C2DRectangle(1, 1, 4, 4).Offset(C2DPoint(-2, 3)), -1, 4, 4, 4));
}

struct SRectCase {
  const char* name;
  C2DRectangle a, b;
  C2DRectangle intersection;  // a.Intersect(b)
  C2DRectangle subtracted;    // a after a.Subtract(b)
};

// An empty intersection keeps the larger left and top and clamps its size at 0. Subtract changes
// the rectangle only when a full-width or full-height strip goes; under full cover the top moves
// to 15 and the height becomes 10 - 15 = -5. In the last row the right edges exceed INT_MAX, so
// their sums must not wrap.
const SRectCase kRectCases[] = {
    {"apart", {0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}, {0, 0, 10, 10}},
    {"overlapping corner", {0, 0, 10, 10}, {5, -5, 10, 10}, {5, 0, 5, 5}, {0, 0, 10, 10}},
    {"top strip", {0, 0, 10, 10}, {-5, 0, 30, 3}, {0, 0, 10, 3}, {0, 3, 10, 7}},
    {"bottom strip", {0, 0, 10, 10}, {0, 8, 10, 5}, {0, 8, 10, 2}, {0, 0, 10, 8}},
    {"left strip", {0, 0, 10, 10}, {-2, -1, 5, 12}, {0, 0, 3, 10}, {3, 0, 7, 10}},
    {"right strip", {0, 0, 10, 10}, {6, 0, 4, 10}, {6, 0, 4, 10}, {0, 0, 6, 10}},
    {"hole in the middle", {0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, {0, 0, 10, 10}},
    {"full cover", {0, 0, 10, 10}, {-5, -5, 20, 20}, {0, 0, 10, 10}, {0, 15, 10, -5}},
    {"touching edge", {0, 0, 10, 10}, {0, 10, 10, 4}, {0, 10, 10, 0}, {0, 0, 10, 10}},
    {"spans width, strip above", {0, 5, 10, 10}, {0, 0, 10, 3}, {0, 5, 10, 0}, {0, 5, 10, 10}},
    {"near the integer limits", {INT_MAX - 5, 0, 10, 10}, {INT_MAX - 2, 0, 100, 10},
     {INT_MAX - 2, 0, 7, 10}, {INT_MAX - 5, 0, 3, 10}},
};

TEST(Geometry, IntersectsAndSubtractsStripsByTable) {
  for (const SRectCase& c : kRectCases) {
    SCOPED_TRACE(c.name);
    const C2DRectangle a = c.a;
    EXPECT_TRUE(Is(a.Intersect(c.b), c.intersection.x, c.intersection.y, c.intersection.width,
                   c.intersection.height));
    EXPECT_EQ(c.a, a);  // the operands stay
    C2DRectangle s = c.a;
    s.Subtract(c.b);
    EXPECT_TRUE(Is(s, c.subtracted.x, c.subtracted.y, c.subtracted.width, c.subtracted.height));
  }
}

}  // namespace
