/*
 * Draws into bitmaps of a few pixels and reads the memory back, so that geometry, pixel layout and
 * rounding are checked against numbers worked out by hand. Most tests use a flipped context, where
 * user coordinates match memory rows from the top; the plain one keeps its origin at the bottom
 * left. SBitmap frees context and buffer together, whereas images, fonts and text lines are
 * released by hand. The last tests cover shared ownership of a buffer between bitmap and image,
 * and font lookup and text placed on a baseline.
 */
#include "Nimbal/Graphics/NativeGraphics.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Nimbal/Graphics/NativeFont.h"
#include "graphics/GraphicsTestSupport.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;
using GraphicsTest::Pixel32;

namespace {

// Antialiased coverage of half a pixel may round either way.
const int kHalfCoverageTolerance = 1;

struct SContextDeleter {
  void operator()(CNativeObject* o) const { ReleaseIfNotNull(o); }
};
// Bitmap contexts in tests: the buffer goes with the context.
struct SBitmap {
  // Takes ownership of the context. It may hold null when a size was refused, and then only the
  // context field may be looked at, not the operators.
  explicit SBitmap(CNativeContext* c) : context(c) {}
  ~SBitmap() { ReleaseBitmapContextAndData(context); }
  CNativeContext* operator->() const { return context; }
  CNativeContext& operator*() const { return *context; }
  CNativeContext* context;
};

// One requested depth and size with the layout it must produce; the refused requests have 0 in
// both result fields.
struct SFormatCase {
  int depth;
  C2DPoint size;
  int bytesPerRow;   // 0: no bitmap
  int bitsPerPixel;
};

// Rows are padded to a multiple of 4 bytes: three 16-bit pixels need 6 and take 8. Depth 1 is
// stored with 8 bits and depth 24 with 32, so three pixels of the latter take 12 bytes.
const SFormatCase kFormats[] = {
    {8, {3, 2}, 4, 8},          {1, {3, 1}, 4, 8},        {16, {3, 2}, 8, 16},
    {24, {3, 2}, 12, 32},       {32, {3, 2}, 12, 32},     {32, {0, 10}, 0, 0},
    {12, {10, 10}, 0, 0},       {32, {-4, 4}, 0, 0},      {32, {kMaxBitmapExtent + 1, 1}, 0, 0},
    {32, {30000, 30000}, 0, 0},  // 3.6 GB: beyond the byte limit
};

TEST(NativeGraphics, MakesZeroFilledBitmapsWithOneLayoutPerDepthAndRefusesBadSizes) {
  for (const SFormatCase& c : kFormats) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " size " << c.size.x << "x" << c.size.y);
    SBitmap bitmap(CreateBitmapContext(c.size, c.depth));
    if (c.bytesPerRow == 0) {
      EXPECT_EQ(nullptr, bitmap.context);
      continue;
    }
    ASSERT_NE(nullptr, bitmap.context);
    EXPECT_EQ(c.bytesPerRow, bitmap->GetBytesPerRow());
    EXPECT_EQ(c.bitsPerPixel, GetBitmapContextBitsPerPixel(bitmap.context));
    EXPECT_EQ(c.size, GetBitmapContextSize(bitmap.context));
    const unsigned char* data = static_cast<const unsigned char*>(GetBitmapContextData(bitmap.context));
    // Runs over whole rows, so the padding bytes have to be zero as well.
    for (int i = 0; i < c.bytesPerRow * c.size.y; ++i) ASSERT_EQ(0, data[i]);
  }
  // The queries accept null and answer with null or zero.
  EXPECT_EQ(nullptr, GetBitmapContextData(nullptr));
  EXPECT_EQ(0, GetBitmapContextBitsPerPixel(nullptr));
  EXPECT_EQ(C2DPoint(0, 0), GetBitmapContextSize(nullptr));
  EXPECT_EQ(C2DPoint(0, 0), GetImageSize(nullptr));
}

