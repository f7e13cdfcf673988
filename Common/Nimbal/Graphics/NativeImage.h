#pragma once
// An immutable native image over a pixel buffer in one of the bitmap layouts
// (8-bit grey, 16-bit x1r5g5b5, 32-bit premultiplied ARGB words; rows top to
// bottom). The image reads the buffer in place; when the last reference goes,
// the release callback (if any) is called with its info and the buffer.
// A sub-image is a window on its parent's buffer and keeps the parent alive.

#include <cairo.h>

#include <cstddef>

#include "Nimbal/Graphics/NativeObject.h"

namespace Nimbal {
namespace Graphics {

typedef void (*ReleaseImageDataCallback)(void* info, void* data);

// Writes opaque 32-bit pixels for 8-bit grey or 16-bit x1r5g5b5 rows.
void ExpandToARGB32(const unsigned char* source, int sourceStride, int bitsPerPixel, int width,
                    int height, unsigned char* target, int targetStride);

class CNativeImage : public CNativeObject {
public:
  // [main] Null for a null buffer, a non-positive size or an unknown depth.
  static CNativeImage* CreateWithData(void* data, int width, int height, int bitsPerPixel,
                                      int bytesPerRow, ReleaseImageDataCallback release, void* info);
  // [main] The part (x, y, width, height) of this image, clipped to its bounds;
  // null when nothing is left.
  CNativeImage* CreateSubImage(int x, int y, int width, int height);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBitsPerPixel() const { return m_bitsPerPixel; }
  int GetBytesPerRow() const { return m_bytesPerRow; }
  // The first pixel of this image's top row.
  unsigned char* GetData() const { return m_data; }

  // A cairo surface showing the pixels: in place for 32 bits per pixel, a
  // converted copy otherwise. The caller destroys it; null on failure.
  cairo_surface_t* CreateCairoSurface() const;

private:
  CNativeImage() {}
  ~CNativeImage() override;

  unsigned char* m_data = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_bitsPerPixel = 0;
  int m_bytesPerRow = 0;
  ReleaseImageDataCallback m_release = nullptr;
  void* m_info = nullptr;
  void* m_buffer = nullptr;  // what the callback receives
  CNativeImage* m_parent = nullptr;
};

}  // namespace Graphics
}  // namespace Nimbal
