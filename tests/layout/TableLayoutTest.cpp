#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "Nimbal/Layout/TableLayoutCell.h"
#include "layout/LayoutTestCells.h"

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::Layout::CLayoutOptions;
using Nimbal::Layout::CTableLayoutCell;
using Nimbal::Layout::ITableLayoutRow;
using NimbalTest::CProbeCell;
namespace Align = Nimbal::Core::Align;

namespace {

// A table with margins (2, 3) and spacings (4, 5); cells are top-left aligned
// unless a test says otherwise, and the table is laid out at (100, 50).
class TableLayoutTest : public ::testing::Test {
protected:
  void TearDown() override { table.RemoveAllCells(); }

  CProbeCell* Add(int w, int h, float width = -1.0f, float height = -1.0f) {
    cells.emplace_back(new CProbeCell(C2DPoint(w, h)));
    CLayoutOptions options;
    options.SetHAlign(Align::kHAlignLeft);
    options.SetVAlign(Align::kVAlignTop);
    options.SetWidth(width);
    options.SetHeight(height);
    EXPECT_NE(nullptr, table.AddCell(cells.back().get(), options, 0));
    return cells.back().get();
  }
  void Lay() {
    table.EnableLayout(true);
    table.Layout(C2DPoint(100, 50));
  }

