/*
 * Checks drawing through the platform's graphics library: outlines, fills, text, images and the
 * saved state. Most tests draw on a transparent bitmap and compare the bounding box of the ink or
 * single pixels. Text positions are derived from the font's own metrics, with a small tolerance
 * for glyph edges. The last tests cover which surface type a context gets and text measuring
 * without a surface.
 */
#include "Nimbal/Graphics/DrawSurface.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Nimbal/Graphics/BitmapSurface.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Graphics/Image.h"
#include "Nimbal/Graphics/NativeFont.h"
#include "graphics/GraphicsTestSupport.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using namespace Nimbal::Core::Align;

namespace {

// Glyph side bearings and antialiased edges: ink may stop this far inside the box.
const int kInkTolerance = 2;

// A platform-drawn surface (no software pen) on a flipped 32-bit bitmap.
struct SPlatformCanvas {
  // The surface takes over one reference to the context. The extra Retain leaves a second one for
  // the canvas, so the context can still be read and released after the surface has gone.
  SPlatformCanvas(int width, int height) : context(CreateFlippedBitmapContext(C2DPoint(width, height), 32)) {
    context->Retain();
    surface.reset(new CDrawSurface(context));
  }
  // The surface has to go before the pixel memory it draws on. Left to the member's own
  // destructor, it would go only after this body had already freed that memory.
  ~SPlatformCanvas() {
    surface.reset();
    ReleaseBitmapContextAndData(context);
  }
  GraphicsTest::SPixel At(int x, int y) const { return GraphicsTest::Pixel32(*context, x, y); }
  // The bounding box of every pixel with alpha, or an empty box.
  C2DRectangle Ink() const {
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int y = 0; y < context->GetHeight(); ++y)
      for (int x = 0; x < context->GetWidth(); ++x)
        if (At(x, y).a != 0) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // right is still -1 when no pixel had alpha. The bounds include their last pixel, hence the +
    // 1: columns 2 to 5 are a width of 4.
    return right < 0 ? C2DRectangle() : C2DRectangle(left, top, right - left + 1, bottom - top + 1);
  }
  CNativeContext* context;
  std::unique_ptr<CDrawSurface> surface;
};

// Tests use one fixed family, so the sizes they compare come from the same font. The escapement is
// an angle in degrees, with 0 for level text.
CFont TestFont(int height, float escapement = 0.0f) {
  CFontDescription d;
  d.SetFace(GraphicsTest::kTestFamily);
  d.SetHeight(height);
  d.SetEscapement(escapement);
  return CFont(d);
}

TEST(DrawSurface, StrokesRectangleOutlinesAndPolylinesThroughPixelCentres) {
  SPlatformCanvas canvas(10, 12);
  canvas.surface->SetPenColor(CRGBColor(255, 255, 255));
  // The outline lies inside the rectangle, on columns 2 and 5 and rows 3 and 7. A stroke one unit
  // wide along whole coordinates would cover two rows by half each, so full alpha on the edges
  // proves that it runs through pixel centres.
  canvas.surface->DrawRectangle(C2DRectangle(2, 3, 4, 5));
  EXPECT_EQ(C2DRectangle(2, 3, 4, 5), canvas.Ink());
  for (int x = 3; x <= 4; ++x) {
    EXPECT_EQ(255, canvas.At(x, 3).a);  // edges are whole pixels
    EXPECT_EQ(255, canvas.At(x, 7).a);
  }
  for (int y = 4; y <= 6; ++y) {
    EXPECT_EQ(255, canvas.At(2, y).a);
    EXPECT_EQ(255, canvas.At(5, y).a);
    for (int x = 3; x <= 4; ++x) EXPECT_EQ(0, canvas.At(x, y).a);  // hollow
  }
  SPlatformCanvas empty(10, 10);
  // A rectangle without width and a polyline of one point draw nothing. This is checked before the
  // same canvas takes the real polyline.
  empty.surface->DrawRectangle(C2DRectangle(2, 3, 0, 5));
  const C2DPoint one[] = {{1, 1}};
  empty.surface->DrawPolyline(one, 1);
  EXPECT_EQ(C2DRectangle(), empty.Ink());
  const C2DPoint three[] = {{1, 1}, {6, 1}, {6, 6}};
  empty.surface->DrawPolyline(three, 3);
  EXPECT_EQ(255, empty.At(3, 1).a);
  EXPECT_EQ(255, empty.At(6, 3).a);
  // (3,3) lies on the direct way from the last point back to the first, so this shows that the
  // polyline is not closed.
  EXPECT_EQ(0, empty.At(3, 3).a);
}