TEST(NativeGraphics, FlippedContextPutsTheOriginTopLeftAndPlainContextBottomLeft) {
  SBitmap flipped(CreateFlippedBitmapContext(C2DPoint(4, 3), 32));
  flipped->SetRGBFillColor(64 / 255.0, 0, 32 / 255.0, 1.0);
  // User y 0 is the top row here, so the square lands at column 1 of memory row 0.
  flipped->FillRect(SFloatRect{1, 0, 1, 1});
  GraphicsTest::SPixel p = Pixel32(*flipped, 1, 0);
  EXPECT_EQ(32, p.b);
  EXPECT_EQ(0, p.g);
  EXPECT_EQ(64, p.r);
  EXPECT_EQ(255, p.a);
  EXPECT_EQ(1, GraphicsTest::CountInk(*flipped));
  // The flip is an ordinary transform, y' = 3 - y: user y 0 maps to 3, the top edge of a bitmap 3
  // pixels high.
  const SAffineTransform ctm = flipped->GetCTM();
  EXPECT_EQ(1.0, ctm.a);
  EXPECT_EQ(-1.0, ctm.d);
  EXPECT_EQ(3.0, ctm.ty);

  SBitmap plain(CreateBitmapContext(C2DPoint(4, 3), 32));
  plain->SetRGBFillColor(1, 1, 1, 1);
  plain->FillRect(SFloatRect{0, 0, 1, 1});
  EXPECT_EQ(255, Pixel32(*plain, 0, 2).a);  // bottom row in memory
  EXPECT_EQ(1, GraphicsTest::CountInk(*plain));
}

TEST(NativeGraphics, StoresPremultipliedPixelsAndGreyAnd16BitLayouts) {
  SBitmap argb(CreateFlippedBitmapContext(C2DPoint(2, 2), 32));
  // 128 × 128 / 255 is 64 and 64 × 128 / 255 is 32, stored in the order blue, green, red, alpha.
  argb->SetRGBFillColor(128 / 255.0, 0, 64 / 255.0, 128 / 255.0);  // premultiplied: 64, 0, 32
  argb->FillRect(SFloatRect{0, 0, 1, 1});
  const unsigned char* bytes = static_cast<const unsigned char*>(argb->GetData());
  EXPECT_EQ(32, bytes[0]);
  EXPECT_EQ(0, bytes[1]);
  EXPECT_EQ(64, bytes[2]);
  EXPECT_EQ(128, bytes[3]);

  SBitmap grey(CreateFlippedBitmapContext(C2DPoint(3, 2), 8));
  // Grey is (r + 2g + b) / 4, here (100 + 400 + 40) / 4 = 135.
  grey->SetRGBFillColor(100 / 255.0, 200 / 255.0, 40 / 255.0, 1);
  grey->FillRect(SFloatRect{1, 1, 1, 1});
  EXPECT_EQ(135, GraphicsTest::Byte8(*grey, 1, 1));
  EXPECT_EQ(0, GraphicsTest::Byte8(*grey, 0, 0));

  SBitmap words(CreateFlippedBitmapContext(C2DPoint(3, 2), 16));
  // Five bits per colour with the low three dropped: 255 gives 31, 128 gives 16 and 7 gives 0.
  // That makes 31 << 10 | 16 << 5 = 0x7E00; rounding instead would turn the 7 into 1.
  words->SetRGBFillColor(1, 128 / 255.0, 7 / 255.0, 1);
  words->FillRect(SFloatRect{2, 0, 1, 1});
  EXPECT_EQ(0x7E00, GraphicsTest::Word16(*words, 2, 0));
  EXPECT_EQ(0, GraphicsTest::Word16(*words, 1, 0));
  // What is already in the buffer survives the next drawing call unchanged.
  words->FillRect(SFloatRect{0, 1, 1, 1});
  EXPECT_EQ(0x7E00, GraphicsTest::Word16(*words, 2, 0));
}

TEST(NativeGraphics, StrokesOnePixelButtSegmentsBetweenPixelCentres) {
  SBitmap bitmap(CreateFlippedBitmapContext(C2DPoint(8, 5), 32));
  bitmap->SetRGBStrokeColor(0, 0, 1, 1);
  // The default width of 1 around y 2.5 fills exactly row 2. From x 1.5 to 4.5 the line covers
  // columns 2 and 3 fully and half of columns 1 and 4, which makes four marked pixels.
  bitmap->StrokeLineSegment(1.5, 2.5, 4.5, 2.5);
  for (int x = 2; x <= 3; ++x) EXPECT_EQ(255, Pixel32(*bitmap, x, 2).a) << x;
  EXPECT_NEAR(128, Pixel32(*bitmap, 1, 2).a, kHalfCoverageTolerance);
  EXPECT_NEAR(128, Pixel32(*bitmap, 4, 2).a, kHalfCoverageTolerance);
  EXPECT_EQ(4, GraphicsTest::CountInk(*bitmap));  // one row only
  // A zero-length segment with butt caps leaves no mark.
  bitmap->StrokeLineSegment(6.5, 0.5, 6.5, 0.5);
  EXPECT_EQ(4, GraphicsTest::CountInk(*bitmap));
}

