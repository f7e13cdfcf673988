/*
 * Stores how one child wants to be placed and tells listeners when a value really changes. The
 * setters drop a repeated value before notifying, so a listener that lays out again is not woken
 * for nothing. Positions are clamped before they are compared, so two values beyond the same bound
 * count as equal.
 */
#include "Nimbal/Layout/LayoutOptions.h"

#include "Nimbal/Layout/LayoutMath.h"

namespace Nimbal {
namespace Layout {

// Width and height start negative, so the child keeps its own size until a fraction is set.
CLayoutOptions::CLayoutOptions()
    : m_hAlign(Core::Align::kHAlignCenter),
      m_vAlign(Core::Align::kVAlignCenter),
      m_hPosition(0),
      m_vPosition(0),
      m_hasHPosition(false),
      m_hasVPosition(false),
      m_width(-1.0f),
      m_height(-1.0f),
      m_flex(0.0f) {}

CLayoutOptions::CLayoutOptions(const CLayoutOptions& other)
    : ILayoutOptions(),
      m_hAlign(other.m_hAlign),
      m_vAlign(other.m_vAlign),
      m_hPosition(other.m_hPosition),
      m_vPosition(other.m_vPosition),
      m_hasHPosition(other.m_hasHPosition),
      m_hasVPosition(other.m_hasVPosition),
      m_width(other.m_width),
      m_height(other.m_height),
      m_flex(other.m_flex) {}

// Whether a position is in force cannot be read through the interface. For another implementation
// the numbers are copied but both flags stay false.
CLayoutOptions::CLayoutOptions(const ILayoutOptions& other) : CLayoutOptions() {
  if (const CLayoutOptions* known = dynamic_cast<const CLayoutOptions*>(&other)) {
    m_hasHPosition = known->m_hasHPosition;
    m_hasVPosition = known->m_hasVPosition;
  }
  m_hAlign = other.GetHAlign();
  m_vAlign = other.GetVAlign();
  m_hPosition = ClampPosition(other.GetHPosition());
  m_vPosition = ClampPosition(other.GetVPosition());
  m_width = other.GetWidth();
  m_height = other.GetHeight();
  m_flex = other.GetFlex();
}

void CLayoutOptions::SetVAlign(Core::Align::EVAlign align) {
  if (align == m_vAlign) return;
  m_vAlign = align;
  m_changeEvent.Notify();
}

void CLayoutOptions::SetHAlign(Core::Align::EHAlign align) {
  if (align == m_hAlign) return;
  m_hAlign = align;
  m_changeEvent.Notify();
}

void CLayoutOptions::SetHPosition(int position) {
  position = ClampPosition(position);
  // The flag is tested as well: setting 0 on fresh options changes no number but puts the position
  // in force, so it must still notify.
  if (position == m_hPosition && m_hasHPosition) return;
  m_hPosition = position;
  m_hasHPosition = true;
  m_changeEvent.Notify();
}

void CLayoutOptions::SetVPosition(int position) {
  position = ClampPosition(position);
  if (position == m_vPosition && m_hasVPosition) return;
  m_vPosition = position;
  m_hasVPosition = true;
  m_changeEvent.Notify();
}

void CLayoutOptions::SetFraction(float& field, float value) {
  // NaN compares neither less nor greater: it never gets in.
  if (!(value < field || value > field)) return;
  field = value;
  m_changeEvent.Notify();
}

void CLayoutOptions::SetWidth(float width) { SetFraction(m_width, width); }
void CLayoutOptions::SetHeight(float height) { SetFraction(m_height, height); }
void CLayoutOptions::SetFlex(float flex) { SetFraction(m_flex, flex); }

}  // namespace Layout
}  // namespace Nimbal
