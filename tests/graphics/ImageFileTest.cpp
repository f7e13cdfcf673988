/*
 * Builds small PNG and JPEG files, loads them from memory with LoadPngMemory or from a temporary
 * folder with LoadImageFile, and checks pixels, size, alpha flag and the null result for input
 * that must be refused. The last two tests feed loaded pictures and hand-filled bitmaps to the
 * mask operations. Pixels are compared as exact premultiplied words wherever the coding is
 * lossless, so the expected numbers also fix the rounding. Contexts and images are released on
 * each path, which lets a leak checker judge the failure cases too.
 */
#include "Nimbal/Graphics/ImageFile.h"

#include <cstring>
#include <memory>
#include <random>

#include <gtest/gtest.h>
#include <png.h>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/Graphics/ImageOperations.h"
#include "graphics/ImageFiles.h"
#include "support/TempFolder.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::IMessageLog;
using GraphicsTest::SPngLayout;

namespace {

// The first pixel of a loaded picture as the word 0xAARRGGBB, premultiplied.
struct SLoaded {
  // Takes ownership of the context, which may be null after a refused load; Word must not be
  // called then.
  explicit SLoaded(CNativeContext* c) : context(c) {}
  ~SLoaded() { ReleaseBitmapContextAndData(context); }
  // Counts pixels from the start of the buffer and ignores the row stride, so the index is only
  // meaningful within the first row. The copied bytes B, G, R, A read as 0xAARRGGBB on a
  // little-endian machine.
  uint32_t Word(int i) const {
    uint32_t w;
    std::memcpy(&w, static_cast<const unsigned char*>(context->GetData()) + 4 * i, 4);
    return w;
  }
  CNativeContext* context;
};

// Describes a picture of one row, as height keeps its default of 1. The row is already packed: two
// 4-bit pixels share one byte.
SPngLayout Layout(int colorType, int bitDepth, std::vector<uint8_t> row, int width = 1) {
  SPngLayout desc;
  desc.width = width;
  desc.colorType = colorType;
  desc.bitDepth = bitDepth;
  desc.rows = {row};
  return desc;
}

TEST(ImageFile, DecodesEveryPngColourTypeToPremultipliedWords) {
  // The first pixel uses entry 1, blue with alpha 128, so it premultiplies to 0x80000080. Entry 0
  // would give an opaque colour and hide a mix-up of the indices.
  SPngLayout palette = Layout(PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, 2);
  palette.palette = {10, 20, 30, 0, 0, 255};
  palette.transparency = {255, 128};
  // The high four bits come first: 0x10 is entry 1, then entry 0, so the first pixel is 40, 50,
  // 60, or 0xFF28323C.
  SPngLayout opaquePalette = Layout(PNG_COLOR_TYPE_PALETTE, 4, {0x10}, 2);
  opaquePalette.palette = {10, 20, 30, 40, 50, 60};
  struct SCase {
    const char* name;
    SPngLayout desc;
    uint32_t first;
    // Follows the pixel values rather than the colour type: RGBA with alpha 255 throughout expects
    // false, while a single 254 is enough for true.
    bool hasAlpha;
  } cases[] = {
      {"grey", Layout(PNG_COLOR_TYPE_GRAY, 8, {135}), 0xFF878787u, false},
      {"grey 1 bit", Layout(PNG_COLOR_TYPE_GRAY, 1, {0x80}, 2), 0xFFFFFFFFu, false},
      {"grey 16 bits", Layout(PNG_COLOR_TYPE_GRAY, 16, {0x80, 0x11}), 0xFF808080u, false},
      {"grey and alpha", Layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 128}), 0x80646464u, true},
      {"rgb", Layout(PNG_COLOR_TYPE_RGB, 8, {255, 0, 64}), 0xFFFF0040u, false},
      {"rgba", Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 64, 128}), 0x80800020u, true},
      {"rgba opaque", Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 255}), 0xFF010203u, false},
      {"rgba one pixel 254", Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 255, 255, 255, 255, 255, 255, 254}, 2),
       0xFFFFFFFFu, true},
      {"rgba 16 bits", Layout(PNG_COLOR_TYPE_RGB_ALPHA, 16, {255, 0, 0, 0, 0, 0, 128, 0}), 0x80800000u, true},
      {"palette with tRNS", palette, 0x80000080u, true},
      {"palette 4 bits", opaquePalette, 0xFF28323Cu, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = GraphicsTest::MakePng(c.desc);
    ASSERT_FALSE(bytes.empty());
    // Starts as the opposite of the expected value, so a loader that leaves the flag unwritten
    // fails the case.
    bool hasAlpha = !c.hasAlpha;
    SLoaded loaded(LoadPngMemory(bytes.data(), bytes.size(), &hasAlpha));
    ASSERT_NE(nullptr, loaded.context);
    EXPECT_EQ(C2DPoint(c.desc.width, 1), GetBitmapContextSize(loaded.context));
    EXPECT_EQ(32, loaded.context->GetBitsPerPixel());
    EXPECT_EQ(c.first, loaded.Word(0));
    EXPECT_EQ(c.hasAlpha, hasAlpha);
  }
}

