/*
 * Rectangle and point arithmetic that widens to 64 bits, computes there and narrows the results
 * back through Saturate. Right and Bottom give exclusive edges, so the point test, the overlap and
 * the strip removal share one half-open convention. Offset, Normalize and Subtract change the
 * object and return it for chaining, while Intersect builds a new rectangle.
 */
#include "Nimbal/Core/2DRectangle.h"

#include <climits>
#include <cstdint>

namespace Nimbal {
namespace Core {

namespace {

int Saturate(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int64_t Right(const C2DRectangle& r) { return int64_t(r.x) + r.width; }
int64_t Bottom(const C2DRectangle& r) { return int64_t(r.y) + r.height; }

}  // namespace

bool C2DPoint::IsInside(const C2DRectangle& rect) const {
  return rect.x <= x && x < Right(rect) && rect.y <= y && y < Bottom(rect);
}

C2DRectangle C2DRectangle::FromCorners(const C2DPoint& topLeft, const C2DPoint& bottomRight) {
  return C2DRectangle(topLeft.x, topLeft.y, Saturate(int64_t(bottomRight.x) - topLeft.x + 1),
                      Saturate(int64_t(bottomRight.y) - topLeft.y + 1));
}

C2DRectangle& C2DRectangle::Offset(const C2DPoint& p) {
  x = Saturate(int64_t(x) + p.x);
  y = Saturate(int64_t(y) + p.y);
  return *this;
}

C2DRectangle& C2DRectangle::Normalize() {
  if (width < 0) {
    // The origin moves first because it needs the old negative extent: x 10 with width -4 becomes
    // x 6 with width 4.
    x = Saturate(int64_t(x) + width);
    width = Saturate(-int64_t(width));
  }
  if (height < 0) {
    y = Saturate(int64_t(y) + height);
    height = Saturate(-int64_t(height));
  }
  return *this;
}

C2DRectangle C2DRectangle::Intersect(const C2DRectangle& r) const {
  const int left = x > r.x ? x : r.x;
  const int top = y > r.y ? y : r.y;
  const int64_t right = Right(*this) < Right(r) ? Right(*this) : Right(r);
  const int64_t bottom = Bottom(*this) < Bottom(r) ? Bottom(*this) : Bottom(r);
  const int64_t w = right - left;
  const int64_t h = bottom - top;
  return C2DRectangle(left, top, w < 0 ? 0 : Saturate(w), h < 0 ? 0 : Saturate(h));
}

C2DRectangle& C2DRectangle::Subtract(const C2DRectangle& r) {
  if (r.x <= x && Right(r) >= Right(*this)) {
    if (r.y <= y) {
      // A full cover makes d larger than the height, which turns negative and so counts as empty:
      // y 0, height 10 under an r ending at 25 becomes y 25, height -15.
      const int64_t d = Bottom(r) - y;
      if (d > 0) {
        y = Saturate(y + d);
        height = Saturate(height - d);
      }
    } else if (Bottom(r) >= Bottom(*this)) {
      // Zero or negative when r starts at or below the bottom edge; nothing is cut then.
      const int64_t d = Bottom(*this) - r.y;
      if (d > 0) height = Saturate(height - d);
    }
  } else if (r.y <= y && Bottom(r) >= Bottom(*this)) {
    if (r.x <= x) {
      const int64_t d = Right(r) - x;
      if (d > 0) {
        x = Saturate(x + d);
        width = Saturate(width - d);
      }
    } else if (Right(r) >= Right(*this)) {
      const int64_t d = Right(*this) - r.x;
      if (d > 0) width = Saturate(width - d);
    }
  }
  return *this;
}

}  // namespace Core
}  // namespace Nimbal