TEST(NativeGraphics, SavesAndRestoresColoursAlphaClipTransformAndAntialiasing) {
  SBitmap bitmap(CreateFlippedBitmapContext(C2DPoint(10, 10), 32));
  bitmap->SetRGBFillColor(1, 0, 0, 1);
  bitmap->SaveGState();
  bitmap->SetRGBFillColor(0, 0, 1, 1);
  bitmap->SetAlpha(0.5);
  bitmap->SetShouldAntialias(false);
  // Set before the translation and kept in target space, so it spans columns 2 .. 5 and does not
  // move with the later TranslateCTM.
  bitmap->ClipToRect(SFloatRect{2, 3, 4, 5});
  const SFloatRect clip = bitmap->GetClipBoundingBox();
  EXPECT_EQ(2.0, clip.x);
  EXPECT_EQ(3.0, clip.y);
  EXPECT_EQ(4.0, clip.width);
  EXPECT_EQ(5.0, clip.height);
  bitmap->TranslateCTM(5, 0);
  // The rectangle now starts at column 5, and the clip ends with that column, so one column of
  // five rows remains.
  bitmap->FillRect(SFloatRect{0, 0, 10, 10});  // clipped to column 5 (translated), rows 3 .. 7
  EXPECT_EQ(5, GraphicsTest::CountInk(*bitmap));
  EXPECT_NEAR(128, Pixel32(*bitmap, 5, 3).b, kHalfCoverageTolerance);
  bitmap->RestoreGState();
  EXPECT_TRUE(bitmap->GetShouldAntialias());
  // This pixel lies outside the clip set above. An opaque red here shows that clip, colour and
  // alpha all came back.
  bitmap->FillRect(SFloatRect{0, 0, 1, 1});
  GraphicsTest::SPixel p = Pixel32(*bitmap, 0, 0);
  EXPECT_EQ(255, p.r);
  EXPECT_EQ(255, p.a);
  const SFloatRect whole = bitmap->GetClipBoundingBox();
  EXPECT_EQ(10.0, whole.width);
  EXPECT_EQ(0.0, bitmap->GetCTM().tx);
  bitmap->RestoreGState();  // unbalanced restores are ignored
  bitmap->FillRect(SFloatRect{9, 9, 1, 1});
  EXPECT_EQ(255, Pixel32(*bitmap, 9, 9).r);
}

TEST(NativeGraphics, RotatesAndScalesTheUserSpace) {
  SBitmap bitmap(CreateFlippedBitmapContext(C2DPoint(10, 10), 32));
  // Each call acts on the user space of the ones before, so a point is scaled first, then rotated
  // and moved last. The unit square grows to 2 × 1, turns to x -1 .. 0, y 0 .. 2, and then shifts
  // by 5 both ways.
  bitmap->TranslateCTM(5, 5);
  bitmap->RotateCTM(M_PI / 2);  // y-down space: x turns toward +y
  bitmap->ScaleCTM(2, 1);
  bitmap->SetRGBFillColor(1, 1, 1, 1);
  bitmap->FillRect(SFloatRect{0, 0, 1, 1});  // covers x 4..5, y 5..7 on the target
  EXPECT_EQ(2, GraphicsTest::CountInk(*bitmap));
  EXPECT_EQ(255, Pixel32(*bitmap, 4, 5).a);
  EXPECT_EQ(255, Pixel32(*bitmap, 4, 6).a);
}

// A 2 × 2 image with four distinct opaque pixels (rows top down).
struct STestImage {
  uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  // Built from the pixels member, which must stay declared first because members are initialised
  // in that order. A row is 2 pixels of 4 bytes, hence 8.
  CNativeImage* image = CNativeImage::CreateWithData(pixels, 2, 2, 32, 8, nullptr, nullptr);
  ~STestImage() { image->Release(); }
};

// Packs the separate components as 0xAARRGGBB, the form of STestImage's pixels. The cast keeps an
// alpha of 255 from overflowing a signed shift.
uint32_t Word32(const CNativeContext& c, int x, int y) {
  GraphicsTest::SPixel p = Pixel32(c, x, y);
  return uint32_t(p.a) << 24 | p.r << 16 | p.g << 8 | p.b;
}

