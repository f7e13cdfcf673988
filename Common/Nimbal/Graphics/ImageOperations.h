#pragma once
// What the resource cache does with images: draw one into a bitmap, take its
// alpha channel as a grey mask, and give a picture the luminance of a mask as
// its alpha. Results are new objects owned by the caller. GUI thread only ([main]).

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/Image.h"

namespace Nimbal {
namespace Graphics {

// The whole image, unscaled, top-left at position; nothing when the bitmap has no surface.
void DrawImageIntoBitmap(IImage& image, IBitmap& bitmap, const Core::C2DPoint& position);
// An 8-bit grey bitmap of the image's size whose levels are the image's alpha values.
CDIBBitmap* CreateAlphaMask(IImage& image);
// A 32-bit bitmap of the colour bitmap's size: its colours with alpha
// l = (r + 2g + b) >> 2 of the mask pixel at the same place, colours scaled by
// l / 255. Both bitmaps may have any depth and size: mask pixels missing from
// a smaller mask count as black (alpha 0).
CDIBBitmap* CombineColorAndMask(IBitmap& color, IBitmap& mask);
// The image with alpha taken from the mask image's luminance, as a new image.
ISharedImage* CombineImageWithMask(IImage& image, IImage& mask);

}  // namespace Graphics
}  // namespace Nimbal
