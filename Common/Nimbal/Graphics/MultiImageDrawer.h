#pragma once
// One of several images (a button's states), chosen by index, drawn at the
// drawable's origin. GUI thread only ([main]).

#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/ImageCatalog.h"

namespace Nimbal {
namespace Graphics {

class CMultiImageDrawer : public C2DGraphicsBase {
public:
  CMultiImageDrawer() : m_catalog(0), m_index(0) {}

  void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint& point) const override;
  bool HasAlpha() const override { return m_catalog.HasAlpha(m_index); }

  // Notifies a redraw on every change.
  void SetImageIndex(int index);
  int GetImageIndex() const { return m_index; }
  // The largest width and the largest height over all slots.
  Core::C2DPoint GetMaxImageSize() const;
  void UpdateSize() { SetSize(GetMaxImageSize()); }
  CDynamicImageCatalog& GetCatalog() { return m_catalog; }

private:
  CDynamicImageCatalog m_catalog;
  int m_index;
};

// The largest width and the largest height over a catalog's slots.
Core::C2DPoint GetMaxImageSize(const CImageCatalog& catalog);

}  // namespace Graphics
}  // namespace Nimbal