TEST(DrawSurface, RestoresThePenColourWithTheState) {
  CFont font = TestFont(20);
  SPlatformCanvas canvas(40, 30);
  canvas.surface->SetFont(font);
  canvas.surface->SetPenColor(CRGBColor(0, 255, 0));
  canvas.surface->SaveState();
  canvas.surface->SetPenColor(CRGBColor(255, 0, 0));
  canvas.surface->RestoreState();
  EXPECT_EQ(CRGBColor(0, 255, 0), canvas.surface->GetPenColor());
  canvas.surface->DrawLine(C2DPoint(0, 0), C2DPoint(39, 0));
  canvas.surface->DrawText("H", C2DPoint(2, 2));
  int red = 0, green = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      red += canvas.At(x, y).r != 0;
      green += canvas.At(x, y).g != 0;
    }
  EXPECT_EQ(0, red);
  // The line fills at most the 40 pixels of row 0. More green pixels than that mean the text took
  // the restored colour too.
  EXPECT_GT(green, 40);
}

TEST(DrawSurface, AlignsTextInItsRectangle) {
  CFont font = TestFont(20);
  CNativeFont* native = font.GetNativeFont();
  double ascent, descent;
  native->GetMetrics(&ascent, &descent);
  const C2DRectangle box(5, 4, 60, 40);
  struct SCase {
    EHAlign h;
    EVAlign v;
    // Centred text has equal space above and below. With an ascent of 18 and a descent of 6 in a
    // height of 40, 8 remain on top and the baseline lies at 8 + 18 = 26.
    double baseline;  // below the box's top
  } cases[] = {{kHAlignRight, kVAlignCenter, (40 - ascent - descent) * 0.5 + ascent},
               {kHAlignLeft, kVAlignTop, ascent},
               {kHAlignCenter, kVAlignBottom, 40 - descent}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << "/" << c.v);
    SPlatformCanvas canvas(80, 60);
    canvas.surface->SetFont(font);
    canvas.surface->DrawText("HH", box, CTextFormat(CTextFormat::kSingleLine, c.v, c.h));
    const C2DRectangle ink = canvas.Ink();
    // 'H' sits on the baseline.
    EXPECT_NEAR(box.y + c.baseline, ink.y + ink.height, 1.0);
    if (c.h == kHAlignRight) {
      EXPECT_NEAR(box.x + box.width, ink.x + ink.width, kInkTolerance);
    } else if (c.h == kHAlignLeft) {
      EXPECT_NEAR(box.x, ink.x, kInkTolerance);
    } else {
      // Centres are compared, because the ink is narrower than the measured text by the glyphs'
      // side bearings.
      EXPECT_NEAR(box.x + box.width / 2.0, ink.x + ink.width / 2.0, kInkTolerance);
    }
  }
}

