/*
 * Holds the settings that group cells share and turns measured content into a group's size.
 * Setters store a value and call Invalidate only when it really changes; UpdateSize later does the
 * measuring through the concrete group's UpdateContentSize. Adopt and Release tie a child entry to
 * the group and undo it, and must be paired, since an adopted entry reports option changes back to
 * this group.
 */
#include "Nimbal/Layout/BaseGroupLayoutCell.h"

#include "Nimbal/Layout/LayoutMath.h"
#include "Nimbal/Layout/LayoutOptions.h"

namespace Nimbal {
namespace Layout {

CBaseGroupLayoutCell::CBaseGroupLayoutCell(int hMargin, int vMargin)
    : m_optionsChanged(this, &CBaseGroupLayoutCell::OnOptionsChanged),
      m_hMargin(ClampExtent(hMargin)),
      m_vMargin(ClampExtent(vMargin)),
      m_internalHAlign(Core::Align::kHAlignLeft),
      m_internalVAlign(Core::Align::kVAlignTop),
      m_fitWidth(true),
      m_fitHeight(true) {}

CBaseGroupLayoutCell::~CBaseGroupLayoutCell() {}

void CBaseGroupLayoutCell::UpdateSize() {
  if (!IsDirty()) return;
  UpdateContentSize(true);
  // Each axis chooses on its own: content 120x40 with a declared size of 200x10 and only the
  // height fitted gives 200x40.
  Core::C2DPoint size = m_contentSize;
  if (!m_fitWidth) size.x = m_declaredSize.x;
  if (!m_fitHeight) size.y = m_declaredSize.y;
  SetSize(size);
  ClearDirty();
}

void CBaseGroupLayoutCell::SetInternalAlign(const Core::C2DPoint& align) {
  // The point carries the horizontal alignment in x and the vertical one in y; setting both here
  // invalidates once.
  const Core::Align::EHAlign h = static_cast<Core::Align::EHAlign>(align.x);
  const Core::Align::EVAlign v = static_cast<Core::Align::EVAlign>(align.y);
  if (h == m_internalHAlign && v == m_internalVAlign) return;
  m_internalHAlign = h;
  m_internalVAlign = v;
  Invalidate();
}

void CBaseGroupLayoutCell::SetInternalHAlign(Core::Align::EHAlign align) {
  if (align == m_internalHAlign) return;
  m_internalHAlign = align;
  Invalidate();
}

void CBaseGroupLayoutCell::SetInternalVAlign(Core::Align::EVAlign align) {
  if (align == m_internalVAlign) return;
  m_internalVAlign = align;
  Invalidate();
}

void CBaseGroupLayoutCell::SetFitWidth(bool fit) {
  if (fit == m_fitWidth) return;
  m_fitWidth = fit;
  Invalidate();
}

void CBaseGroupLayoutCell::SetFitHeight(bool fit) {
  if (fit == m_fitHeight) return;
  m_fitHeight = fit;
  Invalidate();
}

void CBaseGroupLayoutCell::SetFitToContent(bool fit) {
  if (fit == m_fitWidth && fit == m_fitHeight) return;
  m_fitWidth = fit;
  m_fitHeight = fit;
  Invalidate();
}

void CBaseGroupLayoutCell::SetDeclaredSize(const Core::C2DPoint& requested) {
  // Clamped before the comparison, so that asking for -5 when 0 is stored counts as no change.
  const Core::C2DPoint size = ClampSize(requested);
  if (size == m_declaredSize) return;
  m_declaredSize = size;
  Invalidate();
}

void CBaseGroupLayoutCell::SetHMargin(int margin) {
  margin = ClampExtent(margin);
  if (margin == m_hMargin) return;
  m_hMargin = margin;
  Invalidate();
}

void CBaseGroupLayoutCell::SetVMargin(int margin) {
  margin = ClampExtent(margin);
  if (margin == m_vMargin) return;
  m_vMargin = margin;
  Invalidate();
}

void CBaseGroupLayoutCell::Adopt(SChildEntry& entry) {
  entry.cell->SetParent(this);
  entry.options.GetChangeEvent().Connect(m_optionsChanged);
}

void CBaseGroupLayoutCell::Release(SChildEntry& entry, bool destroy) {
  entry.options.GetChangeEvent().Disconnect(&m_optionsChanged);
  ILayoutCell* cell = entry.cell;
  // The entry loses its cell before the cell is deleted or unlinked, so a second Release of the
  // same entry does nothing more to it.
  entry.cell = nullptr;
  if (cell == nullptr) return;
  // Only ownership 1 lets the group delete the cell; with destroy false even an owned cell is
  // merely detached and left to the caller.
  if (entry.ownership == 1 && destroy) {
    delete cell;
    return;
  }
  // A cell that has moved to another group in the meantime keeps that link.
  const CLayoutCell* known = dynamic_cast<const CLayoutCell*>(cell);
  if (known == nullptr || known->GetParent() == this) cell->SetParent(nullptr);
}

}  // namespace Layout
}  // namespace Nimbal
