#pragma once
// The pixel formats of bitmaps: how a pixel is read, written and blended with
// a coverage weight. They parameterise pixel access and the software pen.
// Rows are addressed by byte pointers; x is the pixel index in the row.
//
//   CDIB8MonoIterator  one grey byte; rows (width + 3) & ~3 bytes
//   CDIB16BGRIterator  x1r5g5b5 little-endian word; rows 2 × (width + (width & 1)) bytes
//   CDIB24BGRIterator  bytes b, g, r; rows (3 × width + 3) & ~3 bytes (foreign buffers only)
//   CDIB32BGRIterator  word 0xAARRGGBB (bytes b, g, r, a); rows 4 × width bytes

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Nimbal {
namespace Graphics {

// c + ((pen − c) × w >> 8), with an arithmetic shift of the possibly negative product.
inline int BlendChannel(int c, int pen, int weight) { return c + (((pen - c) * weight) >> 8); }

struct CDIB32BGRIterator {
  typedef uint32_t Pixel;
  static const int kBitsPerPixel = 32;
  static size_t GetStride(int width) { return size_t(width) * 4; }
  static Pixel MakePixel(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
  static Pixel Load(const unsigned char* row, int x) {
    Pixel p;
    std::memcpy(&p, row + size_t(x) * 4, 4);
    return p;
  }
  static void Put(unsigned char* row, int x, Pixel p) { std::memcpy(row + size_t(x) * 4, &p, 4); }
  static void GetRGB(const unsigned char* row, int x, int& r, int& g, int& b) {
    const Pixel p = Load(row, x);
    r = (p >> 16) & 0xFF;
    g = (p >> 8) & 0xFF;
    b = p & 0xFF;
  }
  static void Blend(unsigned char* row, int x, Pixel pen, int weight) {
    const Pixel p = Load(row, x);
    const int r = BlendChannel((p >> 16) & 0xFF, (pen >> 16) & 0xFF, weight);
    const int g = BlendChannel((p >> 8) & 0xFF, (pen >> 8) & 0xFF, weight);
    const int b = BlendChannel(p & 0xFF, pen & 0xFF, weight);
    Put(row, x, MakePixel(r, g, b));
  }
};

struct CDIB24BGRIterator {
  typedef uint32_t Pixel;  // 0x00RRGGBB
  static const int kBitsPerPixel = 24;
  static size_t GetStride(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }
  static Pixel MakePixel(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
  static void Put(unsigned char* row, int x, Pixel p) {
    unsigned char* q = row + size_t(x) * 3;
    q[0] = p & 0xFF;
    q[1] = (p >> 8) & 0xFF;
    q[2] = (p >> 16) & 0xFF;
  }
  static void GetRGB(const unsigned char* row, int x, int& r, int& g, int& b) {
    const unsigned char* q = row + size_t(x) * 3;
    b = q[0];
    g = q[1];
    r = q[2];
  }
  static void Blend(unsigned char* row, int x, Pixel pen, int weight) {
    unsigned char* q = row + size_t(x) * 3;
    q[0] = static_cast<unsigned char>(BlendChannel(q[0], pen & 0xFF, weight));
    q[1] = static_cast<unsigned char>(BlendChannel(q[1], (pen >> 8) & 0xFF, weight));
    q[2] = static_cast<unsigned char>(BlendChannel(q[2], (pen >> 16) & 0xFF, weight));
  }
};

struct CDIB16BGRIterator {
  typedef uint16_t Pixel;
  static const int kBitsPerPixel = 16;
  static size_t GetStride(int width) { return (size_t(width) + (width & 1)) * 2; }
  // The top 5 bits of each 8-bit component.
  static Pixel MakePixel(int r, int g, int b) { return Pixel((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }
  static Pixel Load(const unsigned char* row, int x) {
    const unsigned char* q = row + size_t(x) * 2;
    return Pixel(q[0] | q[1] << 8);
  }
  static void Put(unsigned char* row, int x, Pixel p) {
    unsigned char* q = row + size_t(x) * 2;
    q[0] = p & 0xFF;
    q[1] = (p >> 8) & 0x7F;  // bit 15 written as 0
  }
  // 5-bit values 0..31, not scaled.
  static void GetRGB(const unsigned char* row, int x, int& r, int& g, int& b) {
    const Pixel p = Load(row, x);
    r = (p & 0x7C00) >> 10;
    g = (p & 0x03E0) >> 5;
    b = p & 0x1F;
  }
  static void Blend(unsigned char* row, int x, Pixel pen, int weight) {
    const Pixel p = Load(row, x);
    int out = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
      const int f = (p >> shift) & 0x1F;
      out |= (BlendChannel(f, (pen >> shift) & 0x1F, weight) & 0x1F) << shift;
    }
    Put(row, x, Pixel(out));
  }
};

struct CDIB8MonoIterator {
  typedef uint8_t Pixel;
  static const int kBitsPerPixel = 8;
  static size_t GetStride(int width) { return (size_t(width) + 3) & ~size_t(3); }
  static Pixel MakePixel(int r, int g, int b) { return Pixel((r + 2 * g + b) >> 2); }
  static void Put(unsigned char* row, int x, Pixel p) { row[x] = p; }
  static void GetRGB(const unsigned char* row, int x, int& r, int& g, int& b) { r = g = b = row[x]; }
  static void Blend(unsigned char* row, int x, Pixel pen, int weight) {
    row[x] = static_cast<unsigned char>(BlendChannel(row[x], pen, weight));
  }
};

}  // namespace Graphics
}  // namespace Nimbal
