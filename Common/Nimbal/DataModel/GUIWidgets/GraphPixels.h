#pragma once
// Pixel arithmetic shared by the data drawings (curves, grids, scales, maps).
// Skin values and curve values reach these unchecked, so every float-to-int
// conversion saturates (NaN gives 0) and sample counts are capped near the
// pixel extent: a drawing never does more work than its pixels can show.

#include <cmath>
#include <cstdint>
#include <limits>

#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/HSVColorGradient.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// v truncated toward zero, limited to the int range; NaN gives 0.
inline int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// v + 0.5 truncated toward zero (the drawings' rounding to whole pixels).
inline int WholePixel(double v) { return TruncToInt(v + 0.5); }

// A 64-bit result limited to the int range.
inline int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Samples per pixel beyond which a drawing takes no more, and the most it takes.
const int kMaxSamplesPerPixel = 16;
const int kMaxSamples = 1 << 20;

// The most samples worth taking across extent pixels.
inline int SampleCap(int extent) {
  const int64_t cap = int64_t(extent > 1 ? extent : 1) * kMaxSamplesPerPixel;
  return cap < kMaxSamples ? int(cap) : kMaxSamples;
}

// The gradient's colour at x as an opaque 32-bit pixel: 255, r, g, b from the top byte down.
inline uint32_t GradientPixel(const Graphics::CHSVColorGradient& gradient, float x) {
  Graphics::CRGBColor rgb;
  gradient.GetColor(x, rgb);
  return 0xFF000000u | uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | uint32_t(rgb.b);
}

// Row y of a 32-bit bitmap (rows from the top), or null without pixels.
inline uint32_t* BitmapRow(Graphics::IBitmap& bitmap, int y) {
  Graphics::CNativeContext* context = bitmap.GetNativeContext();
  unsigned char* pixels = static_cast<unsigned char*>(bitmap.GetPixels());
  if (context == nullptr || pixels == nullptr) return nullptr;
  return reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(context->GetBytesPerRow()));
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
