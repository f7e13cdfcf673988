#pragma once
// The one place where the graphics classes make and inspect native objects:
// bitmap contexts with one pixel layout per depth, images over bitmap pixels,
// and the shared record through which several objects hold one native object.
//
// Pixel layouts (rows top to bottom, multi-byte pixels little-endian):
//   depth 1 or 8: one grey byte, rows of width rounded up to a multiple of 4 bytes;
//   depth 16: a word with bit 15 unused, then 5 bits each of r, g, b from the
//             high end down; rows of 2 × width rounded up to an even width;
//   depth 24 and 32: a premultiplied ARGB word (bytes b, g, r, a); rows of 4 × width.
// Depth 24 is the 32-bit layout, so such bitmaps report 32 bits per pixel.
//
// Sizes are computed in size_t; bitmaps wider or higher than kMaxBitmapExtent
// or larger than kMaxBitmapBytes are refused (null), as are non-positive sizes.

#include <cstddef>
#include <cstdint>

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Graphics/NativeContext.h"
#include "Nimbal/Graphics/NativeImage.h"

namespace Nimbal {
namespace Graphics {

class IFontDescription;
class CNativeFont;

const int kMaxBitmapExtent = 32767;
const size_t kMaxBitmapBytes = size_t(512) << 20;

enum ENativeColorSpace { kNativeColorSpaceGray, kNativeColorSpaceRGB };

// The platform bitmap-info words of the layouts.
const uint32_t kBitmapInfoNone = 0;
const uint32_t kBitmapInfo16Bit = 4102;  // 16-bit little-endian, alpha skipped first
const uint32_t kBitmapInfo32Bit = 8194;  // 32-bit little-endian, premultiplied alpha first

// One native object shared by several image, bitmap or font objects.
struct CSharedNativeRecord {
  Core::CEventProvider m_event;  // notified after every change of the count
  CNativeObject* m_native = nullptr;
  int32_t m_count = 1;
};

// Fills the layout of a depth; any depth without layout gives bytes per row 0.
// Bits per component is left alone for depths 24 and 32 (callers preset 8).
void GetBitmapFormat(int depth, const Core::C2DPoint& size, uint32_t& bitmapInfo,
                     ENativeColorSpace& colorSpace, size_t& bytesPerRow, int& bitsPerComponent);
// Bits per pixel of a depth's layout (8, 16 or 32), 0 without layout.
int GetBitmapBitsPerPixel(int depth);

// [main] A zero-filled bitmap context; null for a zero or too large size or a depth
// without layout. The pixel buffer is not owned by the context: free it with
// FreeBitmapData when the bitmap ends.
CNativeContext* CreateBitmapContext(const Core::C2DPoint& size, int depth);
// [main] The same, prepared for y-down drawing: text matrix (1, 0, 0, −1),
// translated by (0, height) and scaled by (1, −1).
CNativeContext* CreateFlippedBitmapContext(const Core::C2DPoint& size, int depth);
void FreeBitmapData(void* data);
// Ends a bitmap context made here that nobody shares: releases the context and frees its pixels.
void ReleaseBitmapContextAndData(CNativeContext* context);

CNativeContext* AsBitmapContext(CNativeContext* context);
void* GetBitmapContextData(const CNativeContext* context);
int GetBitmapContextBitsPerPixel(const CNativeContext* context);
Core::C2DPoint GetBitmapContextSize(const CNativeContext* context);

Core::C2DPoint GetImageSize(const CNativeImage* image);
int GetImageBitsPerPixel(const CNativeImage* image);

// [main] An image reading the bitmap's pixels in place; null for a null or
// non-bitmap context. With takeOwnership and no callback the image frees the
// buffer at its end; with takeOwnership the caller's context reference passes
// to this call (released). Without either, the bitmap must outlive the image.
CNativeImage* CreateImageFromBitmapContext(CNativeContext* context, bool takeOwnership,
                                           ReleaseImageDataCallback release, void* info);
CNativeImage* CreateOwningImageFromBitmapContext(CNativeContext* context);
// [main] An image sharing a shared bitmap's pixels and holding one reference on
// its record; the last holder of the record frees the pixels.
CNativeImage* CreateImageFromSharedBitmap(CSharedNativeRecord& bitmap);
// [main] Gives one reference back; at 0 the native object is released and the record deleted.
void ReleaseSharedNative(CSharedNativeRecord* record);
void ReleaseIfNotNull(CNativeObject* object);

// [main] A native font for the description: the face at height × 0.75 points;
// for weight 700 and/or italic (or underline) the face with exactly those traits
// when the family has one, else the plain face. Null when none can be made, or
// when the height is beyond kMaxFontSize pixels (InputLimits).
CNativeFont* CreateNativeFont(const IFontDescription& description);
// [main] Overwrites the description from the native font: no underline, flag 0,
// quality 2, escapement 0, width 0, then face, height (size × 4/3, truncated),
// italic and weight (700 for bold faces, else 400).
void ReadNativeFont(const CNativeFont* font, IFontDescription& description);

}  // namespace Graphics
}  // namespace Nimbal
