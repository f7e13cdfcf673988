/*
 * Places a track and a thumb inside one drawing and paints, sizes and hit-tests them as a unit.
 * Measure gathers the sizes, centres and margins afresh on each call, and the default size and
 * both offsets are worked out from it, so no layout is cached that could go stale. Viewer and
 * state events run the two handlers, which copy the new value or image index into the parts and
 * ask for a redraw. The thumb has no position of its own: GetThumbOffset derives it from the value
 * held by the track, so OnValueChanged must have run before the thumb shows the parameter.
 */
#include "Nimbal/DataModel/GUIWidgets/SkinParamLinearMeterGraphics.h"

#include <algorithm>

#include "Nimbal/DataModel/IntConversion.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;

// The handlers are only connected here, not run: OnStateChanged needs MapState, which is still
// pure virtual while this base is being built.
CParamLinearMeterGraphicsBase::CParamLinearMeterGraphicsBase(Controls::IParamViewer& viewer, IWidgetState& state,
                                                             int states)
    : m_trackCenter(-1, -1),
      m_thumbCenter(-1, -1),
      m_viewer(viewer),
      m_state(state),
      m_valueCommand(this, &CParamLinearMeterGraphicsBase::OnValueChanged),
      m_stateCommand(this, &CParamLinearMeterGraphicsBase::OnStateChanged) {
  m_track.GetPlainImages().SetCount(states);
  m_track.GetSelectedImages().SetCount(states);
  m_thumb.GetCatalog().SetCount(states);
  m_viewer.GetPositionChangedEventProvider().Connect(&m_valueCommand);
  // A change of direction shares the value's command, since OnValueChanged reads position and
  // reverse together.
  m_viewer.GetReverseChangedEventProvider().Connect(&m_valueCommand);
  m_state.GetValueChangedEventProvider().Connect(&m_stateCommand);
}

// The viewer and the state outlive the drawing, so they must let go of the commands before these
// are destroyed.
CParamLinearMeterGraphicsBase::~CParamLinearMeterGraphicsBase() {
  m_viewer.GetPositionChangedEventProvider().Disconnect(&m_valueCommand);
  m_viewer.GetReverseChangedEventProvider().Disconnect(&m_valueCommand);
  m_state.GetValueChangedEventProvider().Disconnect(&m_stateCommand);
}

void CParamLinearMeterGraphicsBase::OnStateChanged() {
  const int index = MapState(m_state.GetValue());
  m_track.SetStateIndex(index);
  m_thumb.SetImageIndex(index);
  NotifyRedraw();
}

void CParamLinearMeterGraphicsBase::OnValueChanged() {
  m_track.SetValue(m_viewer.GetPosition());
  m_track.SetReverse(m_viewer.IsReversed());
  NotifyRedraw();
}

// Everything the placement of track and thumb derives from.
struct CParamLinearMeterGraphicsBase::SGeometry {
  C2DPoint track;        // (tw, th)
  C2DPoint thumb;        // (bw, bh)
  C2DPoint trackCenter;  // (tcx, tcy)
  C2DPoint thumbCenter;  // (bcx, bcy)
  int before, after;
  int overhangBefore, overhangAfter;  // thumb rows or columns beyond the margins
  bool horizontal;
};

CParamLinearMeterGraphicsBase::SGeometry CParamLinearMeterGraphicsBase::Measure() const {
  SGeometry g;
  g.track = m_track.GetSize();
  g.thumb = m_thumb.GetSize();
  // The middle is rounded down: 21 pixels give 10, 20 give 9. An image of size 0 gives 0.
  g.trackCenter = C2DPoint(m_trackCenter.x == -1 ? (g.track.x - 1) / 2 : m_trackCenter.x,
                           m_trackCenter.y == -1 ? (g.track.y - 1) / 2 : m_trackCenter.y);
  g.thumbCenter = C2DPoint(m_thumbCenter.x == -1 ? (g.thumb.x - 1) / 2 : m_thumbCenter.x,
                           m_thumbCenter.y == -1 ? (g.thumb.y - 1) / 2 : m_thumbCenter.y);
  g.before = m_track.GetMarginBefore();
  g.after = m_track.GetMarginAfter();
  g.horizontal = m_track.IsHorizontal();
  g.overhangBefore = g.overhangAfter = 0;
  // Without a thumb image the overhangs stay 0, even if a thumb centre was set. With a thumb 21
  // wide, its centre at 10 and margins of 4, each side overhangs by 6.
  if (g.horizontal && g.thumb.x > 0) {
    g.overhangBefore = std::max(0, g.thumbCenter.x - g.before);
    g.overhangAfter = std::max(0, g.thumb.x - 1 - g.thumbCenter.x - g.after);
  } else if (!g.horizontal && g.thumb.y > 0) {
    g.overhangBefore = std::max(0, g.thumb.y - 1 - g.thumbCenter.y - g.before);  // below the track
    g.overhangAfter = std::max(0, g.thumbCenter.y - g.after);                   // above it
  }
  return g;
}