// A .png name binds the file to the PNG decoder with no second try, while an unknown last
// extension or none at all leaves the choice to the leading bytes. That is why the same JPEG fails
// as photo.png and loads as photo.png.bak.
TEST(ImageFile, ChoosesTheDecoderByExtensionThenByContent) {
  NimbalTest::CTempFolder folder;
  const std::vector<uint8_t> png = GraphicsTest::MakeRgbaPng(3, 2, 255, 0, 0, 255);
  const std::vector<uint8_t> jpeg = GraphicsTest::MakeJpeg(2, 1, {255, 255, 255, 0, 0, 0});
  GraphicsTest::WriteFile(folder.Join("upper.PNG"), png);
  GraphicsTest::WriteFile(folder.Join("photo.png"), jpeg);  // a JPEG named .png: the PNG decoder refuses it
  GraphicsTest::WriteFile(folder.Join("photo.png.bak"), jpeg);
  GraphicsTest::WriteFile(folder.Join("nodot"), png);
  GraphicsTest::WriteFile(folder.Join("picture.gif"), {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});

  struct SCase {
    const char* name;
    bool loads;
    bool hasAlpha;
  } cases[] = {{"upper.PNG", true, false}, {"photo.png", false, false}, {"photo.png.bak", true, false},
               {"nodot", true, false},      {"missing.png", false, false}, {"picture.gif", false, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects false, so starting with true shows that the flag is cleared even when the
    // load fails.
    bool hasAlpha = true;
    CNativeImage* image = LoadImageFile(folder.Join(c.name).c_str(), &hasAlpha);
    EXPECT_EQ(c.loads, image != nullptr);
    EXPECT_EQ(c.hasAlpha, hasAlpha);
    ReleaseIfNotNull(image);
  }
  EXPECT_EQ(nullptr, LoadImageFile("", nullptr));
  EXPECT_EQ(nullptr, LoadImageFile(nullptr, nullptr));

  // One log serves both loads, so the count has to stay at 1 after the second one.
  Nimbal::CoreUtilities::CMemMessageLog log;
  EXPECT_EQ(nullptr, LoadImageFile(folder.Join("picture.gif").c_str(), nullptr, &log));
  EXPECT_EQ(1, log.GetCount(IMessageLog::kError));
  EXPECT_EQ(nullptr, LoadImageFile(folder.Join("missing.gif").c_str(), nullptr, &log));
  EXPECT_EQ(1, log.GetCount(IMessageLog::kError));  // a missing file is not a format problem

  bool hasAlpha = true;
  CNativeImage* photo = LoadImageFile(folder.Join("photo.png.bak").c_str(), &hasAlpha);
  ASSERT_NE(nullptr, photo);
  EXPECT_FALSE(hasAlpha);
  EXPECT_EQ(C2DPoint(2, 1), GetImageSize(photo));
  // The bytes run B, G, R, A, so p[3] and p[7] are the alphas of the two pixels. JPEG carries no
  // alpha and the loader has to fill in 255.
  const unsigned char* p = photo->GetData();
  EXPECT_EQ(255, p[3]);
  EXPECT_EQ(255, p[7]);
  EXPECT_GT(p[0], 200);  // white, within the lossy coding
  EXPECT_LT(p[4], 50);   // black
  photo->Release();
}

// The last four inputs are a zero width, a sound header with no pixel data, a file cut in half and
// a bare 8-byte signature. The flag must be cleared for each of them.
TEST(ImageFile, DamagedOrOversizedPngsGiveNullWithoutLeaks) {
  const std::vector<uint8_t> valid = GraphicsTest::MakeRgbaPng(5, 4, 10, 20, 30, 200);
  for (const auto& bytes : {GraphicsTest::MakePngHeaderOnly(100000, 100000),  // beyond the extent limit
                            GraphicsTest::MakePngHeaderOnly(30000, 30000),    // within it, beyond the byte limit
                            GraphicsTest::MakePngHeaderOnly(0, 5), GraphicsTest::MakePngHeaderOnly(4, 4),
                            std::vector<uint8_t>(valid.begin(), valid.begin() + valid.size() / 2),
                            std::vector<uint8_t>(valid.begin(), valid.begin() + 8)}) {
    bool hasAlpha = true;
    EXPECT_EQ(nullptr, LoadPngMemory(bytes.data(), bytes.size(), &hasAlpha));
    EXPECT_FALSE(hasAlpha);
  }

  // Byte flips and cuts over a valid file: whatever comes back is whole or null.
  std::mt19937 random(20261216);
  // The generator has a fixed seed, so a failing round can be reproduced.
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = valid;
    const int flips = 1 + int(random() % 4);
    // The XOR value lies in 1 .. 255 and is never 0, so each flip changes its byte, though two
    // flips may land on the same one.
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
    // The new length is between 1 and the old size, so the input is never empty.
    if (random() % 3 == 0) bytes.resize(random() % bytes.size() + 1);
    SLoaded loaded(LoadPngMemory(bytes.data(), bytes.size(), nullptr));
    if (loaded.context != nullptr) {
      // Damage may still leave a loadable picture of another size, so only the permitted range is
      // checked, not 5 × 4.
      const C2DPoint size = GetBitmapContextSize(loaded.context);
      EXPECT_TRUE(size.x > 0 && size.y > 0 && size.x <= kMaxBitmapExtent && size.y <= kMaxBitmapExtent);
    }
  }
}

