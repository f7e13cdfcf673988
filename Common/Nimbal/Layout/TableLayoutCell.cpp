/*
 * Arranges children in rows whose columns share one width across the table. UpdateContentSize
 * measures the cells into m_columnWidths and m_rowHeights; Place then resolves relative sizes
 * against the table's final size, sums the content again if something changed, and walks the rows
 * to position the cells. Additions go through a cursor made of m_rowInsertion and m_cellInsertion,
 * so a row has to be current before AddCell can work. Edits to the structure keep the row and
 * column counts in step and call Invalidate.
 */
#include "Nimbal/Layout/TableLayoutCell.h"

#include <algorithm>
#include <iterator>

#include "Nimbal/Layout/LayoutMath.h"

namespace Nimbal {
namespace Layout {

namespace {

using Core::C2DPoint;

// A cell of extent `size` in a box of `box` pixels starting at `origin`.
int AlignInBox(int align, int origin, int box, int size) {
  // Centring 40 pixels in a box of 100 that starts at 10 gives 10 + 30 = 40; end alignment gives
  // 70.
  switch (align) {
    case 0:
      return origin;
    case 1:
      return origin + (box - size) / 2;
    case 2:
      return origin + box - size;
    default:
      return 0;
  }
}

}  // namespace

// A height of 0 or more is fixed and takes precedence over the relative height. With both negative
// the row is automatic, as tall as its tallest cell that has no relative height.
CTableLayoutCell::CRow::CRow(CTableLayoutCell& table, float relativeHeight, int height)
    // NaN compares with nothing: such a row has no relative height.
    : m_relativeHeight(relativeHeight >= 0.0f ? relativeHeight : -1.0f),
      m_height(height < 0 ? -1 : ClampExtent(height)),
      m_cellCount(0),
      m_table(&table) {}

// Calls back into the table, so rows must be destroyed while the table is still whole.
CTableLayoutCell::CRow::~CRow() {
  for (SChildEntry& entry : m_cells) m_table->Release(entry, true);
}

// Destroys this row; it must not be used afterwards.
void CTableLayoutCell::CRow::Remove() { m_table->RemoveRow(this); }

CTableLayoutCell::CTableLayoutCell(int declaredWidth, int declaredHeight, int hMargin, int vMargin, int hSpacing,
                                   int vSpacing)
    : CBaseGroupLayoutCell(hMargin, vMargin),
      m_hSpacing(ClampPosition(hSpacing)),
      m_vSpacing(ClampPosition(vSpacing)),
      m_columnCount(0),
      m_rowCount(0) {
  // m_cellInsertion has no meaning until a row is current, so CurrentRow is checked before it is
  // used.
  m_rowInsertion = m_rows.end();
  CBaseGroupLayoutCell::SetDeclaredSize(C2DPoint(declaredWidth, declaredHeight));
}

CTableLayoutCell::~CTableLayoutCell() {
  // With layout off, the Invalidate in RemoveAllCells does not start a layout pass from a table
  // that is being destroyed.
  EnableLayout(false);
  RemoveAllCells();
}

// The cursor stands behind the current row: with rows A and B and the cursor on B, A is current.
// At the front no row is.
CTableLayoutCell::CRow* CTableLayoutCell::CurrentRow() const {
  if (m_rowInsertion == m_rows.begin()) return nullptr;
  return std::prev(Rows::const_iterator(m_rowInsertion))->get();
}

ITableLayoutRow* CTableLayoutCell::GetCurrentRow() const { return CurrentRow(); }

void CTableLayoutCell::RecountColumns() {
  m_columnCount = 0;
  for (const std::unique_ptr<CRow>& row : m_rows) m_columnCount = std::max(m_columnCount, row->m_cellCount);
}

void CTableLayoutCell::ResetInsertionToLastRow() {
  m_rowInsertion = m_rows.end();
  if (!m_rows.empty()) m_cellInsertion = m_rows.back()->m_cells.end();
}

ITableLayoutRow* CTableLayoutCell::AddRow(float relativeHeight, int height) {
  // The new row goes in before the cursor, which does not move, so the new row becomes the current
  // one and later rows follow it in order.
  const Rows::iterator added = m_rows.emplace(m_rowInsertion, new CRow(*this, relativeHeight, height));
  m_cellInsertion = (*added)->m_cells.end();
  ++m_rowCount;
  Invalidate();
  return added->get();
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row) {
  const Rows::iterator found = std::find_if(m_rows.begin(), m_rows.end(), [row](const std::unique_ptr<CRow>& r) {
    return static_cast<ITableLayoutRow*>(r.get()) == row;
  });
  if (found != m_rows.end()) {
    // The row leaves the list before its cells are released, so the list and the counts already
    // agree when the destructor runs.
    std::unique_ptr<CRow> removed = std::move(*found);
    m_rows.erase(found);
    --m_rowCount;
    // Only a row as long as the longest can lower the column count.
    if (removed->m_cellCount >= m_columnCount) RecountColumns();
    removed.reset();
    Invalidate();
  }
  ResetInsertionToLastRow();
}

void CTableLayoutCell::SetCurrentRow(ITableLayoutRow* row) {
  // Returning early keeps an insertion point in the middle of the row.
  if (row == GetCurrentRow()) return;
  Rows::iterator found = m_rows.end();
  if (row != nullptr) {
    found = std::find_if(m_rows.begin(), m_rows.end(), [row](const std::unique_ptr<CRow>& r) {
      return static_cast<ITableLayoutRow*>(r.get()) == row;
    });
  }
  // Null or an unknown row moves the cursor to the front: AddCell then refuses cells until a row
  // is added or chosen.
  if (found == m_rows.end()) {
    m_rowInsertion = m_rows.begin();
    return;
  }
  m_rowInsertion = std::next(found);
  m_cellInsertion = (*found)->m_cells.end();
}

ILayoutOptions* CTableLayoutCell::AddCell(ILayoutCell* cell, const ILayoutOptions& options, int ownership) {
  CRow* row = CurrentRow();
  if (cell == nullptr || row == nullptr) return nullptr;
  // List nodes do not move, so the returned options pointer survives later insertions.
  const auto added = row->m_cells.emplace(m_cellInsertion, cell, options, ownership);
  Adopt(*added);
  ++row->m_cellCount;
  m_columnCount = std::max(m_columnCount, row->m_cellCount);
  Invalidate();
  return &added->options;
}

void CTableLayoutCell::RemoveCell(ILayoutCell* cell, bool destroy) {
  if (cell == nullptr) return;
  for (const std::unique_ptr<CRow>& row : m_rows) {
    const auto found = std::find_if(row->m_cells.begin(), row->m_cells.end(),
                                    [cell](const SChildEntry& entry) { return entry.cell == cell; });
    if (found == row->m_cells.end()) continue;
    Release(*found, destroy);
    row->m_cells.erase(found);
    // Compared before the decrement. With rows of 3 and 2 cells, a removal from the first recounts
    // to 2, while one from the second leaves 3.
    const bool hadMost = row->m_cellCount >= m_columnCount;
    --row->m_cellCount;
    if (hadMost) RecountColumns();
    // The cell insertion point may have been the erased node, so it is reset to the row's end.
    if (row.get() == CurrentRow()) m_cellInsertion = row->m_cells.end();
    Invalidate();
    return;
  }
}

// A cell in another row also makes that row current. An unknown cell sends the cursor to the end
// of the last row.
void CTableLayoutCell::SetInsertionPoint(ILayoutCell* after) {
  if (after == GetInsertionPoint()) return;
  if (after == nullptr) {
    if (CRow* row = CurrentRow()) m_cellInsertion = row->m_cells.begin();
    return;
  }
  for (Rows::iterator row = m_rows.begin(); row != m_rows.end(); ++row) {
    std::list<SChildEntry>& cells = (*row)->m_cells;
    const auto found =
        std::find_if(cells.begin(), cells.end(), [after](const SChildEntry& entry) { return entry.cell == after; });
    if (found == cells.end()) continue;
    m_rowInsertion = std::next(row);
    m_cellInsertion = std::next(found);
    return;
  }
  ResetInsertionToLastRow();
}

ILayoutCell* CTableLayoutCell::GetInsertionPoint() const {
  const CRow* row = CurrentRow();
  if (row == nullptr || m_cellInsertion == row->m_cells.begin()) return nullptr;
  return std::prev(std::list<SChildEntry>::const_iterator(m_cellInsertion))->cell;
}

void CTableLayoutCell::RemoveAllCells() {
  m_rows.clear();
  m_columnCount = 0;
  m_rowCount = 0;
  // Emptied together with the counts, so that the check in Place still matches.
  m_columnWidths.Resize(0);
  m_rowHeights.Resize(0);
  m_rowInsertion = m_rows.end();
  Invalidate();
}

void CTableLayoutCell::EnableLayout(bool enable) {
  CBaseGroupLayoutCell::EnableLayout(enable);
  for (const std::unique_ptr<CRow>& row : m_rows) {
    for (SChildEntry& entry : row->m_cells) {
      if (entry.cell != nullptr) entry.cell->EnableLayout(enable);
    }
  }
}

// Runs in two modes. With updateChildren, children are measured and relative rows count as 0,
// since their height depends on the table's final size. Without it, Place has already resolved
// those rows and their heights are added. Take rows fixed at 30, automatic at 20 and relative 0.5,
// spacing 5 and margin 10: the first mode gives 10 + 20 + 30 + 20 = 80. In a table 220 high the
// relative row becomes 100 and the second gives 180.
void CTableLayoutCell::UpdateContentSize(bool updateChildren) {
  const int columns = m_columnCount;
  const int rows = m_rowCount;
  // A table whose cells have all gone keeps its last content size.
  if (columns == 0) return;
  m_columnWidths.Resize(columns);
  m_rowHeights.Resize(rows);
  for (int c = 0; c < columns; ++c) m_columnWidths[c] = 0;
  int i = 0;
  for (const std::unique_ptr<CRow>& row : m_rows) {
    const bool automatic = row->m_height < 0 && row->m_relativeHeight < 0.0f;
    if (automatic) m_rowHeights[i] = 0;
    int c = 0;
    for (SChildEntry& entry : row->m_cells) {
      // A hidden cell does not advance c, so the next one takes its column. Place has to skip in
      // the same way or cells would miss their columns.
      if (entry.cell == nullptr || !entry.cell->IsVisible() || c >= columns) continue;
      if (updateChildren) entry.cell->UpdateSize();
      const C2DPoint size = entry.cell->GetSize();
      // A relative extent counts as 0; otherwise the size resolved in an earlier pass would feed
      // back into the measurement.
      const int w = entry.options.GetWidth() >= 0.0f ? 0 : size.x;
      const int h = entry.options.GetHeight() >= 0.0f ? 0 : size.y;
      m_columnWidths[c] = std::max(m_columnWidths[c], w);
      if (automatic) m_rowHeights[i] = std::max(m_rowHeights[i], h);
      ++c;
    }
    if (row->m_height >= 0) {
      m_rowHeights[i] = row->m_height;
    } else if (row->m_relativeHeight >= 0.0f && updateChildren) {
      m_rowHeights[i] = 0;
    }
    ++i;
  }
  int cw = (columns - 1) * m_hSpacing + 2 * GetHMargin();
  for (int c = 0; c < columns; ++c) cw += m_columnWidths[c];
  int ch = (rows - 1) * m_vSpacing + 2 * GetVMargin();
  i = 0;
  for (const std::unique_ptr<CRow>& row : m_rows) {
    if (row->m_height >= 0) {
      ch += row->m_height;
    } else if (updateChildren) {
      if (row->m_relativeHeight < 0.0f) ch += m_rowHeights[i];
    } else if (row->m_relativeHeight != 0.0f) {
      ch += m_rowHeights[i];
    }
    ++i;
  }
  SetContentSize(C2DPoint(cw, ch));
}

void CTableLayoutCell::Place(const C2DPoint& p) {
  SetPosition(p);
  // Not measured since the structure changed: nothing to place by.
  if (m_columnWidths.GetCount() != m_columnCount || m_rowHeights.GetCount() != m_rowCount) return;
  const C2DPoint size = GetSize();
  const float innerW = static_cast<float>(size.x - 2 * GetHMargin());
  const float innerH = static_cast<float>(size.y - 2 * GetVMargin());
  bool changed = false;
  int i = 0;
  for (const std::unique_ptr<CRow>& row : m_rows) {
    if (row->m_height < 0 && row->m_relativeHeight >= 0.0f) {
      const int height = TruncateToInt(innerH * row->m_relativeHeight);
      changed = changed || height != m_rowHeights[i];
      m_rowHeights[i] = height;
    }
    for (SChildEntry& entry : row->m_cells) {
      if (entry.cell == nullptr || !entry.cell->IsVisible()) continue;
      const C2DPoint old = entry.cell->GetSize();
      C2DPoint wanted = old;
      // Width is a fraction of the table's inner width, height of the row's. With 200 inner
      // pixels, a row of 0.5 is 100 high and a cell of 0.5 in it 50.
      if (entry.options.GetWidth() >= 0.0f) wanted.x = TruncateToInt(innerW * entry.options.GetWidth());
      if (entry.options.GetHeight() >= 0.0f) {
        wanted.y = TruncateToInt(static_cast<float>(m_rowHeights[i]) * entry.options.GetHeight());
      }
      if (wanted != old) {
        entry.cell->SetSize(wanted);
        changed = true;
      }
    }
    ++i;
  }
  // Passing true here would set the relative rows just resolved back to 0.
  if (changed) UpdateContentSize(false);

  const C2DPoint content = GetContentSize();
  // Both size and content include the margins, so the margin is added once. For size 200, content
  // 120 and margin 10, centred rows start at 10 + 40 = 50.
  int y = p.y + GetVMargin() + AlignBlockOffset(GetInternalVAlign(), size.y, content.y);
  const int x0 = p.x + GetHMargin() + AlignBlockOffset(GetInternalHAlign(), size.x, content.x);
  i = 0;
  for (const std::unique_ptr<CRow>& row : m_rows) {
    int x = x0;
    int c = 0;
    const int rowHeight = m_rowHeights[i];
    for (SChildEntry& entry : row->m_cells) {
      if (entry.cell == nullptr) continue;
      if (!entry.cell->IsVisible() || c >= m_columnCount) {
        // Hidden cells are placed too, because it is in Place that a light widget's cell hides its
        // widget.
        entry.cell->Place(C2DPoint(0, 0));
        continue;
      }
      const C2DPoint cellSize = entry.cell->GetSize();
      const int boxWidth = m_columnWidths[c];
      entry.cell->Place(C2DPoint(AlignInBox(entry.options.GetHAlign(), x, boxWidth, cellSize.x),
                                 AlignInBox(entry.options.GetVAlign(), y, rowHeight, cellSize.y)));
      // Advances by the column's width rather than the cell's, which keeps columns lined up
      // between rows.
      x += boxWidth + m_hSpacing;
      ++c;
    }
    y += rowHeight + m_vSpacing;
    ++i;
  }
}

}  // namespace Layout
}  // namespace Nimbal
