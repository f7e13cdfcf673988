/*
 * Checks how cells in a tree pass changes upwards, and who owns or forgets whom. The fixture
 * builds a two-level tree of probes whose counters show which cells were measured or placed again,
 * so a test can tell a needed relayout from a wasted one. The tests without the fixture cover
 * single cells, the size event, and the links and lifetimes of cells that leave a group, move to
 * another or are deleted with it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/Layout/GroupLayoutCell.h"
#include "layout/LayoutTestCells.h"
#include "support/EventRecorder.h"

using Nimbal::Core::C2DPoint;
using Nimbal::Layout::CGroupLayoutCell;
using Nimbal::Layout::CLayoutOptions;
using NimbalTest::CProbeCell;
using NimbalTest::CProbeGroup;
namespace L = Nimbal::Layout;

namespace {

// root (row, fits) holds mid (column) and b; mid holds a.
class LayoutTreeTest : public ::testing::Test {
protected:
  // The tree is built while layout is disabled, so the tests start with nothing measured or placed
  // and enable the root themselves.
  void SetUp() override {
    CLayoutOptions options;
    mid.AddCell(&a, options, 0);
    root.AddCell(&mid, options, 0);
    root.AddCell(&b, options, 0);
  }
  void TearDown() override {
    root.RemoveAllCells();
  }
  // Called after the setup steps of a test, so that the counts cover only the action that follows.
  void ResetCounts() {
    root.places = mid.places = a.places = b.places = 0;
    a.updates = b.updates = 0;
  }

  CProbeGroup root{0, 0, 0, 0, 0, L::kLayoutHorizontal};
  CProbeGroup mid{0, 0, 0, 0, 0, L::kLayoutVertical};
  CProbeCell a{C2DPoint(10, 10)};
  CProbeCell b{C2DPoint(20, 30)};
};

TEST_F(LayoutTreeTest, NothingIsMeasuredUntilTheRootIsEnabled) {
  root.Invalidate();
  a.SetVisible(false);
  a.SetVisible(true);
  EXPECT_EQ(0, a.updates);
  EXPECT_EQ(0, root.places);
  EXPECT_TRUE(root.IsDirty());
  // Enabling the root reaches a through mid and does the postponed work. The row is 10 + 20 wide
  // and as high as its tallest child, 30.
  root.EnableLayout(true);
  EXPECT_TRUE(a.IsLayoutEnabled());
  EXPECT_EQ(C2DPoint(30, 30), root.GetSize());
  EXPECT_EQ(C2DPoint(10, 0), b.GetPosition());
  EXPECT_FALSE(root.IsDirty());
}

TEST_F(LayoutTreeTest, InvalidationClimbsOnlyWhileSizesChange) {
  root.EnableLayout(true);

  // Same size: a re-places itself, nobody above moves.
  ResetCounts();
  // The natural size is still 10 x 10, so the measure changes nothing and the climb ends at a.
  a.Invalidate();
  EXPECT_EQ(1, a.places);
  EXPECT_EQ(0, mid.places);
  EXPECT_EQ(0, root.places);

  // a grows within the row's height: mid changes, root changes, root re-places all.
  ResetCounts();
  a.natural = C2DPoint(15, 12);
  a.Invalidate();
  // Two levels change size, yet the root places its children once, not once per level.
  EXPECT_EQ(1, root.places);
  EXPECT_EQ(1, b.places);
  EXPECT_EQ(C2DPoint(35, 30), root.GetSize());
  EXPECT_EQ(C2DPoint(15, 0), b.GetPosition());

  // mid declares its size: a's growth stops at mid.
  mid.SetFitToContent(false);
  // Done before the counters are reset, since these setters cause a layout of their own.
  mid.SetDeclaredSize(C2DPoint(40, 30));
  ResetCounts();
  a.natural = C2DPoint(20, 20);
  // mid keeps its declared 40 x 30 whatever a does, so it places a again and the root is left
  // alone.
  a.Invalidate();
  EXPECT_EQ(1, mid.places);
  EXPECT_EQ(0, root.places);
  EXPECT_EQ(0, b.places);
}

TEST_F(LayoutTreeTest, VisibilityChangeReachesTheParentEvenAtTheSameSize) {
  root.EnableLayout(true);
  ResetCounts();
  // Hiding mid does not change its size, so a climb driven by size alone would stop there and
  // leave a gap before b.
  mid.SetVisible(false);
  EXPECT_EQ(1, root.places);
  EXPECT_EQ(C2DPoint(0, 0), b.GetPosition());
  // IsVisible is the cell's own flag; IsShown also needs its ancestors to be visible.
  EXPECT_TRUE(a.IsVisible());
  EXPECT_FALSE(a.IsShown());
  mid.SetVisible(true);
  EXPECT_TRUE(a.IsShown());
  EXPECT_EQ(C2DPoint(10, 0), b.GetPosition());
}

// The values passed here are those the root already has from its construction. The last setter is
// a real change and proves that the counter would have moved.
TEST_F(LayoutTreeTest, UnchangedSettersDoNotInvalidate) {
  root.EnableLayout(true);
  ResetCounts();
  root.SetFitWidth(true);
  root.SetFitHeight(true);
  root.SetFitToContent(true);
  root.SetHMargin(0);
  root.SetVMargin(0);
  root.SetInternalAlign(C2DPoint(0, 0));
  root.SetInternalHAlign(Nimbal::Core::Align::kHAlignLeft);
  root.SetSpacing(0);
  root.SetLayoutType(L::kLayoutHorizontal);
  root.SetDeclaredSize(C2DPoint(0, 0));
  EXPECT_EQ(0, root.places);
  root.SetSpacing(5);
  EXPECT_EQ(1, root.places);
  EXPECT_EQ(C2DPoint(15, 0), b.GetPosition());
}

TEST_F(LayoutTreeTest, FitFlagsChooseBetweenContentAndDeclaredSize) {
  root.SetDeclaredSize(C2DPoint(100, 7));
  root.EnableLayout(true);
  EXPECT_EQ(C2DPoint(30, 30), root.GetSize());
  // The flags work per axis: the height becomes the declared 7 while the width still follows the
  // content, 30.
  root.SetFitHeight(false);
  EXPECT_EQ(C2DPoint(30, 7), root.GetSize());
  root.SetFitWidth(false);
  EXPECT_EQ(C2DPoint(100, 7), root.GetSize());
  a.natural = C2DPoint(500, 500);
  a.Invalidate();
  EXPECT_EQ(C2DPoint(100, 7), root.GetSize());
}

TEST(LayoutCellTest, ParentlessCellReplacesItselfAtItsStoredPosition) {
  CProbeCell cell(C2DPoint(4, 4));
  cell.EnableLayout(true);
  cell.Layout(C2DPoint(7, 9));
  cell.places = 0;
  cell.natural = C2DPoint(8, 8);
  // With no parent to place it, the cell uses the position from its last Layout, even though its
  // size has changed.
  cell.Invalidate();
  EXPECT_EQ(1, cell.places);
  EXPECT_EQ(C2DPoint(7, 9), cell.GetPosition());
  cell.SetVisible(false);
  EXPECT_EQ(2, cell.places);
  cell.Detach();  // no parent: nothing
  EXPECT_FALSE(cell.HasParent());
}

// Of the three calls only the second changes the size: (0, 0) is the initial one, (-5, 3) is
// stored as (0, 3), and the third repeats that.
TEST(LayoutCellTest, SizeChangedEventFiresOnlyOnChangeAndNegativeSizesAreZero) {
  Nimbal::Layout::CLayoutCell cell;
  NimbalTest::CEventRecorder recorder;
  cell.GetSizeChangedEvent().Connect(recorder.Listener("size"));
  cell.SetSize(C2DPoint(0, 0));
  cell.SetSize(C2DPoint(-5, 3));
  cell.SetSize(C2DPoint(0, 3));
  EXPECT_EQ(C2DPoint(0, 3), cell.GetSize());
  EXPECT_EQ(1, recorder.Size());
}

// A cell that leaves a group, or outlives it, must not keep a link to it.
TEST(LayoutCellTest, LeavingCellsForgetTheirParent) {
  // Declared outside the block so that they outlive the group.
  CProbeCell removed(C2DPoint(1, 1)), emptied(C2DPoint(1, 1)), orphan(C2DPoint(1, 1)), detached(C2DPoint(1, 1));
  CLayoutOptions options;
  {
    CGroupLayoutCell group(0, 0, 0, 0, 0, L::kLayoutHorizontal);
    group.AddCell(&removed, options, 0);
    group.AddCell(&detached, options, 0);
    EXPECT_TRUE(removed.HasParent());
    group.RemoveCell(&removed, true);  // not owned: destroy does not apply
    EXPECT_FALSE(removed.HasParent());
    detached.Detach();
    EXPECT_FALSE(detached.HasParent());
    group.AddCell(&emptied, options, 0);
    group.RemoveAllCells();
    EXPECT_FALSE(emptied.HasParent());
    // Left in the group on purpose: here the group's destructor has to clear the link.
    group.AddCell(&orphan, options, 0);
    group.EnableLayout(true);
  }
  // The group is gone: these must not reach it.
  EXPECT_FALSE(orphan.HasParent());
  EXPECT_TRUE(orphan.IsShown());
  orphan.Detach();
  // A visibility change is passed to the parent, so a stale link would be followed here.
  orphan.SetVisible(false);
}

TEST(LayoutCellTest, CellMovedToAnotherGroupKeepsItsNewParent) {
  CProbeCell cell(C2DPoint(1, 1));
  CLayoutOptions options;
  CGroupLayoutCell second(0, 0, 0, 0, 0, L::kLayoutHorizontal);
  {
    CGroupLayoutCell first(0, 0, 0, 0, 0, L::kLayoutHorizontal);
    first.AddCell(&cell, options, 0);
    // Added without leaving the first group. When that group dies it must not clear a link that by
    // now points to the second.
    second.AddCell(&cell, options, 0);
  }
  EXPECT_EQ(&second, cell.GetParent());
  second.RemoveAllCells();
}

TEST(LayoutCellTest, OwnedChildrenAreDeletedWithTheirGroupWholeSubtrees) {
  int alive = 0;
  struct CCounted : CProbeCell {
    explicit CCounted(int& count) : CProbeCell(C2DPoint(1, 1)), counter(count) { ++counter; }
    ~CCounted() override { --counter; }
    // A reference to the test's counter, which is declared before the block and so outlives all
    // the cells.
    int& counter;
  };
  CLayoutOptions options;
  {
    CGroupLayoutCell root(0, 0, 0, 0, 0, L::kLayoutHorizontal);
    auto* inner = new CGroupLayoutCell(0, 0, 0, 0, 0, L::kLayoutVertical);
    // The last argument 1 hands the cell to the group. inner is not counted itself, so the count
    // reaches 0 only if its deletion takes its child along.
    inner->AddCell(new CCounted(alive), options, 1);
    root.AddCell(inner, options, 1);
    root.AddCell(new CCounted(alive), options, 1);
    CCounted kept(alive);
    root.AddCell(&kept, options, 0);
    EXPECT_EQ(3, alive);
    // kept is on the stack and not owned, so the destroy flag must be ignored. It also has to
    // leave here, as it is destroyed before root.
    root.RemoveCell(&kept, true);
    EXPECT_EQ(3, alive);
    root.EnableLayout(true);
  }
  EXPECT_EQ(0, alive);
}

}  // namespace
