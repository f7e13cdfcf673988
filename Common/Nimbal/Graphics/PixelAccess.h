#pragma once
// Pixel-by-pixel reading and writing of a bitmap's buffer. Points are not
// bounds-checked: callers pass points inside the bitmap. GUI thread only.

#include <cstddef>

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Graphics/DIBIterator.h"

namespace Nimbal {
namespace Graphics {

class IRGBPixelAccess {
public:
  // 16-bit bitmaps give their 5-bit components (0..31); the others 0..255.
  virtual void GetPixel(const Core::C2DPoint& p, int& r, int& g, int& b) const = 0;
  // 8-bit: (r + 2g + b) >> 2; 16-bit: the top 5 bits of each; 32-bit: opaque.
  virtual void SetPixel(const Core::C2DPoint& p, int r, int g, int b) = 0;
  virtual ~IRGBPixelAccess() {}
};

template <class Iterator>
class TDIBPixelAccess : public virtual IRGBPixelAccess {
public:
  TDIBPixelAccess(void* pixels, int width, int height)
      : m_pixels(static_cast<unsigned char*>(pixels)),
        m_width(width),
        m_height(height),
        m_stride(Iterator::GetStride(width)),
        m_origin(0, 0) {}

  void GetPixel(const Core::C2DPoint& p, int& r, int& g, int& b) const override {
    Iterator::GetRGB(Row(p.y), m_origin.x + p.x, r, g, b);
  }
  void SetPixel(const Core::C2DPoint& p, int r, int g, int b) override {
    Iterator::Put(Row(p.y), m_origin.x + p.x, Iterator::MakePixel(r, g, b));
  }

private:
  unsigned char* Row(int y) const { return m_pixels + size_t(m_origin.y + y) * m_stride; }

  unsigned char* m_pixels;
  int m_width;
  int m_height;
  size_t m_stride;  // bytes
  Core::C2DPoint m_origin;
};

}  // namespace Graphics
}  // namespace Nimbal
