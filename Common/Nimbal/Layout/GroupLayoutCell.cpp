/*
 * Arranges child cells in a row, a column or a stack. Layout runs in two passes: the inherited
 * UpdateSize measures children first through UpdateContentSize, then Place works from the top
 * down, fixing relative sizes, sharing free space and giving each child its position. Place relies
 * on the group's size and content size being current. The entry list sets the order of the
 * children, and an insertion iterator marks where the next one goes.
 */
#include "Nimbal/Layout/GroupLayoutCell.h"

#include <algorithm>
#include <iterator>

#include "Nimbal/Layout/LayoutMath.h"

namespace Nimbal {
namespace Layout {

namespace {

using Core::C2DPoint;

// A float that compares unequal to 0 (NaN does not).
bool IsNonZero(float value) { return value < 0.0f || value > 0.0f; }

// Where a child of extent `size` sits across the axis of `extent` pixels.
int AlignAcross(int align, int origin, int extent, int size, int margin) {
  switch (align) {
    case 0:
      return origin + margin;
    case 1:
      return origin + (extent - size) / 2;
    case 2:
      return origin + extent - size - margin;
    default:
      return 0;
  }
}

}  // namespace

CGroupLayoutCell::CGroupLayoutCell(int declaredWidth, int declaredHeight, int hMargin, int vMargin, int spacing,
                                   ELayoutType type)
    : CGroupLayoutCell(C2DPoint(declaredWidth, declaredHeight), hMargin, vMargin, spacing, type) {}

CGroupLayoutCell::CGroupLayoutCell(const C2DPoint& declaredSize, int hMargin, int vMargin, int spacing,
                                   ELayoutType type)
    : CBaseGroupLayoutCell(hMargin, vMargin), m_spacing(ClampPosition(spacing)), m_type(type) {
  m_insertion = m_entries.end();
  CBaseGroupLayoutCell::SetDeclaredSize(declaredSize);
}

CGroupLayoutCell::~CGroupLayoutCell() {
  // Releasing must happen while the group still exists, because it disconnects the group's own
  // command from each entry's options.
  for (SChildEntry& entry : m_entries) Release(entry, true);
  m_entries.clear();
}

// Returns the group's own copy of the options, not the argument: changes made through it
// invalidate the layout. The pointer is good only while the entry stays in the group.
ILayoutOptions* CGroupLayoutCell::AddCell(ILayoutCell* cell, const ILayoutOptions& options, int ownership) {
  if (cell == nullptr) return nullptr;
  // The new entry goes before m_insertion, which is then used again without being refreshed, so
  // successive cells keep their order. Entries must therefore keep iterators valid across
  // insertions, as a linked list does.
  const Entries::iterator added = m_entries.emplace(m_insertion, cell, options, ownership);
  Adopt(*added);
  Invalidate();
  return &added->options;
}

void CGroupLayoutCell::RemoveCell(ILayoutCell* cell, bool destroy) {
  Entries::iterator found = m_entries.end();
  if (cell != nullptr) {
    found = std::find_if(m_entries.begin(), m_entries.end(),
                         [cell](const SChildEntry& entry) { return entry.cell == cell; });
  }
  const bool removed = found != m_entries.end();
  if (removed) {
    // Release needs the entry's options to disconnect, so it comes before the erase.
    Release(*found, destroy);
    m_entries.erase(found);
  }
  // The erased entry may be the one m_insertion refers to, so the iterator is reset. This happens
  // even when the cell was not found, and later cells are then appended.
  m_insertion = m_entries.end();
  if (removed) Invalidate();
}

// Null means the front, and a cell that is not in the group means the end. With A, B, C and
// `after` = A, adding X gives A, X, B, C, and X becomes the new insertion point.
void CGroupLayoutCell::SetInsertionPoint(ILayoutCell* after) {
  if (after == GetInsertionPoint()) return;
  if (after == nullptr) {
    m_insertion = m_entries.begin();
    return;
  }
  m_insertion = std::find_if(m_entries.begin(), m_entries.end(),
                             [after](const SChildEntry& entry) { return entry.cell == after; });
  if (m_insertion != m_entries.end()) ++m_insertion;
}

ILayoutCell* CGroupLayoutCell::GetInsertionPoint() const {
  if (m_insertion == m_entries.begin()) return nullptr;
  return std::prev(Entries::const_iterator(m_insertion))->cell;
}

void CGroupLayoutCell::RemoveAllCells() {
  for (SChildEntry& entry : m_entries) {
    // Children are emptied before they are released, borrowed ones too, although only owned ones
    // are deleted.
    if (entry.cell != nullptr) entry.cell->RemoveAllCells();
    Release(entry, true);
  }
  m_entries.clear();
  m_insertion = m_entries.end();
  Invalidate();
}

void CGroupLayoutCell::EnableLayout(bool enable) {
  for (SChildEntry& entry : m_entries) {
    if (entry.cell != nullptr) entry.cell->EnableLayout(enable);
  }
  CBaseGroupLayoutCell::EnableLayout(enable);
}

void CGroupLayoutCell::SetSpacing(int spacing) {
  spacing = ClampPosition(spacing);
  if (spacing == m_spacing) return;
  m_spacing = spacing;
  Invalidate();
}

void CGroupLayoutCell::SetLayoutType(ELayoutType type) {
  if (type == m_type) return;
  m_type = type;
  Invalidate();
}

// With updateChildren false the children's current sizes are used as they stand, which lets Place
// measure again after resizing them. An unknown layout type yields just the margins.
void CGroupLayoutCell::UpdateContentSize(bool updateChildren) {
  const int hm = GetHMargin();
  const int vm = GetVMargin();
  const int s = m_spacing;
  int cw = 0;
  int ch = 0;
  if (m_type == kLayoutHorizontal) {
    cw = hm;
  } else if (m_type == kLayoutVertical) {
    ch = vm;
  } else if (m_type != kLayoutStack) {
    SetContentSize(C2DPoint(hm, vm));
    return;
  }
  bool any = false;
  for (SChildEntry& entry : m_entries) {
    if (entry.cell == nullptr || !entry.cell->IsVisible()) continue;
    if (updateChildren) entry.cell->UpdateSize();
    const C2DPoint size = entry.cell->GetSize();
    const CLayoutOptions& o = entry.options;
    // A relative extent (0 or more) counts as 0, because it is derived from the group's size and
    // must not feed back into it.
    const int w = o.GetWidth() >= 0.0f ? 0 : size.x;
    const int h = o.GetHeight() >= 0.0f ? 0 : size.y;
    const int across_w = o.HasHPosition() ? o.GetHPosition() + hm + w : w + 2 * hm;
    const int across_h = o.HasVPosition() ? o.GetVPosition() + vm + h : h + 2 * vm;
    if (m_type == kLayoutHorizontal) {
      // A fixed position restarts the running extent, and later children continue from there. With
      // margin 5, spacing 4 and widths 30 and 20, cw runs 5, 39, 63.
      cw = (o.HasHPosition() ? o.GetHPosition() : cw) + w + s;
      ch = std::max(ch, across_h);
    } else if (m_type == kLayoutVertical) {
      ch = (o.HasVPosition() ? o.GetVPosition() : ch) + h + s;
      cw = std::max(cw, across_w);
    } else {
      cw = std::max(cw, across_w);
      ch = std::max(ch, across_h);
    }
    any = true;
  }
  if (m_type == kLayoutHorizontal) {
    // Takes off the spacing after the last child and adds the far margin: 63 - 4 + 5 = 64. Without
    // a visible child no spacing was added, so only the two margins remain.
    cw = any ? cw - s + hm : 2 * hm;
  } else if (m_type == kLayoutVertical) {
    ch = any ? ch - s + vm : 2 * vm;
  }
  SetContentSize(C2DPoint(cw, ch));
}

// Relative extents are fractions of the size inside the margins: width 210 with margin 5 and a
// factor of 0.25 gives 50. The return value tells Place whether the content must be measured
// again; flexSum covers the same visible children that ShareFreeSpace visits.
bool CGroupLayoutCell::ApplyRelativeSizes(float& flexSum) {
  const C2DPoint size = GetSize();
  const float innerW = static_cast<float>(size.x - 2 * GetHMargin());
  const float innerH = static_cast<float>(size.y - 2 * GetVMargin());
  bool resized = false;
  flexSum = 0.0f;
  for (SChildEntry& entry : m_entries) {
    if (entry.cell == nullptr || !entry.cell->IsVisible()) continue;
    const CLayoutOptions& o = entry.options;
    const C2DPoint old = entry.cell->GetSize();
    C2DPoint wanted = old;
    flexSum += o.GetFlex();
    if (o.GetWidth() >= 0.0f) wanted.x = TruncateToInt(innerW * o.GetWidth());
    if (o.GetHeight() >= 0.0f) wanted.y = TruncateToInt(innerH * o.GetHeight());
    if (wanted != old) {
      entry.cell->SetSize(wanted);
      resized = true;
    }
  }
  return resized;
}

bool CGroupLayoutCell::ShareFreeSpace(float flexSum) {
  const bool horizontal = m_type == kLayoutHorizontal;
  if (!IsNonZero(flexSum) || (!horizontal && m_type != kLayoutVertical)) return false;
  const int extent = horizontal ? GetSize().x : GetSize().y;
  const int content = horizontal ? GetContentSize().x : GetContentSize().y;
  // Stops a zero share from being handed out, as when Place runs again after the children already
  // fill the group.
  if (content == extent) return false;
  const float perUnit = static_cast<float>(extent - content) / flexSum;
  float carry = 0.0f;
  bool resized = false;
  for (SChildEntry& entry : m_entries) {
    if (entry.cell == nullptr || !entry.cell->IsVisible() || !IsNonZero(entry.options.GetFlex())) continue;
    // The rounding error carries on to the next child, so the shares add up
    // to the free space.
    const float c = perUnit * entry.options.GetFlex() + carry;
    const int d = RoundHalfAwayToInt(static_cast<double>(c));
    carry = c - static_cast<float>(d);
    const C2DPoint old = entry.cell->GetSize();
    const C2DPoint wanted = horizontal ? C2DPoint(ClampPosition(old.x + d), old.y)
                                       : C2DPoint(old.x, ClampPosition(old.y + d));
    if (wanted != old) {
      entry.cell->SetSize(wanted);
      resized = true;
    }
  }
  return resized;
}

void CGroupLayoutCell::Place(const C2DPoint& position) {
  SetPosition(position);
  float flexSum = 0.0f;
  // Relative sizes come first, since the free space is worked out from the content size measured
  // after them.
  if (ApplyRelativeSizes(flexSum)) UpdateContentSize(false);
  if (ShareFreeSpace(flexSum)) UpdateContentSize(false);
  PlaceChildren(position);
}

void CGroupLayoutCell::PlaceChildren(const C2DPoint& p) {
  const C2DPoint size = GetSize();
  const C2DPoint content = GetContentSize();
  const int hm = GetHMargin();
  const int vm = GetVMargin();
  if (m_type != kLayoutHorizontal && m_type != kLayoutVertical && m_type != kLayoutStack) return;
  // x and y are the running start of the next child in a row or column; a stack uses neither.
  int x = p.x + hm + AlignBlockOffset(GetInternalHAlign(), size.x, content.x);
  int y = p.y + vm + AlignBlockOffset(GetInternalVAlign(), size.y, content.y);
  for (SChildEntry& entry : m_entries) {
    ILayoutCell* child = entry.cell;
    if (child == nullptr) continue;
    const bool visible = child->IsVisible();
    if (!visible && m_type != kLayoutStack) {
      // A hidden child in a row or column takes no room and no spacing; in a stack it is
      // positioned like a visible one.
      child->Place(C2DPoint(0, 0));
      continue;
    }
    const CLayoutOptions& o = entry.options;
    const C2DPoint childSize = child->GetSize();
    int cx;
    int cy;
    if (o.HasHPosition()) {
      // Fixed positions count from the group's corner, without the margin.
      cx = p.x + o.GetHPosition();
    } else if (m_type == kLayoutHorizontal) {
      cx = x;
    } else {
      cx = AlignAcross(o.GetHAlign(), p.x, size.x, childSize.x, hm);
    }
    if (o.HasVPosition()) {
      cy = p.y + o.GetVPosition();
    } else if (m_type == kLayoutVertical) {
      cy = y;
    } else {
      cy = AlignAcross(o.GetVAlign(), p.y, size.y, childSize.y, vm);
    }
    child->Place(C2DPoint(cx, cy));
    // Runs on from where the child really went, so a fixed position also moves the siblings after
    // it. Starting at x = 105 with widths 30 and 20 and spacing 4, the children sit at 105 and
    // 139.
    if (m_type == kLayoutHorizontal) x = cx + childSize.x + m_spacing;
    if (m_type == kLayoutVertical) y = cy + childSize.y + m_spacing;
  }
}

}  // namespace Layout
}  // namespace Nimbal
