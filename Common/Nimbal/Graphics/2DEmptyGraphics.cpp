/*
 * Hit testing by size alone; right and bottom edges are exclusive, so size (0, 0) is never hit.
 */
#include "Nimbal/Graphics/2DEmptyGraphics.h"

namespace Nimbal {
namespace Graphics {

bool C2DEmptyGraphics::HitTest(const Core::C2DPoint& point) const {
  if (!m_hitInside) return false;
  const Core::C2DPoint size = GetSize();
  return point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y;
}

}  // namespace Graphics
}  // namespace Nimbal
