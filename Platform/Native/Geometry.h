#pragma once
// Floating-point points, sizes and rectangles of the native layer. Frames are
// bottom-up: the origin is the bottom-left corner unless a view is flipped.

namespace Platform {
namespace Native {

struct NPoint {
  double x = 0;
  double y = 0;
};

struct NSize {
  double width = 0;
  double height = 0;
};

struct NRect {
  NPoint origin;
  NSize size;
};

inline NPoint MakePoint(double x, double y) { return NPoint{x, y}; }
inline NSize MakeSize(double w, double h) { return NSize{w, h}; }
inline NRect MakeRect(double x, double y, double w, double h) { return NRect{NPoint{x, y}, NSize{w, h}}; }

inline bool operator==(const NPoint& a, const NPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const NSize& a, const NSize& b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const NRect& a, const NRect& b) { return a.origin == b.origin && a.size == b.size; }
inline bool operator!=(const NRect& a, const NRect& b) { return !(a == b); }

inline double MaxX(const NRect& r) { return r.origin.x + r.size.width; }
inline double MaxY(const NRect& r) { return r.origin.y + r.size.height; }
inline bool IsEmptyRect(const NRect& r) { return r.size.width <= 0 || r.size.height <= 0; }
// Half-open: the left and bottom edges are inside, the right and top edges are not.
inline bool PointInRect(const NPoint& p, const NRect& r) {
  return p.x >= r.origin.x && p.x < MaxX(r) && p.y >= r.origin.y && p.y < MaxY(r);
}
inline NRect IntersectRects(const NRect& a, const NRect& b) {
  const double x0 = a.origin.x > b.origin.x ? a.origin.x : b.origin.x;
  const double y0 = a.origin.y > b.origin.y ? a.origin.y : b.origin.y;
  const double x1 = MaxX(a) < MaxX(b) ? MaxX(a) : MaxX(b);
  const double y1 = MaxY(a) < MaxY(b) ? MaxY(a) : MaxY(b);
  if (x1 <= x0 || y1 <= y0) return NRect{};
  return MakeRect(x0, y0, x1 - x0, y1 - y0);
}
inline NRect UnionRects(const NRect& a, const NRect& b) {
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  const double x0 = a.origin.x < b.origin.x ? a.origin.x : b.origin.x;
  const double y0 = a.origin.y < b.origin.y ? a.origin.y : b.origin.y;
  const double x1 = MaxX(a) > MaxX(b) ? MaxX(a) : MaxX(b);
  const double y1 = MaxY(a) > MaxY(b) ? MaxY(a) : MaxY(b);
  return MakeRect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace Native
}  // namespace Platform
