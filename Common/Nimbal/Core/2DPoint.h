#pragma once
// An integer point, also used as a size (x the width, y the height).
// Pixels of a y-down system: the top of an area has the smaller y.

namespace Nimbal {
namespace Core {

class C2DRectangle;

class C2DPoint {
public:
  constexpr C2DPoint() : x(0), y(0) {}
  constexpr C2DPoint(int px, int py) : x(px), y(py) {}

  bool operator==(const C2DPoint& other) const { return x == other.x && y == other.y; }
  bool operator!=(const C2DPoint& other) const { return !(*this == other); }

  C2DPoint& operator+=(const C2DPoint& other) {
    x += other.x;
    y += other.y;
    return *this;
  }
  void Negate() {
    x = -x;
    y = -y;
  }
  // True when the point lies in the rectangle's pixels (right and bottom edges excluded).
  bool IsInside(const C2DRectangle& rect) const;

  int x;
  int y;
};

}  // namespace Core
}  // namespace Nimbal
