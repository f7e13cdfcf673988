/*
 * Turns caller pixel buffers into shared images and hands them to cairo. An image either owns the
 * duty to give its buffer back or, as a sub-image, holds a reference on its parent, so the buffer
 * stays until the last window on it is gone. Drawing goes through CreateCairoSurface, which wraps
 * 32-bit pixels directly and sends the other depths through ExpandToARGB32 into memory cairo owns.
 */
#include "Nimbal/Graphics/NativeImage.h"

#include <cstdint>

namespace Nimbal {
namespace Graphics {

void ExpandToARGB32(const unsigned char* source, int sourceStride, int bitsPerPixel, int width,
                    int height, unsigned char* target, int targetStride) {
  for (int y = 0; y < height; ++y) {
    uint32_t* out = reinterpret_cast<uint32_t*>(target + size_t(y) * targetStride);
    const unsigned char* row = source + size_t(y) * sourceStride;
    for (int x = 0; x < width; ++x) {
      uint32_t r, g, b;
      if (bitsPerPixel == 8) {
        r = g = b = row[x];
      } else {  // 5 bits each: the top bits repeated below, so 31 becomes 255
        // The low byte comes first and the top bit is ignored: bytes 00 7C give 0x7C00, so r = 31,
        // g = b = 0 and the pixel is 0xFFFF0000.
        const uint32_t w = row[2 * x] | (uint32_t(row[2 * x + 1]) << 8);
        r = (w >> 10) & 0x1F;
        g = (w >> 5) & 0x1F;
        b = w & 0x1F;
        r = (r << 3) | (r >> 2);
        g = (g << 3) | (g >> 2);
        b = (b << 3) | (b >> 2);
      }
      out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
}

CNativeImage* CNativeImage::CreateWithData(void* data, int width, int height, int bitsPerPixel,
                                           int bytesPerRow, ReleaseImageDataCallback release,
                                           void* info) {
  // On each null return here the release callback is not called, so the buffer stays with the
  // caller.
  if (data == nullptr || width <= 0 || height <= 0) return nullptr;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) return nullptr;
  // Computed in 64 bits so that a huge width cannot wrap; this also rejects negative strides.
  // Three 16-bit pixels need at least 6 bytes.
  if (int64_t(bytesPerRow) < int64_t(width) * (bitsPerPixel / 8)) return nullptr;
  if (bitsPerPixel == 32 && bytesPerRow % 4 != 0) return nullptr;
  CNativeImage* image = new CNativeImage;
  image->m_data = static_cast<unsigned char*>(data);
  image->m_width = width;
  image->m_height = height;
  image->m_bitsPerPixel = bitsPerPixel;
  image->m_bytesPerRow = bytesPerRow;
  image->m_release = release;
  image->m_info = info;
  image->m_buffer = data;
  return image;
}

CNativeImage::~CNativeImage() {
  if (m_parent != nullptr) m_parent->Release();
  if (m_release != nullptr) m_release(m_info, m_buffer);
}

CNativeImage* CNativeImage::CreateSubImage(int x, int y, int width, int height) {
  // Clipping in 64 bits keeps x + width from overflowing. With an image 10 wide, x = -3 and width
  // = 8 give left 0, right 5 and a width of 5.
  int64_t left = x, top = y, right = int64_t(x) + width, bottom = int64_t(y) + height;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > m_width) right = m_width;
  if (bottom > m_height) bottom = m_height;
  if (right <= left || bottom <= top) return nullptr;
  CNativeImage* image = new CNativeImage;
  image->m_data = m_data + size_t(top) * m_bytesPerRow + size_t(left) * (m_bitsPerPixel / 8);
  image->m_width = int(right - left);
  image->m_height = int(bottom - top);
  image->m_bitsPerPixel = m_bitsPerPixel;
  image->m_bytesPerRow = m_bytesPerRow;
  image->m_parent = this;
  Retain();
  return image;
}

cairo_surface_t* CNativeImage::CreateCairoSurface() const {
  if (m_bitsPerPixel == 32) {
    // Cairo keeps only the pointer, so the image must outlive this surface.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(m_data, CAIRO_FORMAT_ARGB32, m_width, m_height, m_bytesPerRow);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards.
  cairo_surface_flush(surface);
  ExpandToARGB32(m_data, m_bytesPerRow, m_bitsPerPixel, m_width, m_height,
                 cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace Graphics
}  // namespace Nimbal
