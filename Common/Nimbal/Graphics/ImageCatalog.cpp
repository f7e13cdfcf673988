/*
 * Manages an array of owned image elements and forwards drawing and hit tests to them by index.
 * The setters take new shares of the caller's image and mask, wrap them in an element and hand it
 * to SetElement, which deletes the one it replaces. Reads go through GetElement, which turns a bad
 * index into null, so the other methods need only handle an empty slot. Elements clip the
 * requested part to their image before they pass it to the surface.
 */
#include "Nimbal/Graphics/ImageCatalog.h"

#include <memory>

namespace Nimbal {
namespace Graphics {

CImageElement::~CImageElement() {
  delete m_image;
  delete m_mask;
}

// For an image 32 pixels wide, a source from x = 20 to 40 is cut to 20 to 32. The image must not
// be null.
Core::C2DRectangle CImageElement::ClipToImage(const Core::C2DRectangle& source) const {
  const Core::C2DPoint size = m_image->GetSize();
  return Core::C2DRectangle(0, 0, size.x, size.y).Intersect(source);
}

void CNormalImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination) {
  surface.DrawImage(*GetImage(), Core::C2DPoint(0, 0), destination, GetImage()->GetSize());
}

void CNormalImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                   const Core::C2DPoint& destination) {
  // Only the source moves when clipped: with a source starting at x = -5, pixel column 0 lands at
  // destination, not 5 pixels to its right.
  const Core::C2DRectangle clipped = ClipToImage(source);
  surface.DrawImage(*GetImage(), clipped.GetPosition(), destination, clipped.GetSize());
}

void CAlphaImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination) {
  surface.DrawImage(*GetImage(), Core::C2DPoint(0, 0), destination, GetImage()->GetSize(), m_opacity);
}

void CAlphaImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                  const Core::C2DPoint& destination) {
  const Core::C2DRectangle clipped = ClipToImage(source);
  surface.DrawImage(*GetImage(), clipped.GetPosition(), destination, clipped.GetSize(), m_opacity);
}

CImageCatalog::CImageCatalog(int count) : m_elements(count > 0 ? count : 0, Core::CStepGrowthStrategy(1)) {
  // Slots must be null before first use, because SetElement and the destructor delete whatever
  // they hold.
  for (int i = 0; i < m_elements.GetCount(); ++i) m_elements[i] = nullptr;
}

CImageCatalog::~CImageCatalog() {
  for (int i = 0; i < m_elements.GetCount(); ++i) delete m_elements[i];
}

CImageElement* CImageCatalog::GetElement(int i) const {
  return i >= 0 && i < m_elements.GetCount() ? m_elements[i] : nullptr;
}

// Takes ownership of element even when the index is bad, in which case it is deleted at once.
void CImageCatalog::SetElement(int i, CImageElement* element) {
  if (i < 0 || i >= m_elements.GetCount()) {
    delete element;
    return;
  }
  delete m_elements[i];
  m_elements[i] = element;
}

ISharedImage* CImageCatalog::GetImage(int i) const {
  CImageElement* element = GetElement(i);
  return element != nullptr ? element->GetImage() : nullptr;
}

Core::C2DPoint CImageCatalog::GetImageSize(int i) const {
  ISharedImage* image = GetImage(i);
  return image != nullptr ? image->GetSize() : Core::C2DPoint(0, 0);
}

bool CImageCatalog::HasAlpha(int i) const {
  CImageElement* element = GetElement(i);
  return element == nullptr || element->HasAlpha();
}

// Compares native pointers, so two shares of one cached image match while two separate loads of
// the same file do not. An empty slot matches nothing, not even another empty slot.
bool CImageCatalog::IsSameImage(int i, int j) const {
  ISharedImage* a = GetImage(i);
  ISharedImage* b = GetImage(j);
  return a != nullptr && b != nullptr && a->GetNativeImage() == b->GetNativeImage();
}

void CImageCatalog::DrawImage(int i, IDrawSurface& surface, const Core::C2DRectangle& source,
                              const Core::C2DPoint& destination) const {
  CImageElement* element = GetElement(i);
  if (element != nullptr) element->DrawPart(surface, source, destination);
}

bool CImageCatalog::HitTest(int i, const Core::C2DPoint& point, float threshold,
                            const Core::C2DPoint& origin) const {
  CImageElement* element = GetElement(i);
  if (element == nullptr) return false;
  // Brings the point into the slot's own coordinates, with (0, 0) at the top left pixel.
  const Core::C2DPoint p(point.x - origin.x, point.y - origin.y);
  ISharedBitmap* mask = element->GetMask();
  if (mask != nullptr) {
    const Core::C2DPoint size = mask->GetSize();
    // The mask's own size sets the limits here, not the image's.
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) return false;
    int r = 0, g = 0, b = 0;
    // The caller owns the access object. If there is none, r, g and b stay 0 and the level is 0, a
    // miss for any threshold of 0 or more.
    std::unique_ptr<IRGBPixelAccess> access(mask->GetPixelAccess());
    if (access) access->GetPixel(p, r, g, b);
    // Green counts twice, and the shift divides by the total weight of 4: (40, 60, 40) gives 200
    // >> 2 = 50, about 0.196 after scaling by 1/255, which misses at a threshold of 0.2.
    const int level = ((r + 2 * g + b) >> 2) & 255;
    return float(level) * 0.003921569f > threshold;
  }
  const Core::C2DPoint size = element->GetImage()->GetSize();
  return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
}

void CImageCatalog::SetNormalImage(int i, ISharedImage& image, ISharedBitmap* mask) {
  // Checked before any share or element is created; SetElement would only delete them again.
  if (i < 0 || i >= m_elements.GetCount()) return;
  // The new share is taken before SetElement deletes the old element, so image may be the very one
  // this slot holds.
  SetElement(i, new CNormalImageElement(image.Share(), mask != nullptr ? mask->Share() : nullptr));
}

void CImageCatalog::SetAlphaImage(int i, ISharedImage& image, ISharedBitmap* mask, unsigned char opacity) {
  if (i < 0 || i >= m_elements.GetCount()) return;
  SetElement(i, new CAlphaImageElement(image.Share(), mask != nullptr ? mask->Share() : nullptr, opacity));
}

// Going from 5 slots to 2 deletes elements 2, 3 and 4; going from 5 to 7 empties slots 5 and 6.
// Only one of the two loops runs for a given change.
void CDynamicImageCatalog::SetCount(int n) {
  if (n < 0) n = 0;
  const int old = m_elements.GetCount();
  // Must come before Resize, while the pointers in the dropped slots can still be reached.
  for (int i = n; i < old; ++i) delete m_elements[i];
  m_elements.Resize(n);
  for (int i = old; i < n; ++i) m_elements[i] = nullptr;
}

}  // namespace Graphics
}  // namespace Nimbal
