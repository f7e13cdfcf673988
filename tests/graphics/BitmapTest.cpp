/*
 * Checks the memory behind bitmaps: its layout for each depth, how pixels are converted and read
 * back, and who keeps it alive. Sharers and images made from a bitmap hold counted references to
 * one pixel buffer, which goes with the last holder. Changing a bitmap's size gives that bitmap a
 * new buffer and leaves its sharers on the old one. Impossible sizes leave a bitmap without pixels
 * that can still be used.
 */
#include "Nimbal/Graphics/Bitmap.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "Nimbal/Graphics/Image.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;

namespace {

TEST(Bitmap, ReportsDepthAndStrideOfTheLayoutItWasMadeWith) {
  struct SCase {
    C2DPoint size;
    int depth, bitsPerPixel, bytesPerRow;
  } cases[] = {{{2, 2}, 24, 32, 8}, {{3, 1}, 1, 8, 4}, {{5, 2}, 8, 8, 8}, {{3, 2}, 16, 16, 8}, {{3, 2}, 32, 32, 12}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.depth);
    CDIBBitmap bitmap(c.size, c.depth);
    EXPECT_EQ(c.bitsPerPixel, bitmap.GetBitsPerPixel());
    ASSERT_NE(nullptr, bitmap.GetNativeContext());
    EXPECT_EQ(c.bytesPerRow, bitmap.GetNativeContext()->GetBytesPerRow());
    EXPECT_EQ(c.size, bitmap.GetSize());
  }
}

TEST(Bitmap, WithoutPixelsForAZeroExtentOrAnOversizedRequest) {
  // The third size needs 6.4 billion bytes, more than 32 bits can count. The last needs 1.6
  // billion, which would fit an int and is still refused.
  for (C2DPoint size : {C2DPoint(0, 5), C2DPoint(5, -1), C2DPoint(40000, 40000), C2DPoint(20000, 20000)}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    CDIBBitmap bitmap(size, 32);
    EXPECT_EQ(C2DPoint(0, 0), bitmap.GetSize());
    EXPECT_EQ(32, bitmap.GetBitsPerPixel());  // the depth asked for
    EXPECT_EQ(nullptr, bitmap.GetPixels());
    EXPECT_EQ(nullptr, bitmap.GetDrawSurface());
    EXPECT_EQ(nullptr, bitmap.GetPixelAccess());
    // Clearing without pixels must do nothing and not write through a null pointer.
    bitmap.Clear();
  }
  // Depth 12 matches no supported layout, so the bitmap stays without pixels.
  CDIBBitmap odd(C2DPoint(2, 2), 12);
  EXPECT_EQ(nullptr, odd.GetPixels());
}

TEST(Bitmap, PixelAccessWritesAndReadsEachFormat) {
  struct SCase {
    int depth;
    int r, g, b;
    uint32_t stored;  // the pixel as stored (byte, word or 32-bit word)
    int readR, readG, readB;
  } cases[] = {
      {32, 10, 20, 30, 0xFF0A141Eu, 10, 20, 30},
      {24, 10, 20, 30, 0xFF0A141Eu, 10, 20, 30},
      {16, 255, 128, 7, 0x7E00u, 31, 16, 0},
      {8, 100, 200, 40, 135u, 135, 135, 135},
      {1, 100, 200, 40, 135u, 135, 135, 135},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.depth);
    CDIBBitmap bitmap(C2DPoint(3, 2), c.depth);
    std::unique_ptr<IRGBPixelAccess> access(bitmap.GetPixelAccess());
    ASSERT_NE(nullptr, access);
    access->SetPixel(C2DPoint(1, 1), c.r, c.g, c.b);
    int r = -1, g = -1, b = -1;
    access->GetPixel(C2DPoint(1, 1), r, g, b);
    EXPECT_EQ(c.readR, r);
    EXPECT_EQ(c.readG, g);
    EXPECT_EQ(c.readB, b);
    // Moves to row 1 by the padded row length and then by one pixel to x = 1. Copying into the low
    // bytes of a zeroed word gives the stored value on a little-endian machine.
    const unsigned char* row = static_cast<const unsigned char*>(bitmap.GetPixels()) +
                               bitmap.GetNativeContext()->GetBytesPerRow();
    const int bytes = bitmap.GetBitsPerPixel() / 8;
    uint32_t stored = 0;
    std::memcpy(&stored, row + bytes, bytes);
    EXPECT_EQ(c.stored, stored);
    // The neighbour must still be 0, which shows that only the addressed pixel was written.
    access->GetPixel(C2DPoint(0, 0), r, g, b);
    EXPECT_EQ(0, r + g + b);
  }
}

