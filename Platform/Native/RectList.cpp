/*
 * Keeps a list of rectangles short by merging pairs, and rounds rectangles outwards to whole
 * units.
 */
#include "Platform/Native/RectList.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace Native {

namespace {

// Edges count as inside, so a rectangle contains its equal and a duplicate is never added twice.
bool Contains(const NRect& outer, const NRect& inner) {
  return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y && MaxX(inner) <= MaxX(outer) &&
         MaxY(inner) <= MaxY(outer);
}

double Area(const NRect& r) { return r.size.width * r.size.height; }

}  // namespace

void AddRectToList(std::vector<NRect>& list, const NRect& rect, size_t most) {
  if (IsEmptyRect(rect)) return;
  for (const NRect& r : list)
    if (Contains(r, rect)) return;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const NRect& r) { return Contains(rect, r); }), list.end());
  list.push_back(rect);
  // With 0 the loop would go on to look for a pair in a list of one.
  if (most < 1) most = 1;
  while (list.size() > most) {
    // The pair whose covering rectangle wastes the least area.
    size_t a = 0, b = 1;
    double best = -1.0;
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) {
        const double waste = Area(UnionRects(list[i], list[j])) - Area(list[i]) - Area(list[j]);
        if (best < 0.0 || waste < best) {
          best = waste;
          a = i;
          b = j;
        }
      }
    const NRect merged = UnionRects(list[a], list[b]);
    // b is always greater than a, so erasing b first leaves index a valid.
    list.erase(list.begin() + long(b));
    list.erase(list.begin() + long(a));
    // The merged rectangle may cover others, so it is added afresh. Two went and at most one
    // returns, so the recursion ends.
    AddRectToList(list, merged, most);
  }
}

NRect IntegralRect(const NRect& rect) {
  if (IsEmptyRect(rect)) return NRect{};
  // Both edges are rounded, not the width: x 0.5 with width 1 ends at 1.5 and becomes 0 to 2.
  const double x0 = std::floor(rect.origin.x), y0 = std::floor(rect.origin.y);
  const double x1 = std::ceil(MaxX(rect)), y1 = std::ceil(MaxY(rect));
  return MakeRect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace Native
}  // namespace Platform
