#pragma once
// A PNG of plain frames stacked top to bottom, one per colour (0xRRGGBB), for
// the skins the editor tests give the plug-in.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NimbalTest {

inline bool WriteStripPng(const std::string& path, int width, int frameHeight, const std::vector<uint32_t>& colours) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, frameHeight * static_cast<int>(colours.size()));
  cairo_t* cr = cairo_create(surface);
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t c = colours[i];
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_rectangle(cr, 0, frameHeight * static_cast<double>(i), width, frameHeight);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace NimbalTest
