/*
 * Draws a track as four consecutive spans along one axis, with the value setting the border
 * between the two inner ones. The span index, the value and the reverse flag pick the catalog a
 * span is drawn from. Drawing and hit testing use the same span ends and the same choice, so a
 * point is tested against the image shown there. The setters ask for a redraw only when the stored
 * value really changes.
 */
#include "Nimbal/DataModel/GUIWidgets/MultiBitmapLinearDrawer.h"

#include <algorithm>

#include "Nimbal/DataModel/IntConversion.h"
#include "Nimbal/Graphics/MultiImageDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

CMultiBitmapLinearDrawer::CMultiBitmapLinearDrawer()
    : m_plain(0),
      m_selected(0),
      m_value(0.0f),
      m_stateIndex(0),
      m_reverse(false),
      m_horizontal(false),
      m_marginBefore(0),
      m_marginAfter(0) {}

namespace {

// Stores the value and tells whether it differed. A NaN never equals itself, so storing one again
// still counts as a change.
template <class T>
bool Store(T& stored, T value) {
  if (stored == value) return false;
  stored = value;
  return true;
}

}  // namespace

void CMultiBitmapLinearDrawer::SetHorizontal(bool horizontal) {
  if (Store(m_horizontal, horizontal)) NotifyRedraw();
}

void CMultiBitmapLinearDrawer::SetReverse(bool reverse) {
  if (Store(m_reverse, reverse)) NotifyRedraw();
}

void CMultiBitmapLinearDrawer::SetStateIndex(int index) {
  if (Store(m_stateIndex, index)) NotifyRedraw();
}

void CMultiBitmapLinearDrawer::SetValue(float value) {
  if (Store(m_value, value)) NotifyRedraw();
}

void CMultiBitmapLinearDrawer::SetMarginBefore(int margin) {
  if (Store(m_marginBefore, margin)) NotifyRedraw();
}

void CMultiBitmapLinearDrawer::SetMarginAfter(int margin) {
  if (Store(m_marginAfter, margin)) NotifyRedraw();
}

void CMultiBitmapLinearDrawer::UpdateSize() {
  const C2DPoint a = Graphics::GetMaxImageSize(m_plain), b = Graphics::GetMaxImageSize(m_selected);
  SetSize(C2DPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

// Margins longer than the track leave no travel rather than a negative one.
int CMultiBitmapLinearDrawer::GetTravel() const {
  const int length = m_horizontal ? GetSize().x : GetSize().y;
  return std::max(0, length - m_marginBefore - m_marginAfter);
}

void CMultiBitmapLinearDrawer::GetSpanEnds(int ends[4]) const {
  const int travel = GetTravel();
  // With a travel of 100, margins of 10 and 5 and a value of 0.25, 25.5 is cut to 25 and the ends
  // are 10, 35, 110 and 115. The limits keep a value outside 0 to 1 within the travel.
  const int selected = std::min(std::max(TruncateToInt(double(float(travel) * m_value) + 0.5, 0), 0), travel);
  ends[0] = m_marginBefore;
  ends[1] = ends[0] + selected;
  ends[2] = ends[0] + travel;
  ends[3] = ends[2] + m_marginAfter;
}

// The margins follow the extremes of the value. Without reverse the start margin is selected once
// the value leaves 0 and the end margin only at exactly 1; with reverse the start margin is
// selected only at 0 and the end margin until the value reaches 1.
bool CMultiBitmapLinearDrawer::ShowsSelected(int span) const {
  switch (span) {
    case 0: return m_reverse ? m_value == 0.0f : m_value != 0.0f;
    case 1: return !m_reverse;
    case 2: return m_reverse;
    default: return m_reverse ? m_value != 1.0f : m_value == 1.0f;
  }
}

// Distances run from the start: rightwards when horizontal, upwards from the
// bottom row when vertical. Spans past the track's end are cut off.
C2DRectangle CMultiBitmapLinearDrawer::AxisRect(int from, int to) const {
  const C2DPoint size = GetSize();
  const int length = m_horizontal ? size.x : size.y;
  from = std::min(std::max(from, 0), length);
  to = std::min(std::max(to, from), length);
  if (m_horizontal) return C2DRectangle(from, 0, to - from, size.y);
  // Drawer y grows downwards, so the far end gives the top edge: on a track 100 high, 10 to 35
  // becomes y 65, height 25.
  return C2DRectangle(0, size.y - to, size.x, to - from);
}

int CMultiBitmapLinearDrawer::SpanAt(const C2DPoint& point) const {
  const C2DPoint size = GetSize();
  if (point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y) return -1;
  const int distance = m_horizontal ? point.x : size.y - 1 - point.y;
  int ends[4];
  GetSpanEnds(ends);
  // Ends are exclusive, so a span of no length is passed over: its end equals the one before.
  for (int span = 0; span < 4; ++span)
    if (distance < ends[span]) return span;
  return -1;
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  int ends[4];
  GetSpanEnds(ends);
  // The step reads this span's end as the next start before it advances, so neighbouring spans
  // share a border.
  for (int span = 0, from = 0; span < 4; from = ends[span++]) {
    const C2DRectangle r = AxisRect(from, ends[span]);
    if (r.IsEmpty()) continue;
    (ShowsSelected(span) ? m_selected : m_plain).DrawImage(m_stateIndex, surface, r, r.GetPosition());
  }
}

bool CMultiBitmapLinearDrawer::HitTest(const C2DPoint& point) const {
  const int span = SpanAt(point);
  if (span < 0) return false;
  const Graphics::CImageCatalog& images = ShowsSelected(span) ? m_selected : m_plain;
  return images.HitTest(m_stateIndex, point, Graphics::kImageHitThreshold, C2DPoint(0, 0));
}

bool CMultiBitmapLinearDrawer::HasAlpha() const {
  // Both catalogs count whatever the value is, so moving the value alone does not change the
  // answer.
  return m_plain.HasAlpha(m_stateIndex) || m_selected.HasAlpha(m_stateIndex);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
