#pragma once
// Numbered slots of images, each with an optional grey hit mask and an
// optional opacity, drawn and hit-tested by the image drawers. Images and
// masks given to a catalog are shared, never taken over. An index outside the
// slots acts as an empty slot everywhere. GUI thread only ([main]).

#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/Image.h"

namespace Nimbal {
namespace Graphics {

// Mask level above which a point hits: grey 51 and up.
const float kImageHitThreshold = 0.2f;

class CImageElement {
public:
  // Takes over one share of the image and, when given, of the mask.
  CImageElement(ISharedImage* image, ISharedBitmap* mask) : m_image(image), m_mask(mask) {}
  CImageElement(const CImageElement&) = delete;
  CImageElement& operator=(const CImageElement&) = delete;
  virtual ~CImageElement();

  // The whole image, unscaled, at destination.
  virtual void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) = 0;
  // The part of source inside the image, at destination (not moved by clipping).
  virtual void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                        const Core::C2DPoint& destination) = 0;
  virtual bool HasAlpha() const = 0;

  ISharedImage* GetImage() const { return m_image; }
  ISharedBitmap* GetMask() const { return m_mask; }

protected:
  Core::C2DRectangle ClipToImage(const Core::C2DRectangle& source) const;

private:
  ISharedImage* m_image;
  ISharedBitmap* m_mask;
};

class CNormalImageElement : public CImageElement {
public:
  using CImageElement::CImageElement;
  void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) override;
  void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                const Core::C2DPoint& destination) override;
  bool HasAlpha() const override { return false; }
};

class CAlphaImageElement : public CImageElement {
public:
  CAlphaImageElement(ISharedImage* image, ISharedBitmap* mask, unsigned char opacity)
      : CImageElement(image, mask), m_opacity(opacity) {}
  void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) override;
  void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                const Core::C2DPoint& destination) override;
  bool HasAlpha() const override { return true; }

private:
  unsigned char m_opacity;
};

class CImageCatalog {
public:
  explicit CImageCatalog(int count);
  CImageCatalog(const CImageCatalog&) = delete;
  CImageCatalog& operator=(const CImageCatalog&) = delete;
  virtual ~CImageCatalog();

  int GetCount() const { return m_elements.GetCount(); }
  // The slot's image (not a new share), or null.
  ISharedImage* GetImage(int i) const;
  Core::C2DPoint GetImageSize(int i) const;
  // True for an empty slot.
  bool HasAlpha(int i) const;
  // Both slots show the same native image.
  bool IsSameImage(int i, int j) const;
  void DrawImage(int i, IDrawSurface& surface, const Core::C2DRectangle& source,
                 const Core::C2DPoint& destination) const;
  // Whether point − origin hits the slot: through the mask's grey level
  // ((r + 2g + b) >> 2, above threshold) when it has one, else inside the image.
  bool HitTest(int i, const Core::C2DPoint& point, float threshold, const Core::C2DPoint& origin) const;
  // Replace the slot's element; the caller keeps its own image and mask.
  void SetNormalImage(int i, ISharedImage& image, ISharedBitmap* mask);
  void SetAlphaImage(int i, ISharedImage& image, ISharedBitmap* mask, unsigned char opacity);

protected:
  CImageElement* GetElement(int i) const;
  void SetElement(int i, CImageElement* element);

  Core::TDynamicVector<CImageElement*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_elements;
};

class CDynamicImageCatalog : public CImageCatalog {
public:
  explicit CDynamicImageCatalog(int count) : CImageCatalog(count) {}
  // Deletes the elements from slot n on; new slots are empty.
  void SetCount(int n);
};

}  // namespace Graphics
}  // namespace Nimbal
