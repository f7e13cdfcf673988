/*
 * Checks the drawing of points and lines straight into a bitmap's memory. Each test makes a small
 * zeroed canvas, draws through its surface and reads the raw pixels back, either as stored values
 * or as the set of touched positions. Integer coordinates must give exact pixels and float
 * coordinates blended ones. Clip, origin, pen colour and dash style have to hold across saved and
 * restored states and for extreme coordinates.
 */
#include "Nimbal/Graphics/BitmapSurface.h"

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/Graphics/Bitmap.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;

namespace {

const CRGBColor kWhite(255, 255, 255);

// A bitmap with its software surface.
struct SCanvas {
  // GetDrawSurface hands over a new surface that the canvas owns. The surface is declared after
  // the bitmap, so it is built from a finished bitmap and destroyed before it.
  SCanvas(int width, int height, int depth = 32)
      : bitmap(C2DPoint(width, height), depth), surface(dynamic_cast<IAdaptedDrawSurface*>(bitmap.GetDrawSurface())) {}
  // Returns the pixel as stored, reading bytes from low to high. In 32 bits the colour (10, 20,
  // 30) lies in memory as 1E 14 0A FF and comes back as 0xFF0A141E.
  uint32_t Word(int x, int y) const {
    const CNativeContext* c = bitmap.GetNativeContext();
    const unsigned char* row = static_cast<const unsigned char*>(c->GetData()) + size_t(y) * c->GetBytesPerRow();
    switch (c->GetBitsPerPixel()) {
      case 8:
        return row[x];
      case 16:
        return uint32_t(row[2 * x] | row[2 * x + 1] << 8);
      default:
        // The top byte is widened before the shift, since 0xFF << 24 does not fit a signed int.
        return uint32_t(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16) | uint32_t(row[4 * x + 3]) << 24;
    }
  }
  // Collects every position whose stored value is not 0. Alpha counts too, so in 32 bits even an
  // opaque black pixel is marked.
  std::set<std::pair<int, int>> Marked() const {
    std::set<std::pair<int, int>> marked;
    const C2DPoint size = bitmap.GetSize();
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x)
        if (Word(x, y) != 0) marked.insert({x, y});
    return marked;
  }
  CDIBBitmap bitmap;
  std::unique_ptr<IAdaptedDrawSurface> surface;
};

typedef std::set<std::pair<int, int>> Pixels;

// Both ends are included: Row(5, 0, 9) is the ten pixels of a full row of a 10-wide canvas.
Pixels Row(int y, int x0, int x1) {
  Pixels p;
  for (int x = x0; x <= x1; ++x) p.insert({x, y});
  return p;
}

TEST(BitmapSurface, MadePerDepthAndShowsItsOwnBitmap) {
  struct SCase {
    int depth;
    bool software;
  } cases[] = {{1, true}, {8, true}, {16, true}, {24, true}, {32, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.depth);
    SCanvas canvas(4, 4, c.depth);
    ASSERT_NE(nullptr, canvas.surface);
    EXPECT_EQ(canvas.bitmap.GetPixels(), canvas.surface->GetBitmap()->GetPixels());
  }
  // Depth 24 is stored in 32-bit pixels and therefore gets the 32-bit surface type.
  SCanvas argb(4, 4, 24);
  EXPECT_NE(nullptr, dynamic_cast<TDIBSurface<CDIB32BGRIterator>*>(argb.surface.get()));
  EXPECT_EQ(nullptr, CreateBitmapSurface(nullptr));
}

struct SLineCase {
  const char* name;
  C2DPoint from, to;
  Pixels expected;
};