// Holders are dropped one at a time while the counts and the buffer's address are compared. The
// bitmap that allocated the pixels goes first, so ownership cannot rest with it.
TEST(Bitmap, SharersAndImagesKeepThePixelsUntilTheLastGoes) {
  auto first = std::make_unique<CDIBBitmap>(C2DPoint(4, 4), 32);
  std::unique_ptr<ISharedBitmap> second(first->Share());
  std::unique_ptr<ISharedBitmap> third(second->Share());
  EXPECT_EQ(3, first->GetRefCount());
  EXPECT_EQ(first->GetPixels(), third->GetPixels());
  first.reset();
  EXPECT_EQ(2, second->GetRefCount());
  static_cast<unsigned char*>(second->GetPixels())[0] = 1;  // still there (ASan checks)

  std::unique_ptr<ISharedImage> image(third->CreateImage());
  EXPECT_EQ(3, third->GetRefCount());  // the image holds the bitmap's record
  EXPECT_EQ(1, image->GetRefCount());  // and is shared through a record of its own
  EXPECT_EQ(C2DPoint(4, 4), image->GetSize());
  EXPECT_EQ(second->GetPixels(), image->GetNativeImage()->GetData());
  second.reset();
  third.reset();
  // The byte 1 was written through a bitmap that is gone by now. Reading it here shows that the
  // image shares the buffer and that it is still alive.
  EXPECT_EQ(1, image->GetNativeImage()->GetData()[0]);  // the image holds the pixels now
  std::unique_ptr<ISharedImage> copy(image->Share());
  EXPECT_EQ(2, copy->GetRefCount());
  image.reset();
  EXPECT_EQ(1, copy->GetRefCount());
}

TEST(Bitmap, SetSizeMakesNewZeroedPixelsAndFreesTheOld) {
  CDIBBitmap bitmap(C2DPoint(2, 2), 16);
  // Two rows of two 16-bit pixels are 8 bytes. The pattern would show up below if old contents
  // were carried over.
  std::memset(bitmap.GetPixels(), 0xAB, 8);
  bitmap.SetSize(C2DPoint(5, 3));  // the old buffer is freed (LeakSanitizer checks)
  EXPECT_EQ(C2DPoint(5, 3), bitmap.GetSize());
  EXPECT_EQ(16, bitmap.GetBitsPerPixel());
  const unsigned char* pixels = static_cast<const unsigned char*>(bitmap.GetPixels());
  // Five 16-bit pixels need 10 bytes and are padded to 12, so the three rows take 36 bytes.
  for (int i = 0; i < 12 * 3; ++i) ASSERT_EQ(0, pixels[i]);

  std::memset(bitmap.GetPixels(), 0xAB, 12 * 3);
  bitmap.Clear();
  for (int i = 0; i < 12 * 3; ++i) ASSERT_EQ(0, pixels[i]);

  bitmap.SetSize(C2DPoint(0, 3));
  EXPECT_EQ(nullptr, bitmap.GetPixels());
  bitmap.SetSize(C2DPoint(1, 1));  // the asked depth is kept without pixels
  EXPECT_EQ(16, bitmap.GetBitsPerPixel());

  // A shared bitmap that changes size leaves its sharers their pixels.
  std::unique_ptr<ISharedBitmap> sharer(bitmap.Share());
  bitmap.SetSize(C2DPoint(2, 2));
  EXPECT_EQ(C2DPoint(1, 1), sharer->GetSize());
  // The count falls to 1 because the resized bitmap gave up its hold on the old pixels when it got
  // its own.
  EXPECT_EQ(1, sharer->GetRefCount());
}

// After Detach the adapter shows no pixels, and its destruction must not release the context. The
// count of 1 is the test's own reference, which it then gives up together with the pixel memory.
TEST(Bitmap, AdapterLeavesTheForeignContextAlone) {
  CNativeContext* context = CreateFlippedBitmapContext(C2DPoint(2, 2), 32);
  {
    CBitmapAdapter adapter(context);
    EXPECT_EQ(context->GetData(), adapter.GetPixels());
    EXPECT_EQ(context, adapter.Detach());
    EXPECT_EQ(nullptr, adapter.GetPixels());
  }
  EXPECT_EQ(1, context->GetRetainCount());
  ReleaseBitmapContextAndData(context);
}

}  // namespace
