/*
 * Draws one catalog image in three modes. Once and tiled go straight from the catalog to the
 * surface; stretched first renders the scaled image into a work bitmap and copies the wanted area
 * from it. The setters only record changes: a flag, together with the remembered size and part,
 * tells the next stretched draw whether that bitmap must be rendered again.
 */
#include "Nimbal/Graphics/ImageGraphics.h"

#include <algorithm>
#include <memory>

namespace Nimbal {
namespace Graphics {

namespace {

// The remainder in 0 .. m − 1 (points left of or above the origin included).
int Wrap(int a, int m) {
  // The remainder takes the sign of a: -3 % 10 is -3, which becomes 7.
  const int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

CImageGraphics::CImageGraphics()
    : m_catalog(1), m_mode(kOnce), m_work(Core::C2DPoint(0, 0), 32), m_workSize(0, 0), m_imageChanged(false) {}

void CImageGraphics::SetImage(ISharedImage& image, ISharedBitmap* mask) {
  m_catalog.SetNormalImage(0, image, mask);
  // The flag matters to the stretched mode only, whose work bitmap still shows the former image;
  // the other modes read the catalog at each draw.
  m_imageChanged = true;
}

void CImageGraphics::SetAlphaImage(ISharedImage& image, ISharedBitmap* mask, unsigned char opacity) {
  m_catalog.SetAlphaImage(0, image, mask, opacity);
  m_imageChanged = true;
}

void CImageGraphics::SetDrawMode(int mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  NotifyRedraw();
}

void CImageGraphics::Draw(IDrawSurface& surface, const ISimple2DRegion* region) {
  const Core::C2DRectangle r = GetDrawArea(region);
  if (m_mode == kTiled) {
    DrawTiled(surface, r);
  } else if (m_mode == kStretched) {
    // Limited to the drawable, so the work bitmap does not grow by areas outside it.
    const Core::C2DRectangle area = r.Intersect(Core::C2DRectangle(Core::C2DPoint(0, 0), GetSize()));
    if (area.IsEmpty()) return;
    UpdateWorkBitmap(area);
    // From drawable to work bitmap coordinates: area x 50 with a part starting at 20 reads from
    // column 30.
    const Core::C2DPoint source(area.x - m_workPart.x, area.y - m_workPart.y);
    if (m_catalog.HasAlpha(0))
      surface.DrawBitmap(m_work, source, area.GetPosition(), area.GetSize(), 255);
    else
      surface.DrawBitmap(m_work, source, area.GetPosition(), area.GetSize());
  } else {
    m_catalog.DrawImage(0, surface, r, r.GetPosition());
  }
}

void CImageGraphics::DrawTiled(IDrawSurface& surface, const Core::C2DRectangle& r) {
  const Core::C2DPoint image = GetImageSize();
  if (image.x <= 0 || image.y <= 0 || r.IsEmpty()) return;
  // The first row and column may start inside a tile, later ones start at 0. Example: image width
  // 10, r.x 23, r.width 12 gives a piece of 7 from source column 3, then one of 5 from column 0.
  int sourceY = Wrap(r.y, image.y);
  int rowHeight = std::min(r.height, image.y - sourceY);
  for (int y = r.y, heightLeft = r.height; heightLeft > 0;) {
    int sourceX = Wrap(r.x, image.x);
    int pieceWidth = std::min(r.width, image.x - sourceX);
    for (int x = r.x, widthLeft = r.width; widthLeft > 0;) {
      m_catalog.DrawImage(0, surface, Core::C2DRectangle(sourceX, sourceY, pieceWidth, rowHeight),
                          Core::C2DPoint(x, y));
      x += pieceWidth;
      widthLeft -= pieceWidth;
      sourceX = 0;
      pieceWidth = std::min(widthLeft, image.x);
    }
    y += rowHeight;
    heightLeft -= rowHeight;
    sourceY = 0;
    rowHeight = std::min(heightLeft, image.y);
  }
}

void CImageGraphics::UpdateWorkBitmap(const Core::C2DRectangle& area) {
  // A new drawable size changes the scale, so nothing rendered so far can be kept; the emptied
  // part forces a redraw below.
  if (m_workSize != GetSize()) {
    m_workSize = GetSize();
    m_workPart = Core::C2DRectangle();
  }
  // Grows to the bounding box of the old part and the new area: columns 0 to 10 and 30 to 40 give
  // 0 to 40. Areas drawn in turn thus stop causing new renderings once covered.
  Core::C2DRectangle part = area;
  if (!m_workPart.IsEmpty()) {
    const int left = std::min(m_workPart.x, area.x), top = std::min(m_workPart.y, area.y);
    const int right = std::max(m_workPart.x + m_workPart.width, area.x + area.width);
    const int bottom = std::max(m_workPart.y + m_workPart.height, area.y + area.height);
    part = Core::C2DRectangle(left, top, right - left, bottom - top);
  }
  if (part != m_workPart) {
    m_workPart = part;
    m_work.SetSize(part.GetSize());
    m_imageChanged = true;
  }
  if (!m_imageChanged) return;
  m_work.Clear();
  std::unique_ptr<IDrawSurface> surface(m_work.GetDrawSurface());
  // The flag stays set here, so the next draw tries again.
  if (!surface) return;
  ISharedImage* image = m_catalog.GetImage(0);
  if (image != nullptr) {
    // The image stretched over the whole drawable, of which the work bitmap holds one part.
    const Core::C2DPoint size = image->GetSize();
    // The negative offset shifts the full-size target: with the part starting at column 100, work
    // column 0 receives drawable column 100.
    surface->DrawImage(*image, Core::C2DRectangle(0, 0, size.x, size.y),
                       Core::C2DRectangle(-part.x, -part.y, m_workSize.x, m_workSize.y));
  }
  m_imageChanged = false;
}

bool CImageGraphics::HitTest(const Core::C2DPoint& point) const {
  if (m_mode == kTiled) {
    const Core::C2DPoint image = GetImageSize();
    if (image.x <= 0 || image.y <= 0) return false;
    return m_catalog.HitTest(0, Core::C2DPoint(point.x % image.x, point.y % image.y), kImageHitThreshold,
                             Core::C2DPoint(0, 0));
  }
  if (m_mode == kStretched) return true;
  return m_catalog.HitTest(0, point, kImageHitThreshold, Core::C2DPoint(0, 0));
}

}  // namespace Graphics
}  // namespace Nimbal
