/*
 * Passes drawing and hit testing to the catalog slot of the current index, using drawable
 * coordinates unchanged as image coordinates.
 */
#include "Nimbal/Graphics/MultiImageDrawer.h"

#include <algorithm>

namespace Nimbal {
namespace Graphics {

Core::C2DPoint GetMaxImageSize(const CImageCatalog& catalog) {
  Core::C2DPoint largest(0, 0);
  for (int i = 0; i < catalog.GetCount(); ++i) {
    const Core::C2DPoint size = catalog.GetImageSize(i);
    // Each side is taken separately: 100 x 20 and 30 x 60 give 100 x 60.
    largest = Core::C2DPoint(std::max(largest.x, size.x), std::max(largest.y, size.y));
  }
  return largest;
}

void CMultiImageDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* region) {
  const Core::C2DRectangle r = GetDrawArea(region);
  m_catalog.DrawImage(m_index, surface, r, r.GetPosition());
}

bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point) const {
  return m_catalog.HitTest(m_index, point, kImageHitThreshold, Core::C2DPoint(0, 0));
}

void CMultiImageDrawer::SetImageIndex(int index) {
  if (index == m_index) return;
  m_index = index;
  NotifyRedraw();
}

// The qualification is needed: the member's name hides the free function.
Core::C2DPoint CMultiImageDrawer::GetMaxImageSize() const { return Graphics::GetMaxImageSize(m_catalog); }

}  // namespace Graphics
}  // namespace Nimbal
