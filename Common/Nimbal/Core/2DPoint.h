#pragma once
// An integer point, also used as a size (x the width, y the height).

namespace Nimbal {
namespace Core {

class C2DPoint {
public:
  constexpr C2DPoint() : x(0), y(0) {}
  constexpr C2DPoint(int px, int py) : x(px), y(py) {}

  bool operator==(const C2DPoint& other) const { return x == other.x && y == other.y; }
  bool operator!=(const C2DPoint& other) const { return !(*this == other); }

  int x;
  int y;
};

}  // namespace Core
}  // namespace Nimbal
