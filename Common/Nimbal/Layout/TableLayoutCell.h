#pragma once
// A group cell of rows and columns: the n-th visible cell of every row lies in
// column n, a column is as wide as its widest cell, and a row as high as its
// highest cell unless the row has a fixed height or a fraction of the table's
// inner height. GUI thread only ([main]).

#include <list>
#include <memory>

#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Layout/BaseGroupLayoutCell.h"

namespace Nimbal {
namespace Layout {

class ITableLayoutRow {
public:
  // Asks the row's table to remove (and delete) the row.
  virtual void Remove() = 0;
  virtual ~ITableLayoutRow() {}
};

class CTableLayoutCell : public CBaseGroupLayoutCell {
public:
  class CRow;

  CTableLayoutCell(int declaredWidth, int declaredHeight, int hMargin, int vMargin, int hSpacing, int vSpacing);
  ~CTableLayoutCell() override;

  void UpdateContentSize(bool updateChildren) override;
  virtual void RemoveRow(ITableLayoutRow* row);
  // Null: the next AddRow inserts a first row.
  virtual void SetCurrentRow(ITableLayoutRow* row);
  virtual ITableLayoutRow* GetCurrentRow() const;
  // Adds to the current row; null when there is none.
  ILayoutOptions* AddCell(ILayoutCell* cell, const ILayoutOptions& options, int ownership) override;
  void RemoveCell(ILayoutCell* cell, bool destroy) override;
  void SetInsertionPoint(ILayoutCell* after) override;
  ILayoutCell* GetInsertionPoint() const override;
  // Deletes every row; the content size stays until a cell comes again.
  void RemoveAllCells() override;
  void Place(const Core::C2DPoint& position) override;
  // The table first, then every cell.
  void EnableLayout(bool enable) override;

  // relativeHeight: fraction of the inner height, negative (or NaN) = none;
  // height: pixels, negative = automatic. The new row becomes the current one.
  ITableLayoutRow* AddRow(float relativeHeight, int height);

  int GetColumnCount() const { return m_columnCount; }
  int GetRowCount() const { return m_rowCount; }

private:
  typedef std::list<std::unique_ptr<CRow>> Rows;
  typedef Core::TDynamicVector<int, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> Extents;

  CRow* CurrentRow() const;
  void RecountColumns();
  void ResetInsertionToLastRow();

  int m_hSpacing;
  int m_vSpacing;
  int m_columnCount;
  int m_rowCount;
  Extents m_columnWidths;
  Extents m_rowHeights;
  Rows m_rows;
  Rows::iterator m_rowInsertion;
  // Into the current row's cells; meaningless while there is no current row.
  std::list<SChildEntry>::iterator m_cellInsertion;
};

class CTableLayoutCell::CRow : public virtual ITableLayoutRow {
public:
  CRow(CTableLayoutCell& table, float relativeHeight, int height);
  CRow(const CRow&) = delete;
  CRow& operator=(const CRow&) = delete;
  // Stops the table listening to the cells' options and deletes the owned cells.
  ~CRow() override;
  void Remove() override;

private:
  friend class CTableLayoutCell;
  std::list<SChildEntry> m_cells;
  float m_relativeHeight;
  int m_height;
  int m_cellCount;
  CTableLayoutCell* m_table;
};

}  // namespace Layout
}  // namespace Nimbal
