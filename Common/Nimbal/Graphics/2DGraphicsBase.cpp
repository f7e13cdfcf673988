/*
 * Stores a drawable's size and announces size changes and redraw requests through its events.
 */
#include "Nimbal/Graphics/2DGraphicsBase.h"

#include "Nimbal/Graphics/Simple2DRegion.h"

namespace Nimbal {
namespace Graphics {

void C2DGraphicsBase::SetSize(const Core::C2DPoint& size) {
  // Compares the unclamped request: with (0, 5) stored, asking for (-3, 5) stores (0, 5) again and
  // still notifies.
  if (size == m_size) return;
  m_size = Core::C2DPoint(size.x > 0 ? size.x : 0, size.y > 0 ? size.y : 0);
  m_sizeChangedEvent.Notify();
}

void C2DGraphicsBase::NotifyRedraw() {
  const Core::C2DRectangle all(0, 0, m_size.x, m_size.y);
  m_redrawEvent.Notify(all);
}

Core::C2DRectangle C2DGraphicsBase::GetDrawArea(const ISimple2DRegion* region) const {
  return region != nullptr ? region->GetBounds() : Core::C2DRectangle(0, 0, m_size.x, m_size.y);
}

}  // namespace Graphics
}  // namespace Nimbal
