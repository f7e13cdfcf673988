#pragma once
// The drawing of window-less input widgets: it draws nothing, lets what lies
// below show through and, with hit inside on, is hit anywhere inside its own
// size, so the widget's rectangle is its clickable area. [main] throughout.

#include "Nimbal/Graphics/2DGraphicsBase.h"

namespace Nimbal {
namespace Graphics {

class C2DEmptyGraphics : public C2DGraphicsBase {
public:
  C2DEmptyGraphics() : m_transparent(true), m_hitInside(true) {}

  void Draw(IDrawSurface&, const ISimple2DRegion*) override {}
  // False with hit inside off; else whether the point lies in [0, width) x [0, height).
  bool HitTest(const Core::C2DPoint& point) const override;
  bool HasAlpha() const override { return m_transparent; }

  void SetTransparent(bool transparent) { m_transparent = transparent; }
  void SetHitInside(bool hitInside) { m_hitInside = hitInside; }
  bool IsHitInside() const { return m_hitInside; }

private:
  bool m_transparent;
  bool m_hitInside;
};

}  // namespace Graphics
}  // namespace Nimbal
