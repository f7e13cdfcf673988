#pragma once
// Small image files made on the spot for the graphics tests: PNGs of any colour
// type and bit depth (rows already packed as the format wants), JPEGs, and a
// PNG header claiming any size.

#include <cstdint>
#include <string>
#include <vector>

namespace GraphicsTest {

struct SPngLayout {
  int width = 1, height = 1;
  int bitDepth = 8;
  int colorType = 6;                      // PNG_COLOR_TYPE_*
  std::vector<std::vector<uint8_t>> rows;  // packed samples, big-endian for 16 bits
  std::vector<uint8_t> palette;           // r, g, b per entry
  std::vector<uint8_t> transparency;      // tRNS alpha per palette entry
};

std::vector<uint8_t> MakePng(const SPngLayout& desc);
std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<uint8_t>& rgb);
// Signature and an IHDR chunk (8-bit RGBA) of that size, then IEND: no pixel data.
std::vector<uint8_t> MakePngHeaderOnly(uint32_t width, uint32_t height);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// A w × h 8-bit RGBA PNG of one colour.
std::vector<uint8_t> MakeRgbaPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace GraphicsTest