TEST(DrawSurface, LaysMultiLineTextOutInLinesAndBreaksWordsToTheWidth) {
  CFont font = TestFont(20);
  double ascent, descent;
  font.GetNativeFont()->GetMetrics(&ascent, &descent);
  SPlatformCanvas multi(80, 80);
  multi.surface->SetFont(font);
  const C2DPoint one = multi.surface->GetTextExtent("HH");
  // A line is as high as ascent plus descent, rounded up to whole pixels. The second baseline
  // therefore lies one line height plus one ascent below the top of the box.
  const int lineHeight = static_cast<int>(std::ceil(ascent + descent));
  const CTextFormat multiLine(0, kVAlignTop, kHAlignLeft);
  const C2DRectangle box(5, 4, 60, 70);
  multi.surface->DrawText("HH\nHH", box, multiLine);
  const C2DRectangle ink = multi.Ink();
  EXPECT_NEAR(box.y + lineHeight + ascent, ink.y + ink.height, 1.0);  // the second line's baseline
  EXPECT_NEAR(box.x, ink.x, kInkTolerance);
  // The extent is that of the widest line and not the width of 100 that was offered.
  EXPECT_EQ(C2DPoint(one.x, 2 * lineHeight), multi.surface->GetTextExtent("HH\nHH", multiLine, 100));
  // Word break only with its flag, and only where the width asks for it.
  const CTextFormat wordBreak(CTextFormat::kWordBreak, kVAlignTop, kHAlignLeft);
  // The width holds "HH" exactly but not "HH HH", so the text breaks at the space. A width of 0
  // sets no limit, and without the flag the text stays on one line however narrow the width.
  EXPECT_EQ(C2DPoint(one.x, 2 * lineHeight), multi.surface->GetTextExtent("HH HH", wordBreak, one.x));
  EXPECT_EQ(lineHeight, multi.surface->GetTextExtent("HH HH", wordBreak, 0).y);
  EXPECT_EQ(lineHeight, multi.surface->GetTextExtent("HH HH", multiLine, one.x).y);
  EXPECT_EQ(lineHeight, multi.surface->GetTextExtent("HHHHHHHH", wordBreak, one.x).y);  // one word stays whole
}

TEST(DrawSurface, TurnsTextByTheEscapement) {
  CFont flat = TestFont(20);
  CFont turned = TestFont(20, 90.0f);
  SPlatformCanvas canvas(40, 80);
  canvas.surface->SetFont(flat);
  const C2DPoint size = canvas.surface->GetTextExtent("HHH");
  canvas.surface->SetFont(turned);
  // A quarter turn swaps width and height in GetTextExtent, while MeasureText still gives the size
  // of the level text.
  EXPECT_EQ(C2DPoint(size.y, size.x), canvas.surface->GetTextExtent("HHH"));
  EXPECT_EQ(size, canvas.surface->MeasureText("HHH"));

  const C2DRectangle box(0, 0, 40, 80);
  canvas.surface->DrawText("HHH", box, CTextFormat(CTextFormat::kSingleLine, kVAlignTop, kHAlignLeft));
  const C2DRectangle ink = canvas.Ink();
  // Reads upward from the bottom-left corner: the first glyph sits at the bottom.
  EXPECT_NEAR(80, ink.y + ink.height, kInkTolerance);
  EXPECT_NEAR(80 - size.x, ink.y, 3 * kInkTolerance);
  EXPECT_LE(ink.x + ink.width, size.y);
  EXPECT_GT(ink.height, ink.width);
}

// An angle with no sine turns nothing: the text measures and draws as if flat.
TEST(DrawSurface, AnEscapementThatIsNotFiniteLeavesTheTextFlat) {
  CFont flat = TestFont(20);
  const C2DRectangle box(0, 0, 80, 40);
  const CTextFormat format(CTextFormat::kSingleLine, kVAlignTop, kHAlignLeft);
  SPlatformCanvas expected(80, 40);
  expected.surface->SetFont(flat);
  expected.surface->DrawText("HHH", box, format);
  const C2DPoint size = expected.surface->GetTextExtent("HHH");
  // Two empty results would compare equal below, so the flat reference must have a real width
  // first.
  ASSERT_GT(size.x, 0);
  // The sine and cosine of these values are NaN, and every position computed with them would be
  // NaN as well.
  for (const float escapement : {INFINITY, -INFINITY, NAN}) {
    SCOPED_TRACE(escapement);
    CFont font = TestFont(20, escapement);
    SPlatformCanvas canvas(80, 40);
    canvas.surface->SetFont(font);
    EXPECT_EQ(size, canvas.surface->GetTextExtent("HHH"));
    canvas.surface->DrawText("HHH", box, format);
    EXPECT_EQ(expected.Ink(), canvas.Ink());
  }
}

