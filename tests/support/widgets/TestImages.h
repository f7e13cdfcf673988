#pragma once
// Pictures for widget tests, drawn by this code (no image files): each is a
// 32-bit bitmap of premultiplied 0xAARRGGBB words, row 0 at the top, with an
// image sharing its pixels for the image catalogs and drawers.
//
//   STestImage strip = FilmStrip(11, C2DPoint(20, 10), true);  // 11 frames stacked
//   catalog.SetAlphaImage(0, strip.Image(), nullptr, 255);
//   ... surface pixel == FrameColor(6) where frame 6 is drawn

#include <cstdint>
#include <memory>

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/Image.h"

namespace NimbalTest {

struct STestImage {
  explicit STestImage(Nimbal::Core::C2DPoint size);
  STestImage(STestImage&&) = default;
  Nimbal::Graphics::ISharedImage& Image() { return *image; }
  uint32_t& At(int x, int y);  // the word of one pixel
  void Fill(uint32_t argb);
  void FillRect(int x, int y, int width, int height, uint32_t argb);

  std::unique_ptr<Nimbal::Graphics::CDIBBitmap> bitmap;
  std::unique_ptr<Nimbal::Graphics::ISharedImage> image;
};

// An opaque colour word from 0xRRGGBB.
inline uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }
// The distinct opaque colour of frame i of a film strip (0xRRGGBB).
uint32_t FrameColor(int frame);

// One frame of one colour.
STestImage SolidFrame(Nimbal::Core::C2DPoint size, uint32_t argb);
// frames frames of frameSize, stacked top to bottom (vertical) or side by side,
// frame i filled with FrameColor(i).
STestImage FilmStrip(int frames, Nimbal::Core::C2DPoint frameSize, bool vertical);
// A track: a bar of fill with a one-pixel border of edge.
STestImage Track(Nimbal::Core::C2DPoint size, uint32_t fillRgb, uint32_t edgeRgb);
// A round thumb of diameter size.x by size.y: inside the ellipse colour,
// outside fully transparent (alpha 0), so an alpha hit test misses the corners.
STestImage Thumb(Nimbal::Core::C2DPoint size, uint32_t rgb);
// A grey-level mask: white inside the rectangle, black elsewhere.
STestImage Mask(Nimbal::Core::C2DPoint size, int x, int y, int width, int height);

}  // namespace NimbalTest