  CTableLayoutCell table{0, 0, 2, 3, 4, 5};
  std::vector<std::unique_ptr<CProbeCell>> cells;
};

TEST_F(TableLayoutTest, RaggedRowsShareColumnsAndHiddenCellsShiftLeft) {
  table.AddRow(-1.0f, -1);
  CProbeCell* a = Add(10, 8);
  CProbeCell* b = Add(20, 6);
  CProbeCell* c = Add(5, 5);
  table.AddRow(-1.0f, -1);
  CProbeCell* d = Add(15, 4);
  CProbeCell* hidden = Add(99, 99);
  CProbeCell* e = Add(3, 9);
  hidden->SetVisible(false);
  Lay();
  EXPECT_EQ(3, table.GetColumnCount());
  // Columns 15, 20, 5; rows 8, 9.
  EXPECT_EQ(C2DPoint(2 + 15 + 4 + 20 + 4 + 5 + 2, 3 + 8 + 5 + 9 + 3), table.GetSize());
  EXPECT_EQ(C2DRectangle(102, 53, 10, 8), a->Rect());
  EXPECT_EQ(C2DRectangle(121, 53, 20, 6), b->Rect());
  EXPECT_EQ(C2DRectangle(145, 53, 5, 5), c->Rect());
  EXPECT_EQ(C2DRectangle(102, 66, 15, 4), d->Rect());
  EXPECT_EQ(C2DRectangle(0, 0, 99, 99), hidden->Rect());
  EXPECT_EQ(C2DRectangle(121, 66, 3, 9), e->Rect());  // moved into the hidden cell's column
}

TEST_F(TableLayoutTest, CellsAlignInTheirBoxes) {
  table.AddRow(-1.0f, 20);  // fixed: its cells' heights do not count
  CProbeCell* a = Add(10, 40);
  CProbeCell* b = Add(4, 4);
  table.AddRow(-1.0f, -1);
  Add(30, 2);
  Add(8, 2);
  CLayoutOptions centred;
  ASSERT_EQ(nullptr, table.AddCell(nullptr, centred, 0));
  Lay();
  EXPECT_EQ(3 + 20 + 5 + 2 + 3, table.GetSize().y);
  EXPECT_EQ(C2DRectangle(102, 53, 10, 40), a->Rect());
  // Change b's options through a fresh add: right and bottom in its 8 x 20 box.
  table.RemoveCell(b, false);
  table.SetCurrentRow(nullptr);
  EXPECT_EQ(nullptr, table.GetCurrentRow());
  EXPECT_EQ(nullptr, table.AddCell(b, centred, 0));  // no current row
  table.SetInsertionPoint(a);
  centred.SetHAlign(Align::kHAlignRight);
  centred.SetVAlign(Align::kVAlignBottom);
  table.AddCell(b, centred, 0);
  EXPECT_EQ(C2DRectangle(102 + 30 + 4 + 8 - 4, 53 + 20 - 4, 4, 4), b->Rect());
}

TEST_F(TableLayoutTest, RelativeRowsAndFractionWidthsUseTheInnerSize) {
  table.SetFitToContent(false);
  table.SetDeclaredSize(C2DPoint(200, 300));
  table.SetVMargin(10);
  table.AddRow(0.5f, -1);
  CProbeCell* half = Add(500, 7, 0.5f, -1.0f);
  CProbeCell* tall = Add(6, 1000, -1.0f, 0.5f);
  Add(30, 3);
  table.AddRow(-1.0f, -1);
  CProbeCell* below = Add(9, 9);
  Lay();
  // Row 0: (300 - 2 * 10) * 50 % = 140; tall takes half of it.
  EXPECT_EQ(C2DRectangle(102, 60, 98, 7), half->Rect());
  EXPECT_EQ(C2DPoint(6, 70), tall->GetSize());
  // The half-width cell does not widen its column: column 0 is 9 wide.
  EXPECT_EQ(102 + 9 + 4, tall->GetPosition().x);
  EXPECT_EQ(60 + 140 + 5, below->GetPosition().y);
}

TEST_F(TableLayoutTest, RemovingRowsRecountsColumnsAndAnEmptiedTableKeepsItsSize) {
  ITableLayoutRow* wide = table.AddRow(-1.0f, -1);
  Add(10, 10);
  Add(10, 10);
  Add(10, 10);
  table.AddRow(-1.0f, -1);
  Add(7, 7);
  Lay();
  EXPECT_EQ(3, table.GetColumnCount());
  wide->Remove();
  EXPECT_EQ(1, table.GetColumnCount());
  EXPECT_EQ(1, table.GetRowCount());
  EXPECT_EQ(C2DPoint(2 + 7 + 2, 3 + 7 + 3), table.GetSize());
  cells.erase(cells.begin(), cells.begin() + 3);  // the removed row's cells were not owned: free them
  table.RemoveRow(table.GetCurrentRow());
  EXPECT_EQ(0, table.GetRowCount());
  EXPECT_EQ(C2DPoint(11, 13), table.GetSize());
  // Cells come back: measured again.
  table.AddRow(-1.0f, -1);
  Add(1, 1);
  EXPECT_EQ(C2DPoint(5, 7), table.GetSize());
}

TEST_F(TableLayoutTest, AnEmptyTableMeasuresNothingAndPlaceWaitsForAMeasure) {
  Lay();
  EXPECT_EQ(C2DPoint(0, 0), table.GetSize());
  table.EnableLayout(false);
  table.AddRow(-1.0f, -1);
  CProbeCell* cell = Add(4, 4);
  cell->UpdateSize();
  // Not measured since the structure changed: Place stores its position only.
  table.Place(C2DPoint(9, 9));
  EXPECT_EQ(0, cell->places);
  EXPECT_EQ(C2DPoint(9, 9), table.GetPosition());
  table.EnableLayout(true);
  EXPECT_EQ(C2DPoint(11, 12), cell->GetPosition());
}

TEST_F(TableLayoutTest, OwnedCellsGoWithTheirRowAndSkinValuesAreBounded) {
  ITableLayoutRow* row = table.AddRow(std::numeric_limits<float>::quiet_NaN(), -40);
  auto* owned = new CProbeCell(C2DPoint(3, 3));
  CLayoutOptions options;
  table.AddCell(owned, options, 1);
  CProbeCell* kept = Add(2, 2);
  Lay();
  // A NaN fraction and a negative height make an automatic row.
  EXPECT_EQ(C2DPoint(2 + 3 + 4 + 2 + 2, 3 + 3 + 3), table.GetSize());
  row->Remove();  // deletes `owned` (ASan watches), leaves `kept` without parent
  EXPECT_FALSE(kept->HasParent());
}

}  // namespace
