#pragma once
// Reads a pixel of a native window's surface as 0xRRGGBB, in top-left
// coordinates of the window's content. Header only.

#include <cairo.h>

#include <cstdint>

#include "Platform/Native/Window.h"

namespace NimbalTest {

inline uint32_t PixelAt(Platform::Native::CWindow* window, int x, int y) {
  cairo_surface_t* surface = Platform::Native::Surface(window);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4) & 0xFFFFFF;
}

}  // namespace NimbalTest