// A JPEG whose frame header is rewritten to claim another size.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  // Starts behind the two-byte start marker and patches the first baseline frame header, high byte
  // first: a width of 8193 is stored as 0x20, 0x01. Without such a header the bytes come back
  // unchanged.
  for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // baseline frame: length, precision, height, width
      jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
      break;
    }
  }
  return jpeg;
}

// Images that claim more than they hold: a declared size beyond the pixel limit
// is refused before decoding, and data the decoder has to make up (a cut file,
// stray bytes) is a failed load rather than a picture with grey rows.
TEST(ImageFile, JpegsAndPngsThatClaimMoreThanTheyHoldGiveNull) {
  NimbalTest::CTempFolder folder;
  std::vector<uint8_t> rgb(32 * 32 * 3);
  // The values wrap modulo 256 and give a busy pattern, so the scan holds real data to cut into.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
  const std::vector<uint8_t> jpeg = GraphicsTest::MakeJpeg(32, 32, rgb);
  std::vector<uint8_t> stray = jpeg;
  for (size_t i = 2; i + 1 < stray.size(); ++i) {
    if (stray[i] == 0xFF && stray[i + 1] == 0xDA) {  // before the scan's marker
      stray.insert(stray.begin() + long(i), {0x12, 0x34, 0x56});
      // Needed to end the loop: the marker has just moved three bytes on, so the search would meet
      // it again and insert without end.
      break;
    }
  }
  // The over-limit size is 8193 × 8192 = 67,117,056 pixels, a single column more than 8192 × 8192.
  // Each side alone is far below the 30000 that passes the extent limit, so the product has to be
  // what is refused.
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"whole.jpg", jpeg, true},
      {"huge.jpg", WithDeclaredSize(jpeg, 16384, 8192), false},
      {"over-limit.jpg", WithDeclaredSize(jpeg, 8193, 8192), false},
      {"cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3), false},
      {"stray.jpg", stray, false},
      {"huge.png", GraphicsTest::MakePngHeaderOnly(16384, 8192), false},
      {"over-limit.png", GraphicsTest::MakePngHeaderOnly(8193, 8192), false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsTest::WriteFile(folder.Join(c.name), c.bytes);
    CNativeImage* image = LoadImageFile(folder.Join(c.name).c_str(), nullptr);
    EXPECT_EQ(c.loads, image != nullptr);
    ReleaseIfNotNull(image);
  }
}

