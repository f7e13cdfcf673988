/*
 * Keeps the state common to cells and decides how far a change travels up the tree. While layout
 * is off, a change leaves the cell dirty and nothing more; once it is on, Invalidate measures the
 * cell at once, then either places it where it stands or passes the work to the parent.
 */
#include "Nimbal/Layout/LayoutCell.h"

#include "Nimbal/Layout/LayoutMath.h"

namespace Nimbal {
namespace Layout {

CLayoutCell::CLayoutCell()
    : m_parent(nullptr), m_layoutEnabled(false), m_visible(true), m_visibilityChanged(false) {
  // Starting dirty makes the first EnableLayout (true) measure the cell.
  m_dirty.SetDirty();
}

CLayoutCell::~CLayoutCell() {}

void CLayoutCell::SetSize(const Core::C2DPoint& requested) {
  const Core::C2DPoint size = ClampSize(requested);
  if (size == m_size) return;
  m_size = size;
  m_dirty.SetDirty();
  m_sizeChangedEvent.Notify();
}

void CLayoutCell::Layout(const Core::C2DPoint& position) {
  UpdateSize();
  Place(position);
}

void CLayoutCell::Relayout() { Layout(m_position); }

void CLayoutCell::UpdateSize() { m_dirty.ResetDirty(); }

void CLayoutCell::Place(const Core::C2DPoint& position) { m_position = position; }

void CLayoutCell::Detach() {
  IGroupLayoutCell* parent = m_parent;
  if (parent == nullptr) return;
  parent->RemoveCell(this, false);
  m_parent = nullptr;
}

void CLayoutCell::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  m_visibilityChanged = true;
  Invalidate();
}

bool CLayoutCell::IsShown() const {
  if (!m_visible) return false;
  return m_parent == nullptr || m_parent->IsShown();
}

void CLayoutCell::EnableLayout(bool enable) {
  m_layoutEnabled = enable;
  if (enable && m_dirty.IsDirty()) Invalidate();
}

void CLayoutCell::Invalidate() {
  m_dirty.SetDirty();
  if (!m_layoutEnabled) return;
  const Core::C2DPoint before = GetSize();
  UpdateSize();
  // A visibility flip goes to the parent even at equal size, because siblings may have to close up
  // or make room.
  if (m_visibilityChanged && m_parent != nullptr) {
    m_parent->Invalidate();
  } else if (GetSize() == before || m_parent == nullptr) {
    Place(m_position);
  } else {
    m_parent->Invalidate();
  }
  m_visibilityChanged = false;
}

}  // namespace Layout
}  // namespace Nimbal
