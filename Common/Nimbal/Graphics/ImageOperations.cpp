/*
 * Combines pictures and masks pixel by pixel. Sources are first drawn into 32-bit bitmaps of one
 * common size, so the loops can walk plain arrays of words with the same index for the same place.
 * Alpha becomes grey in one direction, and the luminance of a mask becomes alpha in the other.
 */
#include "Nimbal/Graphics/ImageOperations.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace Graphics {

namespace {

// A cleared 32-bit bitmap of size with the bitmap drawn at (0, 0), so that
// any depth reads as premultiplied words and what it does not cover is 0.
std::unique_ptr<CDIBBitmap> As32Bit(IBitmap& bitmap, const Core::C2DPoint& size) {
  std::unique_ptr<CDIBBitmap> copy(new CDIBBitmap(size, 32));
  std::unique_ptr<IDrawSurface> surface(copy->GetDrawSurface());
  if (surface) surface->DrawBitmap(bitmap, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), bitmap.GetSize());
  return copy;
}

}  // namespace

void DrawImageIntoBitmap(IImage& image, IBitmap& bitmap, const Core::C2DPoint& position) {
  std::unique_ptr<IDrawSurface> surface(bitmap.GetDrawSurface());
  if (surface) surface->DrawImage(image, Core::C2DPoint(0, 0), position, image.GetSize());
}

CDIBBitmap* CreateAlphaMask(IImage& image) {
  const Core::C2DPoint size = image.GetSize();
  CDIBBitmap colour(size, 32);
  // Places the image leaves untouched must read as alpha 0.
  colour.Clear();
  {
    std::unique_ptr<IDrawSurface> surface(colour.GetDrawSurface());
    if (surface) surface->DrawImage(image, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), size, 255);
  }
  uint32_t* words = static_cast<uint32_t*>(colour.GetPixels());
  // Without pixel memory the count is 0 and the loop is skipped.
  const size_t count = words != nullptr ? size_t(size.x) * size_t(size.y) : 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t a = words[i] >> 24;
    // Equal channels survive a luminance weighting unchanged: (a + 2a + a) >> 2 is a.
    words[i] = 0xFF000000u | a << 16 | a << 8 | a;
  }
  CDIBBitmap* grey = new CDIBBitmap(size, 1);
  std::unique_ptr<IDrawSurface> surface(grey->GetDrawSurface());
  if (surface) surface->DrawBitmap(colour, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), size);
  return grey;
}

CDIBBitmap* CombineColorAndMask(IBitmap& color, IBitmap& mask) {
  const Core::C2DPoint size = color.GetSize();
  CDIBBitmap* result = new CDIBBitmap(size, 32);
  uint32_t* out = static_cast<uint32_t*>(result->GetPixels());
  if (out == nullptr) return result;
  std::unique_ptr<CDIBBitmap> colourWords = As32Bit(color, size);
  // Made in the colour bitmap's size, not its own; a larger mask is cut off.
  std::unique_ptr<CDIBBitmap> maskWords = As32Bit(mask, size);
  const uint32_t* c = static_cast<const uint32_t*>(colourWords->GetPixels());
  const uint32_t* m = static_cast<const uint32_t*>(maskWords->GetPixels());
  if (c == nullptr || m == nullptr) return result;
  const size_t count = size_t(size.x) * size_t(size.y);
  for (size_t i = 0; i < count; ++i) {
    // Example: mask r 200, g 100, b 40 gives (200 + 200 + 40) >> 2 = 110, and a colour level of
    // 100 becomes 100 * 110 / 255 = 43.
    const uint32_t l = (((m[i] >> 16) & 0xFF) + 2 * ((m[i] >> 8) & 0xFF) + (m[i] & 0xFF)) >> 2;
    const uint32_t r = (c[i] >> 16) & 0xFF, g = (c[i] >> 8) & 0xFF, b = c[i] & 0xFF;
    // The colour word's own alpha byte is not used. No channel can exceed l, which keeps the
    // result a valid premultiplied word.
    out[i] = l << 24 | (r * l / 255) << 16 | (g * l / 255) << 8 | (b * l / 255);
  }
  return result;
}

ISharedImage* CombineImageWithMask(IImage& image, IImage& mask) {
  const Core::C2DPoint size = image.GetSize();
  CDIBBitmap picture(size, 32), maskPicture(size, 32);
  DrawImageIntoBitmap(image, picture, Core::C2DPoint(0, 0));
  DrawImageIntoBitmap(mask, maskPicture, Core::C2DPoint(0, 0));
  // Both pictures have the image's size, so a mask image is not scaled to fit.
  std::unique_ptr<CDIBBitmap> combined(CombineColorAndMask(picture, maskPicture));
  return combined->CreateImage();
}

}  // namespace Graphics
}  // namespace Nimbal