TEST(DrawSurface, OpaqueTextFillsItsRectangleFirst) {
  CFont font = TestFont(20);
  SPlatformCanvas canvas(60, 40);
  canvas.surface->SetFont(font);
  canvas.surface->SetFillColor(CRGBColor(0, 0, 255));
  canvas.surface->SetTextTransparent(false);
  canvas.surface->DrawText("H", C2DPoint(3, 4));
  const C2DPoint size = canvas.surface->MeasureText("H");
  // The filled area is the measured text size placed at the drawing point, so the ink box matches
  // it exactly, without the tolerance for glyph edges.
  EXPECT_EQ(C2DRectangle(C2DPoint(3, 4), size), canvas.Ink());
  EXPECT_EQ(255, canvas.At(3, 4).b);  // the glyph leaves the top-left corner to the fill
  // 0xC3 begins a two-byte UTF-8 sequence, and 0x28 cannot continue one. Invalid text measures as
  // nothing, just like a null pointer.
  EXPECT_EQ(C2DPoint(0, 0), canvas.surface->MeasureText("\xC3\x28"));
  EXPECT_EQ(C2DPoint(0, 0), canvas.surface->MeasureText(nullptr));
}

TEST(DrawSurface, ReportsOriginAndClipBoxInUserSpace) {
  SPlatformCanvas canvas(20, 10);
  canvas.surface->TranslateOrigin(C2DPoint(3, 2));
  EXPECT_EQ(C2DPoint(-3, -8), canvas.surface->GetOrigin());  // minus the y-up translation (3, 10 - 2)
  // Nothing is clipped yet, so the box is the whole 20 x 10 bitmap seen from the moved origin.
  EXPECT_EQ(C2DRectangle(-3, -2, 20, 10), canvas.surface->GetClipBox());
  canvas.surface->ClipToRect(C2DRectangle(1, 1, 4, 3));
  EXPECT_EQ(C2DRectangle(1, 1, 4, 3), canvas.surface->GetClipBox());
  canvas.surface->SetFillColor(CRGBColor(255, 255, 255));
  canvas.surface->FillRectangle(C2DRectangle(0, 0, 100, 100));
  // The fill is cut to the clip at (1,1), which the origin (3,2) puts at pixel (4,3).
  EXPECT_EQ(C2DRectangle(4, 3, 4, 3), canvas.Ink());

  // The software pen and the platform agree on where a negative origin puts a pixel.
  CDIBBitmap bitmap(C2DPoint(8, 8), 32);
  std::unique_ptr<IDrawSurface> surface(bitmap.GetDrawSurface());
  surface->TranslateOrigin(C2DPoint(-1000, 3));
  EXPECT_EQ(C2DPoint(-1000, 3), surface->GetOrigin());
  surface->SetPenColor(CRGBColor(255, 255, 255));
  surface->DrawPoint(C2DPoint(1002, 1));
  surface->SetFillColor(CRGBColor(255, 255, 255));
  surface->FillRectangle(C2DRectangle(1004, 1, 1, 1));
  const uint32_t* pixels = static_cast<const uint32_t*>(bitmap.GetPixels());
  // 1002 - 1000 = 2 and 1 + 3 = 4, so the point lands in row 4, column 2. The fill at 1004 lands
  // two columns further. Eight 32-bit pixels fill a row without padding, which makes the index 4 *
  // 8 + x.
  EXPECT_EQ(0xFFFFFFFFu, pixels[4 * 8 + 2]);
  EXPECT_EQ(0xFFFFFFFFu, pixels[4 * 8 + 4]);
}

