#pragma once
// One image shown once at the drawable's origin, tiled from the origin, or
// stretched over the whole drawable (through a work bitmap redrawn only when
// the image, the size or the part drawn changed). GUI thread only ([main]).

#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/ImageCatalog.h"

namespace Nimbal {
namespace Graphics {

class CImageGraphics : public C2DGraphicsBase {
public:
  enum EDrawMode { kOnce = 0, kTiled = 1, kStretched = 2 };

  CImageGraphics();

  void Draw(IDrawSurface& surface, const ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint& point) const override;
  bool HasAlpha() const override { return m_catalog.HasAlpha(0); }

  // Shares the image (and mask); no notification, no size change.
  void SetImage(ISharedImage& image, ISharedBitmap* mask);
  void SetAlphaImage(ISharedImage& image, ISharedBitmap* mask, unsigned char opacity);
  void SetDrawMode(int mode);
  int GetDrawMode() const { return m_mode; }
  Core::C2DPoint GetImageSize() const { return m_catalog.GetImageSize(0); }
  // Takes the image's size.
  void UpdateSize() { SetSize(GetImageSize()); }
  CImageCatalog& GetCatalog() { return m_catalog; }
  // The part of the drawable the stretched mode's work bitmap covers.
  Core::C2DRectangle GetWorkPart() const { return m_workPart; }

private:
  void DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& r);
  // The work bitmap covers the areas drawn since the size changed, not the
  // whole drawable: in a window that is at most the part the window shows.
  void UpdateWorkBitmap(const Core::C2DRectangle& area);

  CImageCatalog m_catalog;
  int m_mode;
  CDIBBitmap m_work;
  Core::C2DRectangle m_workPart;  // of the drawable, the work bitmap's
  Core::C2DPoint m_workSize;      // of the drawable when the work was made
  bool m_imageChanged;
};

}  // namespace Graphics
}  // namespace Nimbal
