#pragma once
// Copies parts of a window's pixels (a cairo image surface, 32-bit words
// holding red, green and blue at bits 16, 8 and 0) into an X drawable with
// XPutImage, through an XImage of our own over the surface's memory. Sending
// only what a pass drew keeps a mostly still editor from moving the whole
// window to the server every frame.
//
// Where the drawable's visual keeps 8-bit red, green and blue at those same
// bits in 32-bit pixels, the surface's memory goes out as it is; any other
// true-colour visual (16 bits, blue first, 10 bits a channel) gets each pixel
// converted through the visual's masks first.
//
// [main]: the thread that uses the display.

#include <vector>

#include <cairo.h>

#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

// display is a Display*, visual a Visual* of the drawable, gc a GC; rects are
// in the surface's whole pixels (x from the left, y from the top row), cut to
// the surface, and land at the same place in the drawable.
void PutSurfaceRects(void* display, unsigned long drawable, void* gc, void* visual, int depth,
                     cairo_surface_t* surface, const std::vector<NRect>& rects);

}  // namespace Native
}  // namespace Platform