TEST(DrawSurface, DrawsImagesAndBitmapsUpright) {
  uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};  // rows top down
  // The null arguments leave the image no release function, so the array remains the test's. It is
  // declared before the image and therefore outlives it.
  CSharedImage image(CNativeImage::CreateWithData(pixels, 2, 2, 32, 8, nullptr, nullptr));
  SPlatformCanvas canvas(6, 6);
  // The points are the place in the image, the place on the canvas and the size.
  canvas.surface->DrawImage(image, C2DPoint(0, 0), C2DPoint(1, 1), C2DPoint(2, 2));
  canvas.surface->DrawImage(image, C2DPoint(1, 1), C2DPoint(4, 0), C2DPoint(1, 1));  // white part
  auto word = [&](int x, int y) {
    GraphicsTest::SPixel p = canvas.At(x, y);
    // Packs the channels in the same order as the source words, so drawn pixels compare directly
    // with the array.
    return uint32_t(p.a) << 24 | p.r << 16 | p.g << 8 | p.b;
  };
  EXPECT_EQ(pixels[0], word(1, 1));
  EXPECT_EQ(pixels[1], word(2, 1));
  EXPECT_EQ(pixels[2], word(1, 2));
  EXPECT_EQ(pixels[3], word(2, 2));
  EXPECT_EQ(pixels[3], word(4, 0));
  EXPECT_EQ(0u, word(4, 1));

  CDIBBitmap bitmap(C2DPoint(2, 2), 32);
  std::memcpy(bitmap.GetPixels(), pixels, sizeof pixels);
  SPlatformCanvas scaled(4, 4);
  // Each source pixel grows to 2 x 2. Only outer corners are compared, because scaling may blend
  // the pixels in between. An upside-down picture would have blue at the top left.
  scaled.surface->DrawBitmap(bitmap, C2DRectangle(0, 0, 2, 2), C2DRectangle(0, 0, 4, 4));
  const GraphicsTest::SPixel topLeft = scaled.At(0, 0), bottomRight = scaled.At(3, 3);
  EXPECT_EQ(255, topLeft.r);
  EXPECT_EQ(255, bottomRight.b);
  EXPECT_EQ(255, bottomRight.g);

  SPlatformCanvas faint(2, 2);
  // The last argument is the opacity out of 255, so opaque pixels arrive with an alpha of about
  // 128. The fill that follows must be fully opaque again.
  faint.surface->DrawBitmap(bitmap, C2DPoint(0, 0), C2DPoint(0, 0), C2DPoint(2, 2), 128);
  EXPECT_NEAR(128, faint.At(0, 0).a, 1);
  faint.surface->FillRectangle(C2DRectangle(1, 1, 1, 1));  // alpha restored afterwards
  EXPECT_EQ(255, faint.At(1, 1).a);
}

TEST(DrawSurface, CreatedPerContextKind) {
  CNativeContext* bitmapContext = CreateFlippedBitmapContext(C2DPoint(4, 4), 32);
  // The address is kept because releasing the context does not free the pixels. They may be freed
  // only after the surface and the context are gone.
  void* data = bitmapContext->GetData();
  // CreateDrawSurface takes over a reference, and this one is for the surface. The test keeps its
  // own until the Release below.
  bitmapContext->Retain();
  std::unique_ptr<IDrawSurface> software(CreateDrawSurface(bitmapContext));
  ASSERT_NE(nullptr, dynamic_cast<TDIBSurface<CDIB32BGRIterator>*>(software.get()));
  EXPECT_EQ(data, software->GetBitmap()->GetPixels());
  software.reset();
  bitmapContext->Release();
  FreeBitmapData(data);

  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  std::unique_ptr<IDrawSurface> plain(CreateDrawSurface(CNativeContext::CreateForSurface(window, 8, 8)));
  // Drops the test's own reference straight away, so from here the context must keep the cairo
  // surface alive.
  cairo_surface_destroy(window);
  ASSERT_NE(nullptr, dynamic_cast<CDrawSurface*>(plain.get()));
  // A context made for a given surface, not by the bitmap functions, gets the plain platform type
  // without a software pen, and it has no bitmap to show.
  EXPECT_EQ(nullptr, dynamic_cast<CBitmapSurface*>(plain.get()));
  EXPECT_EQ(nullptr, plain->GetBitmap());
  EXPECT_EQ(nullptr, CreateDrawSurface(nullptr));
}

TEST(DrawSurface, GetTextSizeMeasuresOnATemporaryBitmap) {
  CFont font = TestFont(20);
  const CTextFormat single;
  // The last argument would be a surface to measure on. With null the function has to provide one
  // itself, and the text must still measure as one full line.
  const C2DPoint size = GetTextSize("HH", single, 0, &font, nullptr);
  double ascent, descent;
  font.GetNativeFont()->GetMetrics(&ascent, &descent);
  EXPECT_EQ(static_cast<int>(std::ceil(ascent + descent)), size.y);
  EXPECT_GT(size.x, 20);
  EXPECT_EQ(size, GetTextSize("HH", CTextFormat(0, kVAlignTop, kHAlignLeft), 0, &font, nullptr));  // one line either way
  EXPECT_EQ(C2DPoint(0, 0), GetTextSize("HH", single, 0, nullptr, nullptr));  // no font selected
}

}  // namespace