TEST(BitmapSurface, ClipsAndDrawsIntegerLinesPixelExact) {
  // Both end points are drawn, and each step takes the nearest pixel: from (0,0) to (3,1) the
  // height is 0.33 at x = 1 and 0.67 at x = 2, so the line moves up at x = 2. Reversing the ends
  // must give the same pixels. The corner case runs along x + y = 1, of which only (0,1) and (1,0)
  // lie inside.
  const SLineCase cases[] = {
      {"clipped on both sides", {-5, 5}, {20, 5}, Row(5, 0, 9)},
      {"shallow", {0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"shallow backwards", {3, 1}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"steep", {1, 0}, {2, 3}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
      {"diagonal tie is x-major", {0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
      {"single point", {4, 4}, {4, 4}, {{4, 4}}},
      {"entirely outside", {-5, -1}, {20, -1}, {}},
      {"crossing a corner", {-2, 3}, {3, -2}, {{0, 1}, {1, 0}}},
  };
  for (const SLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    SCanvas canvas(10, 10);
    canvas.surface->SetPenColor(kWhite);
    canvas.surface->DrawLine(c.from, c.to);
    EXPECT_EQ(c.expected, canvas.Marked());
  }
}

TEST(BitmapSurface, PenLinesRespectTheClipOriginAndDetaching) {
  SCanvas canvas(10, 10);
  canvas.surface->SetPenColor(kWhite);
  canvas.surface->SaveState();
  // The clip covers columns and rows 2 to 5, so the diagonal keeps four of its ten pixels.
  canvas.surface->ClipToRect(C2DRectangle(2, 2, 4, 4));
  canvas.surface->DrawLine(C2DPoint(0, 0), C2DPoint(9, 9));
  EXPECT_EQ(Pixels({{2, 2}, {3, 3}, {4, 4}, {5, 5}}), canvas.Marked());
  canvas.surface->DrawPoint(C2DPoint(6, 6));  // outside the clip: ignored
  canvas.surface->RestoreState();

  SCanvas moved(12, 2);
  moved.surface->SetPenColor(kWhite);
  moved.surface->TranslateOrigin(C2DPoint(10, 0));
  EXPECT_EQ(C2DPoint(10, 0), moved.surface->GetOrigin());
  moved.surface->DrawPoint(C2DPoint(0, 0));
  // With the origin at 10 the points land on columns 10, 11 and 0. The last segment runs back
  // across the whole row and marks columns 0 to 11.
  moved.surface->DrawPolyline(std::vector<C2DPoint>{{0, 1}, {1, 1}, {-10, 1}}.data(), 3);
  EXPECT_EQ(Pixels({{10, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}),
            moved.Marked());

  // Detaching passes the surface's context reference to the caller. The surface then has nothing
  // to draw on, and each draw call must quietly do nothing. Marked() still works because it reads
  // through the bitmap.
  CNativeContext* context = canvas.surface->DetachNativeContext();
  const Pixels before = canvas.Marked();
  canvas.surface->DrawLine(C2DPoint(0, 9), C2DPoint(9, 9));
  canvas.surface->DrawPoint(C2DFloatPoint(1.5f, 1.5f));
  canvas.surface->DrawLine(C2DFloatPoint(0, 8), C2DFloatPoint(9, 8));
  EXPECT_EQ(before, canvas.Marked());
  context->Release();  // the bitmap keeps its own reference
}

TEST(BitmapSurface, PenPixelsPerFormat) {
  struct SCase {
    int depth;
    CRGBColor pen;
    uint32_t stored;
  } cases[] = {{32, {10, 20, 30}, 0xFF0A141Eu}, {16, {255, 128, 7}, 0x7E00u}, {8, {100, 200, 40}, 135u}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.depth);
    SCanvas canvas(6, 6, c.depth);
    canvas.surface->SetPenColor(c.pen);
    canvas.surface->DrawPoint(C2DPoint(2, 3));
    canvas.surface->DrawLine(C2DPoint(0, 5), C2DPoint(5, 5));
    EXPECT_EQ(c.stored, canvas.Word(2, 3));
    EXPECT_EQ(c.stored, canvas.Word(5, 5));
    EXPECT_EQ(0u, canvas.Word(2, 2));
  }
  // The pen follows RestoreState.
  SCanvas canvas(4, 4);
  canvas.surface->SetPenColor(CRGBColor(255, 0, 0));
  canvas.surface->SaveState();
  canvas.surface->SetPenColor(CRGBColor(0, 0, 255));
  canvas.surface->RestoreState();
  canvas.surface->DrawPoint(C2DPoint(0, 0));
  EXPECT_EQ(0xFFFF0000u, canvas.Word(0, 0));
}

// A float position spreads the pen over the pixels it touches. The expected values fit weight *
// 255 / 256 rounded down: weight 255 gives 254, 127 gives 126 (0x7E) and 128 gives 127 (0x7F).
TEST(BitmapSurface, FloatPointsAndLinesBlendByCoverage) {
  SCanvas canvas(12, 10);
  canvas.surface->SetPenColor(kWhite);
  canvas.surface->DrawPoint(C2DFloatPoint(5.0f, 5.0f));
  EXPECT_EQ(0xFFFEFEFEu, canvas.Word(5, 5));  // weight 255 over 0 gives 254
  EXPECT_EQ(Pixels({{5, 5}}), canvas.Marked());

  SCanvas half(12, 10);
  half.surface->SetPenColor(kWhite);
  half.surface->DrawPoint(C2DFloatPoint(5.5f, 5.0f));  // weight 127 into both
  EXPECT_EQ(0xFF7E7E7Eu, half.Word(5, 5));
  EXPECT_EQ(0xFF7E7E7Eu, half.Word(6, 5));
  EXPECT_EQ(Pixels({{5, 5}, {6, 5}}), half.Marked());

  SCanvas line(12, 10);
  line.surface->SetPenColor(kWhite);
  line.surface->DrawLine(C2DFloatPoint(1.0f, 4.0f), C2DFloatPoint(8.0f, 4.0f));
  // Inner pixels of a line that lies exactly on a row are stored at full white, while the two end
  // pixels get only half coverage.
  for (int x = 2; x <= 7; ++x) EXPECT_EQ(0xFFFFFFFFu, line.Word(x, 4)) << x;
  EXPECT_EQ(0xFF7E7E7Eu, line.Word(1, 4));
  EXPECT_EQ(0xFF7E7E7Eu, line.Word(8, 4));
  EXPECT_EQ(Row(4, 1, 8), line.Marked());

  SCanvas steep(10, 12);
  steep.surface->SetPenColor(kWhite);
  steep.surface->DrawLine(C2DFloatPoint(4.0f, 1.0f), C2DFloatPoint(4.0f, 8.0f));
  for (int y = 2; y <= 7; ++y) EXPECT_EQ(0xFFFFFFFFu, steep.Word(4, y)) << y;

  // Between two rows: each middle pixel splits the weight 127 / 128.
  SCanvas between(12, 10);
  between.surface->SetPenColor(kWhite);
  between.surface->DrawLine(C2DFloatPoint(1.0f, 4.5f), C2DFloatPoint(8.0f, 4.5f));
  EXPECT_EQ(0xFF7E7E7Eu, between.Word(4, 5));
  EXPECT_EQ(0xFF7F7F7Fu, between.Word(4, 4));
}

TEST(BitmapSurface, HostileCoordinatesNeverWriteOutsideTheClip) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN, infinities and values beyond int have no defined conversion to int in C++. 2147483647.0f
  // rounds up to 2^31 and is already one too large.
  const float floats[] = {nan, inf, -inf, 1e30f, -1e30f, 3.0f, 2147483647.0f, -2147483648.0f};
  // Differences such as INT_MAX - INT_MIN overflow int, and so does adding the origin to values
  // near the limits.
  const int ints[] = {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 3, -3, 1 << 30};
  for (int depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    for (C2DPoint origin : {C2DPoint(0, 0), C2DPoint(5, 5), C2DPoint(-1000, 7)}) {
      SCanvas canvas(10, 10, depth);
      canvas.surface->SetPenColor(kWhite);
      canvas.surface->TranslateOrigin(origin);
      // The clip is given relative to the origin, so subtracting it keeps the real clip at pixels
      // 2 to 7 for each origin. With origin 5 the rectangle starts at -3, and -3 + 5 = 2.
      canvas.surface->ClipToRect(C2DRectangle(2 - origin.x, 2 - origin.y, 6, 6));
      for (float a : floats)
        for (float b : floats) {
          canvas.surface->DrawLine(C2DFloatPoint(a, b), C2DFloatPoint(b, a));
          canvas.surface->DrawLine(C2DFloatPoint(a, 4.0f), C2DFloatPoint(5.0f, b));
          canvas.surface->DrawPoint(C2DFloatPoint(a, b));
        }
      for (int a : ints)
        for (int b : ints) {
          canvas.surface->DrawLine(C2DPoint(a, b), C2DPoint(b, a));
          canvas.surface->DrawLine(C2DPoint(a, 4), C2DPoint(5, b));
          canvas.surface->DrawPoint(C2DPoint(a, b));
        }
      for (const auto& p : canvas.Marked()) {
        EXPECT_TRUE(p.first >= 2 && p.first < 8 && p.second >= 2 && p.second < 8)
            << p.first << ", " << p.second;
      }
      // Without this, a surface that threw every line away would pass.
      EXPECT_FALSE(canvas.Marked().empty());
    }
  }
}

}  // namespace

namespace {

// A dash pattern that began anew at each segment would draw every one-pixel segment solid and mark
// all 40 pixels. Fewer than 36 marks therefore prove that the position in the pattern carries over
// the joins.
TEST(BitmapSurface, DashedPensRunTheirPatternAcrossPolylineJoinsAndEndWithTheState) {
  SCanvas canvas(40, 5);
  std::vector<C2DPoint> points;
  for (int x = 0; x < 40; ++x) points.emplace_back(x, 2);  // one-pixel segments, as curves draw them
  canvas.surface->SetPenColor(kWhite);
  canvas.surface->DrawPolyline(points.data(), int(points.size()));
  EXPECT_EQ(canvas.Marked(), Row(2, 0, 39));

  for (int style = 1; style <= 4; ++style) {
    SCOPED_TRACE(style);
    // All styles share one canvas, so the marks of the previous round have to go first.
    canvas.bitmap.Clear();
    canvas.surface->SaveState();
    canvas.surface->SetPenStyle(style);
    canvas.surface->DrawPolyline(points.data(), int(points.size()));
    canvas.surface->RestoreState();
    const Pixels marked = canvas.Marked();
    EXPECT_GT(marked.size(), 10u);
    EXPECT_LT(marked.size(), 36u);  // gaps, although every segment is shorter than a dash
    for (const auto& p : marked) EXPECT_EQ(p.second, 2);
    // The style was set after SaveState, so RestoreState must bring back the solid pen, style 0.
    EXPECT_EQ(dynamic_cast<CDrawSurface&>(*canvas.surface).GetPenStyle(), 0);
  }
}

}  // namespace
