#pragma once
// Shared helpers of the graphics tests: pixel reading of bitmap contexts and the
// pinned test font set (only the plain and bold DejaVu faces are visible).

#include <cstdint>

#include "Nimbal/Graphics/NativeContext.h"

namespace GraphicsTest {

extern const char* const kTestFamily;  // "DejaVu Sans"

// Byte order of a 32-bit pixel in memory: b, g, r, a.
struct SPixel {
  int b, g, r, a;
};

SPixel Pixel32(const Nimbal::Graphics::CNativeContext& context, int x, int y);
uint8_t Byte8(const Nimbal::Graphics::CNativeContext& context, int x, int y);
uint16_t Word16(const Nimbal::Graphics::CNativeContext& context, int x, int y);
// Number of pixels of a 32-bit bitmap with a non-zero alpha byte.
int CountInk(const Nimbal::Graphics::CNativeContext& context);

}  // namespace GraphicsTest