TEST(NativeGraphics, DrawsImagesUprightScaledAndAsSubImages) {
  STestImage test;
  // In y-up space the image's top row lands at the top of the rectangle.
  SBitmap plain(CreateBitmapContext(C2DPoint(2, 2), 32));
  plain->DrawImage(SFloatRect{0, 0, 2, 2}, *test.image);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(test.pixels[i], Word32(*plain, i % 2, i / 2)) << i;

  // Scaled by 2: the corners keep their pixel exactly.
  SBitmap scaled(CreateBitmapContext(C2DPoint(4, 4), 32));
  // Only corners are compared, since pixels between two source colours depend on the filtering.
  scaled->DrawImage(SFloatRect{0, 0, 4, 4}, *test.image);
  EXPECT_EQ(test.pixels[0], Word32(*scaled, 0, 0));
  EXPECT_EQ(test.pixels[3], Word32(*scaled, 3, 3));

  // Column 1 is the last one, so a width of 5 shrinks to 1 and leaves the green pixel. At half
  // alpha it premultiplies to about 128 in both alpha and green.
  CNativeImage* part = test.image->CreateSubImage(1, 0, 5, 1);  // clipped to 1 × 1
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(C2DPoint(1, 1), GetImageSize(part));
  SBitmap one(CreateBitmapContext(C2DPoint(1, 1), 32));
  one->SetAlpha(0.5);
  one->DrawImage(SFloatRect{0, 0, 1, 1}, *part);
  EXPECT_NEAR(128, Pixel32(*one, 0, 0).a, kHalfCoverageTolerance);
  EXPECT_NEAR(128, Pixel32(*one, 0, 0).g, kHalfCoverageTolerance);
  part->Release();
  // Column 2 is just past the image, so nothing is left after clipping and the result is null.
  EXPECT_EQ(nullptr, test.image->CreateSubImage(2, 0, 1, 1));
}

TEST(NativeGraphics, ImagesOfBitmapsShareTheBufferAndTheLastHolderFreesIt) {
  CSharedNativeRecord* record = new CSharedNativeRecord;
  record->m_native = CreateFlippedBitmapContext(C2DPoint(3, 3), 8);
  int notified = 0;
  struct SCounter : Nimbal::Core::ICommand {
    int* count;
    void Execute() override { ++*count; }
  } counter;
  counter.count = &notified;
  record->m_event.Connect(counter);

  CNativeImage* image = CreateImageFromSharedBitmap(*record);
  ASSERT_NE(nullptr, image);
  // One count for the bitmap's side and one for the image. Making the image also fires the
  // record's event once.
  EXPECT_EQ(2, record->m_count);
  EXPECT_EQ(1, notified);
  EXPECT_EQ(8, GetImageBitsPerPixel(image));
  CNativeContext* context = static_cast<CNativeContext*>(record->m_native);
  EXPECT_EQ(context->GetData(), image->GetData());  // no copy
  // Drops the count from 2 to 1. The record belongs to the image from here on and must not be used
  // through this pointer after the image is released.
  ReleaseSharedNative(record);  // the bitmap object goes first
  static_cast<unsigned char*>(image->GetData())[0] = 7;  // still alive (ASan would object)
  image->Release();  // last holder: context and buffer released (LeakSanitizer checks)

  CNativeContext* owned = CreateFlippedBitmapContext(C2DPoint(2, 2), 32);
  // The image takes over context and buffer, so releasing the image is enough; releasing the
  // context as well would free it twice.
  CNativeImage* owning = CreateOwningImageFromBitmapContext(owned);
  ASSERT_NE(nullptr, owning);
  EXPECT_EQ(C2DPoint(2, 2), GetImageSize(owning));
  owning->Release();
  EXPECT_EQ(nullptr, CreateImageFromBitmapContext(nullptr, false, nullptr, nullptr));
}