// Across the axis both parts share one centre line, so the larger reach on each side counts.
// Heights 10 and 20 with centres 4 and 9 give max(6, 11) + max(4, 9) = 20.
C2DPoint CParamLinearMeterGraphicsBase::GetDefaultSize() const {
  const SGeometry g = Measure();
  if (g.horizontal)
    return C2DPoint(g.track.x + g.overhangBefore + g.overhangAfter,
                    std::max(g.track.y - g.trackCenter.y, g.thumb.y - g.thumbCenter.y) +
                        std::max(g.trackCenter.y, g.thumbCenter.y));
  return C2DPoint(std::max(g.track.x - g.trackCenter.x, g.thumb.x - g.thumbCenter.x) +
                      std::max(g.trackCenter.x, g.thumbCenter.x),
                  g.track.y + g.overhangBefore + g.overhangAfter);
}

C2DPoint CParamLinearMeterGraphicsBase::GetTrackOffset() const {
  const SGeometry g = Measure();
  if (g.horizontal) return C2DPoint(g.overhangBefore, std::max(0, g.thumbCenter.y - g.trackCenter.y));
  // Rows count from the top, so a vertical track is pushed down by the overhang at its far end.
  return C2DPoint(std::max(0, g.thumbCenter.x - g.trackCenter.x), g.overhangAfter);
}

C2DPoint CParamLinearMeterGraphicsBase::GetThumbOffset() const {
  const SGeometry g = Measure();
  const C2DPoint track = GetTrackOffset();
  // The last pixel of the travel; none when the margins leave no travel.
  const float last = float(std::max(0, m_track.GetTravel() - 1));
  const double v = m_track.GetValue();
  if (g.horizontal) {
    // Adding 0.5 before truncating rounds to the nearest pixel. A travel of 101 at value 0.25
    // gives pixel 25.
    const int p = TruncateToInt(double(last * float(v)) + 0.5, 0);
    return C2DPoint(track.x + g.before + p - g.thumbCenter.x, std::max(0, g.trackCenter.y - g.thumbCenter.y));
  }
  // Position 0 is at the bottom, so the value is turned round: 0.25 of a travel of 101 gives row
  // 75 from the top.
  const int q = TruncateToInt(double(last * float(1.0 - v)) + 0.5, 0);
  return C2DPoint(std::max(0, g.trackCenter.x - g.thumbCenter.x), track.y + g.after + q - g.thumbCenter.y);
}

void CParamLinearMeterGraphicsBase::SetSize(const C2DPoint& size) {
  C2DGraphicsBase::SetSize(size);
  const SGeometry g = Measure();
  // The overhangs depend on the thumb and the margins, not on the track's length, so they can be
  // measured before the track is resized. A width of 200 with overhangs of 6 and 6 leaves 188 for
  // the track.
  const int overhangs = g.overhangBefore + g.overhangAfter;
  if (g.horizontal)
    m_track.SetSize(C2DPoint(std::max(0, size.x - overhangs), g.track.y));
  else
    m_track.SetSize(C2DPoint(g.track.x, std::max(0, size.y - overhangs)));
}

void CParamLinearMeterGraphicsBase::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  C2DPoint offset = GetTrackOffset();
  surface.TranslateOrigin(offset);
  m_track.Draw(surface, nullptr);
  // Each shift is undone, because the thumb's offset counts from the drawing's origin and the
  // caller needs that origin back.
  offset.Negate();
  surface.TranslateOrigin(offset);
  offset = GetThumbOffset();
  surface.TranslateOrigin(offset);
  m_thumb.Draw(surface, nullptr);
  offset.Negate();
  surface.TranslateOrigin(offset);
}

bool CParamLinearMeterGraphicsBase::HitTest(const C2DPoint& point) const {
  const C2DPoint track = GetTrackOffset(), thumb = GetThumbOffset();
  return m_track.HitTest(C2DPoint(point.x - track.x, point.y - track.y)) ||
         m_thumb.HitTest(C2DPoint(point.x - thumb.x, point.y - thumb.y));
}

// Room around the track (beside the thumb, or beyond it when the drawing was
// made larger than its natural size) is left undrawn.
bool CParamLinearMeterGraphicsBase::HasAlpha() const {
  if (m_track.HasAlpha()) return true;
  // The larger of natural and actual size is compared, so a drawing smaller than its natural size
  // still reports the uncovered room.
  const C2DPoint track = m_track.GetSize(), natural = GetDefaultSize(), size = GetSize();
  return track.x < std::max(natural.x, size.x) || track.y < std::max(natural.y, size.y);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