// The context's buffer passes to the image, and the caller owns the returned object. The bytes
// must be a loadable PNG, as a null context is not checked for here.
CSharedImage* ImageOf(const std::vector<uint8_t>& png) {
  return new CSharedImage(CreateOwningImageFromBitmapContext(LoadPngMemory(png.data(), png.size(), nullptr)));
}

// Blue is the telling colour: its luminance is well below 255, so a mask value of 255 can only
// come from the alpha.
TEST(ImageOperations, AlphaMaskHoldsTheAlphaAsGrey) {
  SPngLayout desc;
  desc.width = 2;
  desc.rows = {{255, 0, 0, 0, 0, 0, 255, 255}};  // transparent left, opaque blue right
  std::unique_ptr<CSharedImage> image(ImageOf(GraphicsTest::MakePng(desc)));
  std::unique_ptr<CDIBBitmap> mask(CreateAlphaMask(*image));
  ASSERT_EQ(8, mask->GetBitsPerPixel());
  const unsigned char* grey = static_cast<const unsigned char*>(mask->GetPixels());
  EXPECT_EQ(0, grey[0]);
  EXPECT_EQ(255, grey[1]);
}

TEST(ImageOperations, CombinesColourWithMaskLuminance) {
  // The luminance is (r + 2g + b) / 4, rounded down: magenta gives 510 / 4 = 127, and so does pure
  // green.
  struct SCase {
    uint8_t r, g, b;
    uint32_t alpha;
  } cases[] = {{255, 0, 255, 127}, {0, 255, 0, 127}, {255, 255, 255, 255}, {0, 0, 0, 0}};
  for (const SCase& c : cases) {
    CDIBBitmap colour(C2DPoint(1, 1), 32), mask(C2DPoint(1, 1), 32);
    *static_cast<uint32_t*>(colour.GetPixels()) = 0xFFFF8040u;
    *static_cast<uint32_t*>(mask.GetPixels()) = 0xFF000000u | c.r << 16 | c.g << 8 | c.b;
    std::unique_ptr<CDIBBitmap> combined(CombineColorAndMask(colour, mask));
    // Unsigned, because 255 << 24 would overflow an int. For 127 the divisions round down to 127,
    // 63 and 31, so the word is 0x7F7F3F1F.
    const uint32_t l = c.alpha;
    EXPECT_EQ(l << 24 | (255 * l / 255) << 16 | (0x80 * l / 255) << 8 | (0x40 * l / 255),
              *static_cast<const uint32_t*>(combined->GetPixels()));
  }

  // A smaller grey mask: what it does not cover becomes transparent.
  CDIBBitmap colour(C2DPoint(3, 1), 32), grey(C2DPoint(1, 1), 8);
  // White under a mask value of 200 becomes 0xC8 in all four bytes, as colour is premultiplied by
  // the new alpha.
  for (int i = 0; i < 3; ++i) static_cast<uint32_t*>(colour.GetPixels())[i] = 0xFFFFFFFFu;
  *static_cast<uint8_t*>(grey.GetPixels()) = 200;
  std::unique_ptr<CDIBBitmap> combined(CombineColorAndMask(colour, grey));
  const uint32_t* words = static_cast<const uint32_t*>(combined->GetPixels());
  EXPECT_EQ(0xC8C8C8C8u, words[0]);
  EXPECT_EQ(0u, words[1]);
  EXPECT_EQ(0u, words[2]);

  std::unique_ptr<CSharedImage> picture(ImageOf(GraphicsTest::MakeRgbaPng(2, 2, 255, 255, 255, 255)));
  std::unique_ptr<CSharedImage> maskImage(ImageOf(GraphicsTest::MakeRgbaPng(1, 1, 0, 255, 0, 255)));
  std::unique_ptr<ISharedImage> masked(CombineImageWithMask(*picture, *maskImage));
  ASSERT_EQ(C2DPoint(2, 2), masked->GetSize());
  // Offsets 3 and 7 are the alphas of the first two pixels in the top row. The green 1 × 1 mask
  // covers the first with luminance 127.
  const unsigned char* pixels = masked->GetNativeImage()->GetData();
  EXPECT_EQ(127, pixels[3]);  // under the mask
  EXPECT_EQ(0, pixels[7]);    // beyond it
}

}  // namespace