TEST(NativeFonts, FindsFacesAndKeepsThePlainFaceWhenATraitIsMissing) {
  CNativeFont* plain = CNativeFont::CreateWithName(GraphicsTest::kTestFamily, 12.0);
  ASSERT_NE(nullptr, plain);
  EXPECT_STREQ("DejaVu Sans", plain->GetFamilyName());
  EXPECT_EQ(12.0, plain->GetSize());
  EXPECT_EQ(0u, plain->GetTraits());

  CNativeFont* bold = plain->CreateCopyWithTraits(kNativeFontBold);
  ASSERT_NE(nullptr, bold);
  EXPECT_EQ(unsigned(kNativeFontBold), bold->GetTraits());
  EXPECT_STREQ("DejaVu Sans", bold->GetFamilyName());
  // The pinned font set has no slanted faces: no italic copy, whatever fontconfig would substitute.
  EXPECT_EQ(nullptr, plain->CreateCopyWithTraits(kNativeFontItalic));
  // Traits are all or nothing: the bold face exists, but the request also asks for italic and so
  // gives null instead of a partial match.
  EXPECT_EQ(nullptr, plain->CreateCopyWithTraits(kNativeFontItalic | kNativeFontBold));
  bold->Release();
  plain->Release();

  CNativeFont* ui = CNativeFont::CreateUIFont();
  ASSERT_NE(nullptr, ui);
  EXPECT_STREQ("DejaVu Sans", ui->GetFamilyName());
  EXPECT_EQ(13.0, ui->GetSize());
  ui->Release();
}

// DejaVu Sans: ascent 0.928 em, descent 0.236 em (hhea); metrics are unhinted.
const double kMetricTolerance = 0.05;

TEST(NativeFonts, MeasuresAndDrawsTextLinesAtTheBaseline) {
  CNativeFont* font = CNativeFont::CreateWithName(GraphicsTest::kTestFamily, 20.0);
  ASSERT_NE(nullptr, font);
  CNativeTextLine* line = CNativeTextLine::Create("HH", font, 1, 1, 1, 1, false);
  ASSERT_NE(nullptr, line);
  double ascent = 0, descent = 0;
  const double width = line->GetTypographicBounds(&ascent, &descent);
  // The tolerance scales with the size, so at 20 units it allows 1 unit around 18.56.
  EXPECT_NEAR(0.928 * 20, ascent, kMetricTolerance * 20);
  EXPECT_NEAR(0.236 * 20, descent, kMetricTolerance * 20);
  EXPECT_NEAR(2 * 0.752 * 20, width, kMetricTolerance * 20);  // 'H' advances 0.752 em
  double ix, iy, iw, ih;
  line->GetImageBounds(&ix, &iy, &iw, &ih);
  EXPECT_NEAR(0.0, iy, 0.01);                  // sits on the baseline
  EXPECT_NEAR(0.729 * 20, ih, kMetricTolerance * 20);  // cap height

  SBitmap bitmap(CreateFlippedBitmapContext(C2DPoint(40, 30), 32));
  // The baseline is y 20 from the top. The capitals reach up 14.58 units to about 5.4, and the
  // lowest inked row is 19, which spans 19 to 20.
  bitmap->SetTextPosition(2, 20);
  bitmap->DrawTextLine(*line);
  // Both start outside the scanned rows, so a bitmap without any ink fails the checks below.
  int top = 30, bottom = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (Pixel32(*bitmap, x, y).a != 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_EQ(19, bottom);  // nothing below the baseline
  EXPECT_NEAR(20 - 0.729 * 20, top, 1.0);

  CNativeTextLine* underlined = CNativeTextLine::Create("HH", font, 1, 1, 1, 1, true);
  SBitmap second(CreateFlippedBitmapContext(C2DPoint(40, 30), 32));
  second->SetTextMatrix(SAffineTransform{1, 0, 0, -1, 0, 0});
  second->SetTextPosition(2, 20);
  second->DrawTextLine(*underlined);
  int below = 0;
  for (int y = 20; y < 30; ++y)
    for (int x = 0; x < 40; ++x) below += Pixel32(*second, x, y).a != 0;
  EXPECT_GT(below, 20);  // the underline runs under both letters

  // Malformed UTF-8 gives no line: 0xC3 announces a continuation byte, and 0x28 is not one.
  EXPECT_EQ(nullptr, CNativeTextLine::Create("\xC3\x28", font, 0, 0, 0, 1, false));
  EXPECT_EQ(nullptr, CNativeTextLine::Create("\xED\xA0\x80", font, 0, 0, 0, 1, false));  // surrogate
  EXPECT_EQ(nullptr, CNativeTextLine::Create(nullptr, font, 0, 0, 0, 1, false));
  underlined->Release();
  line->Release();
  font->Release();
}

}  // namespace
