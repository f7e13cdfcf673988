/*
 * Outlines the drawable's area in one colour and asks for a redraw when that colour changes.
 */
#include "Nimbal/Graphics/2DRectangleGraphics.h"

namespace Nimbal {
namespace Graphics {

void C2DRectangleGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion*) {
  const Core::C2DPoint size = GetSize();
  if (size.x == 0 && size.y == 0) return;
  surface.SetTextTransparent(true);
  surface.SetPenColor(m_color);
  surface.SetPenStyle(m_penStyle);
  surface.DrawRectangle(Core::C2DRectangle(0, 0, size.x, size.y));
}

void C2DRectangleGraphics::SetColor(const CRGBColor& color) {
  if (color == m_color) return;
  // Stored before notifying, so a listener that redraws at once uses the new colour.
  m_color = color;
  NotifyRedraw();
}

}  // namespace Graphics
}  // namespace Nimbal
