/*
 * Paints test pictures directly into the pixel memory of a bitmap that each picture owns. Every
 * picture starts fully transparent, then is drawn through FillRect, which clips to the bitmap, or
 * through At, which does not. The factories build a local picture and hand it out by move.
 */
#include "support/widgets/TestImages.h"

namespace NimbalTest {

using Nimbal::Core::C2DPoint;

// The bitmap is declared before the image, so it exists when CreateImage runs and is destroyed
// after the image.
STestImage::STestImage(C2DPoint size)
    : bitmap(new Nimbal::Graphics::CDIBBitmap(size, 32)), image(bitmap->CreateImage()) {
  Fill(0);
}

// Rows carry no padding: in a picture 10 wide, (3, 2) is word 2 * 10 + 3 = 23. Callers must keep x
// and y inside.
uint32_t& STestImage::At(int x, int y) {
  return static_cast<uint32_t*>(bitmap->GetPixels())[y * bitmap->GetSize().x + x];
}

void STestImage::Fill(uint32_t argb) { FillRect(0, 0, bitmap->GetSize().x, bitmap->GetSize().y, argb); }

void STestImage::FillRect(int x, int y, int width, int height, uint32_t argb) {
  const C2DPoint size = bitmap->GetSize();
  for (int row = y; row < y + height && row < size.y; ++row)
    for (int column = x; column < x + width && column < size.x; ++column)
      if (row >= 0 && column >= 0) At(column, row) = argb;
}

uint32_t FrameColor(int frame) {
  // Steps far apart in each channel, so neighbouring frames never look alike.
  const uint32_t r = (40u + 53u * static_cast<uint32_t>(frame)) & 0xFFu;
  const uint32_t g = (200u + 97u * static_cast<uint32_t>(frame)) & 0xFFu;
  const uint32_t b = (static_cast<uint32_t>(frame) * 17u + 5u) & 0xFFu;
  // Alpha stays 0 here. Frame 0 gives 0x28C805, frame 1 gives 0x5D2916.
  return (r << 16) | (g << 8) | b;
}

STestImage SolidFrame(C2DPoint size, uint32_t argb) {
  STestImage picture(size);
  picture.Fill(argb);
  return picture;
}

STestImage FilmStrip(int frames, C2DPoint frameSize, bool vertical) {
  const int count = frames > 0 ? frames : 1;
  STestImage picture(vertical ? C2DPoint(frameSize.x, frameSize.y * count) : C2DPoint(frameSize.x * count, frameSize.y));
  for (int i = 0; i < count; ++i) {
    const int x = vertical ? 0 : i * frameSize.x;
    const int y = vertical ? i * frameSize.y : 0;
    picture.FillRect(x, y, frameSize.x, frameSize.y, Opaque(FrameColor(i)));
  }
  return picture;
}

STestImage Track(C2DPoint size, uint32_t fillRgb, uint32_t edgeRgb) {
  STestImage picture(size);
  picture.Fill(Opaque(edgeRgb));
  picture.FillRect(1, 1, size.x - 2, size.y - 2, Opaque(fillRgb));
  return picture;
}

STestImage Thumb(C2DPoint size, uint32_t rgb) {
  STestImage picture(size);
  const double rx = size.x / 2.0, ry = size.y / 2.0;
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      // Distances are taken from pixel centres: at 4 by 4, corner (0, 0) gives 1.125 and stays
      // transparent, (1, 0) gives 0.625 and is painted.
      const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
      if (dx * dx + dy * dy <= 1.0) picture.At(x, y) = Opaque(rgb);
    }
  return picture;
}

STestImage Mask(C2DPoint size, int x, int y, int width, int height) {
  STestImage picture(size);
  picture.Fill(Opaque(0x000000));
  picture.FillRect(x, y, width, height, Opaque(0xFFFFFF));
  return picture;
}

}  // namespace NimbalTest
