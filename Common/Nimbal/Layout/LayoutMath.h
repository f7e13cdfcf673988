#pragma once
// Bounds and conversions of the layout arithmetic. Sizes, margins and
// positions come from skins: they are held within kMaxLayoutExtent so that the
// sums of a layout pass stay far from the int limits, and float results are
// turned into ints without undefined behaviour (NaN gives 0, out of range
// saturates).

#include "Nimbal/Core/2DPoint.h"

namespace Nimbal {
namespace Layout {

const int kMaxLayoutExtent = 1 << 20;

// Sizes and margins: 0 to kMaxLayoutExtent.
inline int ClampExtent(int value) {
  return value < 0 ? 0 : (value > kMaxLayoutExtent ? kMaxLayoutExtent : value);
}
inline Core::C2DPoint ClampSize(const Core::C2DPoint& size) {
  return Core::C2DPoint(ClampExtent(size.x), ClampExtent(size.y));
}
// Positions and spacings: -kMaxLayoutExtent to kMaxLayoutExtent.
inline int ClampPosition(int value) {
  return value < -kMaxLayoutExtent ? -kMaxLayoutExtent : (value > kMaxLayoutExtent ? kMaxLayoutExtent : value);
}

// Truncation towards zero.
inline int TruncateToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

// Half away from zero: c + 0.5 truncated for c >= 0, c - 0.5 truncated below.
inline int RoundHalfAwayToInt(double value) { return TruncateToInt(value >= 0.0 ? value + 0.5 : value - 0.5); }

// Where a content block of `content` pixels starts in `extent` pixels by a
// group's internal alignment: 1 centres it, 2 puts it at the end, any other
// value at the start.
inline int AlignBlockOffset(int align, int extent, int content) {
  if (content == extent) return 0;
  if (align == 1) return (extent - content) / 2;
  if (align == 2) return extent - content;
  return 0;
}

}  // namespace Layout
}  // namespace Nimbal
