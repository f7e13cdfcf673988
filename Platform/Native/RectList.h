#pragma once
// A short list of rectangles standing for an area to redraw or copy, kept
// short without growing the area much: what a rectangle of the list already
// covers is not added, what a new rectangle covers leaves the list, and past
// the most allowed the two rectangles whose covering rectangle adds the least
// area become that one. [any] (the list is the caller's)

#include <cstddef>
#include <vector>

#include "Platform/Native/Export.h"
#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

// Empty rectangles are ignored; most is at least 1.
NATIVE_API void AddRectToList(std::vector<NRect>& list, const NRect& rect, size_t most);
// The smallest rectangle of whole units that covers rect; empty stays empty.
NATIVE_API NRect IntegralRect(const NRect& rect);

}  // namespace Native
}  // namespace Platform
