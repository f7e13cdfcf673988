#pragma once

#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace Graphics {

// A solid colour fill of the region's bounds (or the whole area); never has alpha.
class CColorDrawer : public C2DGraphicsBase {
public:
  CColorDrawer(const CRGBColor& color, bool hit) : m_color(color), m_hit(hit) {}

  void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
  // The hit flag given at construction, for every point.
  bool HitTest(const Core::C2DPoint&) const override { return m_hit; }
  bool HasAlpha() const override { return false; }
  void SetColor(const CRGBColor& color);
  const CRGBColor& GetColor() const { return m_color; }

private:
  CRGBColor m_color;
  bool m_hit;
};

}  // namespace Graphics
}  // namespace Nimbal
