#pragma once
// Pixel arithmetic shared by the data drawings (curves, grids, scales, maps).
// Skin values and curve values reach these unchecked, so every float-to-int
// conversion saturates (NaN gives 0) and sample counts are capped near the
// pixel extent: a drawing never does more work than its pixels can show.

#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
