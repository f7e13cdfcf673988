/*
 * Reads single pixels out of bitmap contexts for the graphics tests and points fontconfig at the
 * test fonts during static initialisation.
 */
#include "graphics/GraphicsTestSupport.h"

#include <cstdlib>

namespace GraphicsTest {

namespace {
// Runs before any test: fontconfig reads its configuration on first use.
[[maybe_unused]] const bool s_fontsPinned = setenv("FONTCONFIG_FILE", NIMBAL_TEST_FIXTURES "/graphics/fonts.conf", 1) == 0;
}  // namespace

const char* const kTestFamily = "DejaVu Sans";

// Steps by the context's bytes per row, not by its width, since rows may be padded.
static const unsigned char* Row(const Nimbal::Graphics::CNativeContext& context, int y) {
  return static_cast<const unsigned char*>(context.GetData()) + size_t(y) * context.GetBytesPerRow();
}

SPixel Pixel32(const Nimbal::Graphics::CNativeContext& context, int x, int y) {
  const unsigned char* p = Row(context, y) + 4 * x;
  return SPixel{p[0], p[1], p[2], p[3]};
}

uint8_t Byte8(const Nimbal::Graphics::CNativeContext& context, int x, int y) { return Row(context, y)[x]; }

// Puts the word together low byte first, whatever the machine's byte order: bytes 0x34, 0x12 give
// 0x1234.
uint16_t Word16(const Nimbal::Graphics::CNativeContext& context, int x, int y) {
  const unsigned char* p = Row(context, y) + 2 * x;
  return uint16_t(p[0] | (p[1] << 8));
}

int CountInk(const Nimbal::Graphics::CNativeContext& context) {
  int count = 0;
  for (int y = 0; y < context.GetHeight(); ++y)
    for (int x = 0; x < context.GetWidth(); ++x) count += Pixel32(context, x, y).a != 0;
  return count;
}

}  // namespace GraphicsTest
