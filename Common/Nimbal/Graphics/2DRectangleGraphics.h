#pragma once
// A one-pixel rectangle outline over the drawable's whole area (a selection
// frame). Never hit; always has alpha.

#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace Graphics {

class C2DRectangleGraphics : public C2DGraphicsBase {
public:
  C2DRectangleGraphics() : m_color(255, 255, 255), m_penStyle(0) {}

  // Ignores the region; sets the surface's pen without saving its state.
  void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return false; }
  bool HasAlpha() const override { return true; }
  void SetColor(const CRGBColor& color);
  const CRGBColor& GetColor() const { return m_color; }

private:
  CRGBColor m_color;
  int m_penStyle;
};

}  // namespace Graphics
}  // namespace Nimbal
