#pragma once
// An integer rectangle: top-left corner (inclusive) and extent. It covers the
// pixels x <= px < x + width, y <= py < y + height; a zero or negative extent
// covers nothing.
//
// Edges are computed in 64 bits so that rectangles near the integer limits give
// saturated results instead of overflowing.

#include "Nimbal/Core/2DPoint.h"

namespace Nimbal {
namespace Core {

class C2DRectangle {
public:
  constexpr C2DRectangle() : x(0), y(0), width(0), height(0) {}
  constexpr C2DRectangle(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
  constexpr C2DRectangle(const C2DPoint& position, const C2DPoint& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}
  // From two inclusive corners: (3, 4) and (3, 4) give a 1 x 1 rectangle.
  static C2DRectangle FromCorners(const C2DPoint& topLeft, const C2DPoint& bottomRight);

  bool operator==(const C2DRectangle& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(const C2DRectangle& o) const { return !(*this == o); }

  C2DPoint GetPosition() const { return C2DPoint(x, y); }
  C2DPoint GetSize() const { return C2DPoint(width, height); }
  bool IsEmpty() const { return width <= 0 || height <= 0; }

  // Moves the origin by p; the extent stays.
  C2DRectangle& Offset(const C2DPoint& p);
  // Turns a negative extent into a positive one covering the same span.
  C2DRectangle& Normalize();
  // The overlap of both; the origin is (max left, max top) even when empty,
  // a negative extent becomes 0.
  C2DRectangle Intersect(const C2DRectangle& r) const;
  // Removes the strip that r covers along one whole side (top, bottom, left,
  // right, tested in that order); any other cover leaves this unchanged.
  C2DRectangle& Subtract(const C2DRectangle& r);

  int x;
  int y;
  int width;
  int height;
};

}  // namespace Core
}  // namespace Nimbal
