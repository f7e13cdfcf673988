/*
 * Shows a frame by shifting the source rectangle along the strip: drawing and hit testing both add
 * the same frame offset to drawable coordinates before asking the catalog.
 */
#include "Nimbal/Graphics/MultiFilmStripDrawer.h"

#include <cstdint>
#include <string>

#include "Nimbal/Graphics/MultiImageDrawer.h"

namespace Nimbal {
namespace Graphics {

void CMultiFilmStripDrawer::SetFrameCount(int count, Core::IMessageLog* log) {
  // GetFrameOffset and UpdateSize divide by the count, so it must never be stored below 1.
  if (count < 1) {
    if (log != nullptr) {
      const std::string message = "Film strip frame count " + std::to_string(count) + " is below 1: 1 is used";
      log->Log(Core::IMessageLog::kWarning, message.c_str(), 0);
    }
    count = 1;
  }
  m_frameCount = count;
}

Core::C2DPoint CMultiFilmStripDrawer::GetFrameOffset() const {
  // Multiplying before dividing spreads the rounding: a strip 100 high with 3 frames starts them
  // at 0, 33 and 66.
  const Core::C2DPoint size = m_catalog.GetImageSize(m_strip);
  // 64-bit product: frame indexes past the strip must not overflow.
  if (m_vertical) return Core::C2DPoint(0, static_cast<int>(int64_t(size.y) * m_frame / m_frameCount));
  return Core::C2DPoint(static_cast<int>(int64_t(size.x) * m_frame / m_frameCount), 0);
}

void CMultiFilmStripDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* region) {
  const Core::C2DRectangle r = GetDrawArea(region);
  Core::C2DRectangle source = r;
  source.Offset(GetFrameOffset());
  m_catalog.DrawImage(m_strip, surface, source, r.GetPosition());
}

bool CMultiFilmStripDrawer::HitTest(const Core::C2DPoint& point) const {
  Core::C2DPoint p = point;
  p += GetFrameOffset();
  return m_catalog.HitTest(m_strip, p, kImageHitThreshold, Core::C2DPoint(0, 0));
}

void CMultiFilmStripDrawer::SetStripIndex(int strip) {
  if (strip == m_strip) return;
  // Compared before the index changes, while both strips can still be named.
  const bool same = m_catalog.IsSameImage(strip, m_strip);
  m_strip = strip;
  if (!same) NotifyRedraw();
}

void CMultiFilmStripDrawer::SetFrameIndex(int frame) {
  if (frame == m_frame) return;
  m_frame = frame;
  NotifyRedraw();
}

void CMultiFilmStripDrawer::UpdateSize() {
  // The division rounds down: 100 pixels in 3 frames give a size of 33.
  Core::C2DPoint size = GetMaxImageSize(m_catalog);
  if (m_vertical)
    size.y /= m_frameCount;
  else
    size.x /= m_frameCount;
  SetSize(size);
}

}  // namespace Graphics
}  // namespace Nimbal
