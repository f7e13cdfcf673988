/*
 * Checks the pixel results of a group cell that lays its children out as a row, a column or a
 * stack. One test walks a table of cases: small builder functions describe the children, the test
 * turns them into probe cells and options, and the resulting rectangles are compared with the
 * expected ones. Separate tests cover the sum of flex shares, insertion order, edits through
 * stored options and out-of-range values. The groups do not own their cells here, so every test
 * empties its group before the cells are destroyed. Layout has to be enabled before sizes and
 * positions are read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "Nimbal/Layout/GroupLayoutCell.h"
#include "Nimbal/Layout/LayoutMath.h"
#include "layout/LayoutTestCells.h"

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::Layout::CGroupLayoutCell;
using Nimbal::Layout::CLayoutOptions;
using Nimbal::Layout::ELayoutType;
using Nimbal::Layout::ILayoutOptions;
using NimbalTest::CProbeCell;
namespace Align = Nimbal::Core::Align;
namespace L = Nimbal::Layout;

namespace {

// Marks a value as not given. Zero cannot do this, because 0 is a real position and a real
// declared size.
const int kNone = -99999;

// One child of a table case. The defaults leave a child at its natural size, centred and in the
// normal flow, so a builder sets only what its case is about.
struct SChild {
  C2DPoint size;
  float flex = 0.0f;
  // A fraction of the group's inner size, margins taken off; a negative value means none. With
  // width 200 and margins of 10, 0.5 gives (200 - 20) / 2 = 90.
  float width = -1.0f;
  float height = -1.0f;
  // Plain integers rather than the enums, so that the table can also hold values outside 0 to 2,
  // such as 7 and -1. In the table 0 is left or top, 1 the centre and 2 right or bottom.
  int hAlign = 1;
  int vAlign = 1;
  int hPosition = kNone;
  int vPosition = kNone;
  bool visible = true;
};

SChild Child(int w, int h) {
  SChild c;
  c.size = C2DPoint(w, h);
  return c;
}
SChild Flex(int w, int h, float flex) {
  SChild c = Child(w, h);
  c.flex = flex;
  return c;
}
SChild Aligned(int w, int h, int hAlign, int vAlign) {
  SChild c = Child(w, h);
  c.hAlign = hAlign;
  c.vAlign = vAlign;
  return c;
}
SChild Hidden(int w, int h) {
  SChild c = Child(w, h);
  c.visible = false;
  return c;
}
SChild Fraction(int w, int h, float width, float height) {
  SChild c = Child(w, h);
  c.width = width;
  c.height = height;
  return c;
}
// The position is relative to the group: x 50 in a group laid out at 100 ends at 150, and the next
// child of the row follows from there, at 160.
SChild At(int w, int h, int x, int y) {
  SChild c = Child(w, h);
  c.hPosition = x;
  c.vPosition = y;
  return c;
}

// One row of the table: the settings of the group, its children and what must come out. The
// rectangles are in the order of the children and include hidden ones.
struct SGroupCase {
  const char* name;
  ELayoutType type;
  C2DPoint declared;  // an axis declared as kNone fits its content
  int hMargin, vMargin, spacing;
  // Moves the children as one block when the group is larger than they are: a 10 wide child in a
  // 50 wide row with value 1 starts at (50 - 10) / 2 = 20.
  int internalHAlign, internalVAlign;
  std::vector<SChild> children;
  C2DPoint groupSize;
  std::vector<C2DRectangle> rects;  // the group is laid out at (100, 50)
};

// Flex shares are rounded with the remainder carried on: 10 pixels over three equal children are
// 3.33, then 3.67, then 3, giving 3, 4, 3. An alignment outside the known values leaves that
// coordinate at 0, not at the group's origin. A hidden child of a row is not placed and keeps (0,
// 0), while a stack still aligns it without counting its size: 30 wide in an inner width of 10
// starts at 101 - 10 = 91.
const SGroupCase kGroupCases[] = {
    {"flex 1, 1, 1 shares 10 pixels as 3, 4, 3", L::kLayoutHorizontal, C2DPoint(40, kNone), 0, 0, 0, 0, 0,
     {Flex(10, 10, 1), Flex(10, 10, 1), Flex(10, 10, 1)}, C2DPoint(40, 10),
     {C2DRectangle(100, 50, 13, 10), C2DRectangle(113, 50, 14, 10), C2DRectangle(127, 50, 13, 10)}},
    {"negative free space shrinks by the same carry", L::kLayoutHorizontal, C2DPoint(20, kNone), 0, 0, 0, 0, 0,
     {Flex(10, 10, 1), Flex(10, 10, 1), Flex(10, 10, 1)}, C2DPoint(20, 10),
     {C2DRectangle(100, 50, 7, 10), C2DRectangle(107, 50, 6, 10), C2DRectangle(113, 50, 7, 10)}},
    {"vertical flex 1 and 2", L::kLayoutVertical, C2DPoint(kNone, 30), 0, 0, 0, 0, 0,
     {Flex(10, 5, 1), Flex(10, 5, 2)}, C2DPoint(10, 30),
     {C2DRectangle(100, 50, 10, 12), C2DRectangle(100, 62, 10, 18)}},
    {"half width of the inner width, spacing still counts", L::kLayoutHorizontal, C2DPoint(200, kNone), 10, 0, 5, 0,
     0, {Fraction(30, 10, 0.5f, -1.0f), Child(20, 10)}, C2DPoint(200, 10),
     {C2DRectangle(110, 50, 90, 10), C2DRectangle(205, 50, 20, 10)}},
    {"hidden child in a row takes no space and no spacing", L::kLayoutHorizontal, C2DPoint(kNone, kNone), 2, 0, 4,
     0, 0, {Child(10, 10), Hidden(10, 10), Child(10, 10)}, C2DPoint(28, 10),
     {C2DRectangle(102, 50, 10, 10), C2DRectangle(0, 0, 10, 10), C2DRectangle(116, 50, 10, 10)}},
    {"explicit position restarts the row", L::kLayoutHorizontal, C2DPoint(kNone, kNone), 0, 0, 0, 0, 0,
     {Child(10, 10), At(10, 10, 50, 3), Child(10, 10)}, C2DPoint(70, 13),
     {C2DRectangle(100, 51, 10, 10), C2DRectangle(150, 53, 10, 10), C2DRectangle(160, 51, 10, 10)}},
    {"cross-axis alignments, margins and an out-of-range value", L::kLayoutVertical, C2DPoint(kNone, kNone), 5, 3,
     2, 0, 0, {Aligned(10, 4, 0, 1), Aligned(20, 4, 1, 1), Aligned(6, 4, 2, 1), Aligned(8, 4, 7, 1)},
     C2DPoint(30, 28),
     {C2DRectangle(105, 53, 10, 4), C2DRectangle(105, 59, 20, 4), C2DRectangle(119, 65, 6, 4),
      C2DRectangle(0, 71, 8, 4)}},
    {"row ignores horizontal alignment, uses vertical", L::kLayoutHorizontal, C2DPoint(kNone, 20), 0, 2, 0, 0, 0,
     {Aligned(10, 4, 2, 0), Aligned(10, 4, 0, 2), Aligned(10, 4, 0, -1)}, C2DPoint(30, 20),
     {C2DRectangle(100, 52, 10, 4), C2DRectangle(110, 64, 10, 4), C2DRectangle(120, 0, 10, 4)}},
    {"internal alignment centres a narrow block", L::kLayoutHorizontal, C2DPoint(50, kNone), 0, 0, 0, 1, 0,
     {Child(10, 10)}, C2DPoint(50, 10), {C2DRectangle(120, 50, 10, 10)}},
    {"internal alignment bottom in a column", L::kLayoutVertical, C2DPoint(kNone, 40), 0, 0, 0, 0, 2,
     {Child(10, 10)}, C2DPoint(10, 40), {C2DRectangle(100, 80, 10, 10)}},
    {"stack aligns every child, hidden ones too", L::kLayoutStack, C2DPoint(kNone, kNone), 1, 1, 0, 0, 0,
     {Aligned(10, 10, 0, 0), Aligned(4, 4, 2, 2), Hidden(30, 30)}, C2DPoint(12, 12),
     {C2DRectangle(101, 51, 10, 10), C2DRectangle(107, 57, 4, 4), C2DRectangle(91, 41, 30, 30)}},
    {"stack ignores flex", L::kLayoutStack, C2DPoint(40, kNone), 0, 0, 0, 0, 0, {Aligned(10, 10, 0, 0)},
     C2DPoint(40, 10), {C2DRectangle(100, 50, 10, 10)}},
    {"both fit flags off keep the declared size", L::kLayoutHorizontal, C2DPoint(15, 5), 0, 0, 0, 0, 0,
     {Child(30, 30)}, C2DPoint(15, 5), {C2DRectangle(100, 38, 30, 30)}},
    {"empty row measures two margins wide", L::kLayoutHorizontal, C2DPoint(kNone, kNone), 3, 4, 9, 0, 0, {},
     C2DPoint(6, 0), {}},
    {"empty column measures two margins high", L::kLayoutVertical, C2DPoint(kNone, kNone), 3, 4, 9, 0, 0, {},
     C2DPoint(0, 8), {}},
    {"empty stack measures nothing", L::kLayoutStack, C2DPoint(kNone, kNone), 3, 4, 9, 0, 0, {}, C2DPoint(0, 0),
     {}},
};

TEST(GroupLayoutTest, LaysOutTheCaseTable) {
  for (const SGroupCase& c : kGroupCases) {
    SCOPED_TRACE(c.name);
    // An axis marked kNone is built with 0 and gets its size from the fit flag set below, so the
    // marker itself never reaches the group.
    CGroupLayoutCell group(c.declared.x == kNone ? 0 : c.declared.x, c.declared.y == kNone ? 0 : c.declared.y,
                           c.hMargin, c.vMargin, c.spacing, c.type);
    group.SetFitWidth(c.declared.x == kNone);
    group.SetFitHeight(c.declared.y == kNone);
    group.SetInternalAlign(C2DPoint(c.internalHAlign, c.internalVAlign));
    // The group is given raw pointers, so the cells live on the heap, where they stay put while
    // the vector grows.
    std::vector<std::unique_ptr<CProbeCell>> cells;
    for (const SChild& wanted : c.children) {
      cells.emplace_back(new CProbeCell(wanted.size));
      CLayoutOptions options;
      options.SetFlex(wanted.flex);
      options.SetWidth(wanted.width);
      options.SetHeight(wanted.height);
      options.SetHAlign(static_cast<Align::EHAlign>(wanted.hAlign));
      options.SetVAlign(static_cast<Align::EVAlign>(wanted.vAlign));
      // Set only when given: calling the setter marks the position as explicit, even for 0, and
      // would take the child out of the flow.
      if (wanted.hPosition != kNone) options.SetHPosition(wanted.hPosition);
      if (wanted.vPosition != kNone) options.SetVPosition(wanted.vPosition);
      cells.back()->SetVisible(wanted.visible);
      // The last argument 0 leaves ownership with the vector; with 1 the group would delete the
      // cell as well.
      group.AddCell(cells.back().get(), options, 0);
    }
    group.EnableLayout(true);
    group.Layout(C2DPoint(100, 50));
    EXPECT_EQ(c.groupSize, group.GetSize());
    // Fatal on a mismatch, because the loops below index both vectors with the same counter.
    ASSERT_EQ(c.rects.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(c.rects[i], cells[i]->Rect()) << "child " << i;
    // Laying out again at the same size moves nothing (flex is not applied twice).
    group.Relayout();
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(c.rects[i], cells[i]->Rect()) << "again, child " << i;
    // The vector is declared after the group and so destroyed before it; emptying the group first
    // leaves it no pointers to deleted cells.
    group.RemoveAllCells();
  }
}

// Uneven flex values make nearly every width need rounding. At width 40 the 25 free pixels split
// into 5.56, 16.67 and 2.78; rounded one by one they would give 6 + 17 + 3 = 26, one too many.
// Only the sum is checked, not which child takes the odd pixel.
TEST(GroupLayoutTest, FlexSharesAlwaysAddUpToTheFreeSpace) {
  // From the content width (15) up; below it a child would go under 0 and stop at 0.
  for (int width = 15; width <= 80; ++width) {
    CGroupLayoutCell group(width, 0, 0, 0, 0, L::kLayoutHorizontal);
    group.SetFitWidth(false);
    CProbeCell a(C2DPoint(5, 1)), b(C2DPoint(5, 1)), c(C2DPoint(5, 1));
    CLayoutOptions options;
    options.SetFlex(1.0f);
    group.AddCell(&a, options, 0);
    options.SetFlex(3.0f);
    group.AddCell(&b, options, 0);
    options.SetFlex(0.5f);
    group.AddCell(&c, options, 0);
    group.EnableLayout(true);
    EXPECT_EQ(width, a.GetSize().x + b.GetSize().x + c.GetSize().x) << width;
    group.RemoveAllCells();
  }
}

// The widths 1, 2, 4 and 8 have a different sum for every subset, so a cell's x tells exactly
// which cells stand before it.
TEST(GroupLayoutTest, InsertionPointKeepsCallOrderAndResetsOnRemoval) {
  CGroupLayoutCell group(0, 0, 0, 0, 0, L::kLayoutHorizontal);
  CProbeCell a(C2DPoint(1, 1)), b(C2DPoint(2, 1)), c(C2DPoint(4, 1)), d(C2DPoint(8, 1)), outsider(C2DPoint(1, 1));
  CLayoutOptions options;
  // A null cell is refused with a null result and leaves the insertion point as it was.
  EXPECT_EQ(nullptr, group.AddCell(nullptr, options, 0));
  EXPECT_EQ(nullptr, group.GetInsertionPoint());
  group.AddCell(&a, options, 0);
  group.AddCell(&b, options, 0);
  EXPECT_EQ(&b, group.GetInsertionPoint());
  // A null insertion point means the front: c goes before a, and d then follows c because each
  // added cell becomes the new insertion point.
  group.SetInsertionPoint(nullptr);
  group.AddCell(&c, options, 0);
  group.AddCell(&d, options, 0);
  EXPECT_EQ(&d, group.GetInsertionPoint());
  group.SetInsertionPoint(&c);
  EXPECT_EQ(&c, group.GetInsertionPoint());
  group.RemoveCell(&outsider, false);  // not in the group: only the insertion point moves
  // After a removal the insertion point is the last cell of the group, here b, and no longer c.
  EXPECT_EQ(&b, group.GetInsertionPoint());
  group.EnableLayout(true);
  group.Layout(C2DPoint(0, 0));
  // Order c, d, a, b.
  EXPECT_EQ(0, c.GetPosition().x);
  EXPECT_EQ(4, d.GetPosition().x);
  EXPECT_EQ(12, a.GetPosition().x);
  EXPECT_EQ(13, b.GetPosition().x);
  group.RemoveAllCells();
}

TEST(GroupLayoutTest, StoredOptionsRelayOutTheGroup) {
  CGroupLayoutCell group(0, 0, 0, 0, 0, L::kLayoutHorizontal);
  CProbeCell a(C2DPoint(10, 10)), b(C2DPoint(10, 10));
  CLayoutOptions options;
  group.AddCell(&a, options, 0);
  // The returned options are the ones the group works with, so a setter called on them lays the
  // group out again without a call to Layout.
  ILayoutOptions* stored = group.AddCell(&b, options, 0);
  ASSERT_NE(nullptr, stored);
  group.EnableLayout(true);
  EXPECT_EQ(10, b.GetPosition().x);
  stored->SetHPosition(40);
  EXPECT_EQ(40, b.GetPosition().x);
  // b now starts at 40 and is 10 wide, so the fitting group grows to 50.
  EXPECT_EQ(50, group.GetSize().x);
  group.RemoveCell(&b, false);
  // Cleared so that nothing below can use the options of a cell that has left.
  stored = nullptr;
  EXPECT_EQ(10, group.GetSize().x);
  group.RemoveAllCells();
}

TEST(GroupLayoutTest, SkinValuesOutOfRangeAreBounded) {
  // Negative margins and declared sizes count as 0; huge fractions and flex
  // saturate instead of overflowing.
  CGroupLayoutCell group(-50, -5, -3, -4, 0, L::kLayoutHorizontal);
  EXPECT_EQ(0, group.GetHMargin());
  EXPECT_EQ(0, group.GetVMargin());
  EXPECT_EQ(C2DPoint(0, 0), group.GetDeclaredSize());
  // The axes are bounded separately: the negative height becomes 0 and the width of 100 stays.
  group.SetDeclaredSize(C2DPoint(100, -7));
  EXPECT_EQ(C2DPoint(100, 0), group.GetDeclaredSize());
  group.SetFitWidth(false);
  CProbeCell a(C2DPoint(10, 10)), b(C2DPoint(10, 10));
  CLayoutOptions options;
  options.SetWidth(1e30f);
  group.AddCell(&a, options, 0);
  CLayoutOptions flexible;
  flexible.SetFlex(std::numeric_limits<float>::infinity());
  group.AddCell(&b, flexible, 0);
  group.EnableLayout(true);
  EXPECT_EQ(Nimbal::Layout::kMaxLayoutExtent, a.GetSize().x);
  // The oversized first child leaves no room, and an infinite flex must not push b below 0. Its
  // exact width is left open.
  EXPECT_LE(0, b.GetSize().x);
  group.RemoveAllCells();
}

}  // namespace
