/*
 * Sets the surface's fill colour on each draw before filling, and asks for a redraw only when a
 * new colour differs.
 */
#include "Nimbal/Graphics/ColorDrawer.h"

namespace Nimbal {
namespace Graphics {

void CColorDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion* region) {
  surface.SetFillColor(m_color);
  surface.FillRectangle(GetDrawArea(region));
}

void CColorDrawer::SetColor(const CRGBColor& color) {
  if (color == m_color) return;
  m_color = color;
  NotifyRedraw();
}

}  // namespace Graphics
}  // namespace Nimbal
