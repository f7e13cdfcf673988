/*
 * Gives a bitmap context a drawing surface and, at 8, 16, 24 and 32 bits per pixel, a software pen
 * that writes into the pixel memory. A software pen call has Prepare turn the origin and clip box
 * into pixel bounds, fits the geometry to them, and then reaches Put or Blend, which find the row
 * and hand over to the pixel format's iterator. Dashed lines leave this path for the base class.
 * The pen colour is held twice, in the base and in m_pen, and the two have to change together.
 */
#include "Nimbal/Graphics/BitmapSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Nimbal/Graphics/NativeGraphics.h"

namespace Nimbal {
namespace Graphics {

// ---- CBitmapSurface

CBitmapSurface::CBitmapSurface(CNativeContext* context) : CDrawSurface(context), m_adapter(context) {}

CBitmapSurface::~CBitmapSurface() { m_adapter.Detach(); }

// The context's ty counts up from the bottom edge while bitmap rows count down from the top, hence
// the subtraction: with a height of 100, a ty of 90 is row 10. The base class version returns
// negated offsets, so the two are not interchangeable.
Core::C2DPoint CBitmapSurface::GetOrigin() {
  CNativeContext* context = GetNativeContext();
  if (context == nullptr) return Core::C2DPoint(0, 0);
  const SAffineTransform t = context->GetCTM();
  return Core::C2DPoint(RoundHalfUp(t.tx), context->GetHeight() - RoundHalfUp(t.ty));
}

CNativeContext* CBitmapSurface::DetachNativeContext() {
  m_adapter.Detach();  // the caller owns the context now: no view on it stays behind
  return CDrawSurface::DetachNativeContext();
}

// ---- TDIBSurface

namespace {

// Bresenham and the clipping never leave this many steps undone: every
// Cohen–Sutherland pass moves one end onto a clip edge.
const int kMaxClipPasses = 8;
const double kStraightTolerance = 1.0 / 255.0;

// Bit 1 is past b, 2 before t, 4 past r, 8 before l; 0 is inside. In bounds 0 to 9 the point (12,
// -3) gives 2 | 4 = 6. A NaN fails these comparisons and would pass as inside, so the float
// callers filter it out first.
template <class T>
int Outcode(T x, T y, T l, T r, T t, T b) {
  int code = y > b ? 1 : (y < t ? 2 : 0);
  code |= x > r ? 4 : (x < l ? 8 : 0);
  return code;
}

// a + (edge − b) × (c − a) / (d − b): integers form the product before the
// (truncating) division, wide enough for any two 33-bit differences.
int64_t Cut(int64_t a, int64_t b, int64_t c, int64_t d, int64_t edge) {
  // The divisor is not zero: ClipLine cuts only at an edge that one end is beyond and the other is
  // not.
  const __int128 product = static_cast<__int128>(edge - b) * (c - a);
  return a + static_cast<int64_t>(product / (d - b));
}

double Cut(double a, double b, double c, double d, double edge) { return a + (edge - b) * (c - a) / (d - b); }

// Cohen–Sutherland against the inclusive bounds; false when nothing is left.
template <class T>
bool ClipLine(T& x0, T& y0, T& x1, T& y1, T l, T r, T t, T b) {
  int c0 = Outcode(x0, y0, l, r, t, b), c1 = Outcode(x1, y1, l, r, t, b);
  for (int pass = 0; c0 != 0 || c1 != 0; ++pass) {
    // A shared bit puts both ends beyond the same edge, so no part can show. The pass limit drops
    // a line whose rounded cuts keep landing outside another edge.
    if ((c0 & c1) != 0 || pass == kMaxClipPasses) return false;
    const bool first = c0 != 0;
    const int code = first ? c0 : c1;
    T x, y;
    if (code & 1) {
      x = Cut(x0, y0, x1, y1, b), y = b;
    } else if (code & 2) {
      x = Cut(x0, y0, x1, y1, t), y = t;
    } else if (code & 4) {
      y = Cut(y0, x0, y1, x1, r), x = r;
    } else {
      y = Cut(y0, x0, y1, x1, l), x = l;
    }
    if (first) {
      x0 = x, y0 = y, c0 = Outcode(x0, y0, l, r, t, b);
    } else {
      x1 = x, y1 = y, c1 = Outcode(x1, y1, l, r, t, b);
    }
  }
  return true;
}

double Frac(double v) { return v - static_cast<int64_t>(v); }

bool Finite(const C2DFloatPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

template <class Iterator>
struct TDIBSurface<Iterator>::SPixelSpace {
  int64_t ox, oy;          // user origin in pixels
  int64_t l, r, t, b;      // inclusive clip bounds, inside the bitmap
};

// The context must be a bitmap context of the iterator's depth, as CreateBitmapSurface sees to.
// The stride comes from the iterator's row rule and is not asked from the context: 5 pixels at 8
// bits make rows of 8 bytes.
template <class Iterator>
TDIBSurface<Iterator>::TDIBSurface(CNativeContext* context)
    : CBitmapSurface(context),
      m_pixels(static_cast<unsigned char*>(GetBitmapContextData(context))),
      m_width(context->GetWidth()),
      m_height(context->GetHeight()),
      m_stride(Iterator::GetStride(context->GetWidth())) {}

template <class Iterator>
void TDIBSurface<Iterator>::SetPenColor(const CRGBColor& color) {
  CDrawSurface::SetPenColor(color);
  m_pen = color;
}

// The base pops its saved colour without calling SetPenColor, so m_pen has to be fetched again, or
// solid lines would keep the inner colour.
template <class Iterator>
void TDIBSurface<Iterator>::RestoreState() {
  CDrawSurface::RestoreState();
  m_pen = GetPenColor();
}

// With m_pixels null, Prepare returns false, so later software pen calls do not write into memory
// that now goes with the caller's context.
template <class Iterator>
CNativeContext* TDIBSurface<Iterator>::DetachNativeContext() {
  m_pixels = nullptr;
  return CBitmapSurface::DetachNativeContext();
}

// The clip box is in user units; adding the origin makes it pixels, and the -1 makes the far side
// inclusive. With origin 10, clip x -2 and width 5, l is 8 and r is 12. When nothing of the clip
// lies on the bitmap the result is false and the callers draw nothing.
template <class Iterator>
bool TDIBSurface<Iterator>::Prepare(SPixelSpace& space) {
  if (m_pixels == nullptr) return false;
  const Core::C2DPoint origin = GetOrigin();
  const Core::C2DRectangle clip = GetClipBox();
  space.ox = origin.x;
  space.oy = origin.y;
  space.l = std::max<int64_t>(int64_t(clip.x) + origin.x, 0);
  space.t = std::max<int64_t>(int64_t(clip.y) + origin.y, 0);
  space.r = std::min<int64_t>(int64_t(clip.x) + origin.x + clip.width - 1, m_width - 1);
  space.b = std::min<int64_t>(int64_t(clip.y) + origin.y + clip.height - 1, m_height - 1);
  return space.l <= space.r && space.t <= space.b;
}

// Guards the bitmap only; keeping to the clip box is the caller's part. m_pixels must not be null,
// which a successful Prepare ensures.
template <class Iterator>
void TDIBSurface<Iterator>::Put(int64_t x, int64_t y, Pixel pen) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  Iterator::Put(m_pixels + size_t(y) * m_stride, static_cast<int>(x), pen);
}

template <class Iterator>
void TDIBSurface<Iterator>::Blend(int64_t x, int64_t y, Pixel pen, int weight) {
  if (weight <= 0 || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  Iterator::Blend(m_pixels + size_t(y) * m_stride, static_cast<int>(x), pen, weight > 255 ? 255 : weight);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPoint(const Core::C2DPoint& p) {
  SPixelSpace space;
  if (!Prepare(space)) return;
  const int64_t x = p.x + space.ox, y = p.y + space.oy;
  if (x >= space.l && x <= space.r && y >= space.t && y <= space.b)
    Put(x, y, Iterator::MakePixel(m_pen.r, m_pen.g, m_pen.b));
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPoints(const Core::C2DPoint* points, int count) {
  if (points == nullptr) return;
  for (int i = 0; i < count; ++i) DrawPoint(points[i]);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) {
  if (GetPenStyle() != 0) return CBitmapSurface::DrawLine(from, to);  // cairo draws the dashes
  SPixelSpace space;
  if (!Prepare(space)) return;
  LineInPixels(space, from.x + space.ox, from.y + space.oy, to.x + space.ox, to.y + space.oy);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPolyline(const Core::C2DPoint* points, int count) {
  if (GetPenStyle() != 0) return CBitmapSurface::DrawPolyline(points, count);
  if (points == nullptr || count < 2) return;
  // One look at the clip and origin for every segment: they cannot change meanwhile.
  SPixelSpace space;
  if (!Prepare(space)) return;
  for (int i = 0; i + 1 < count; ++i)
    LineInPixels(space, points[i].x + space.ox, points[i].y + space.oy, points[i + 1].x + space.ox,
                 points[i + 1].y + space.oy);
}

// Bresenham between the clipped ends, both included. Clipping comes first so that the bitmap
// bounds the loop length, however far apart the given points are. Two equal points leave n = 0 and
// draw one pixel.
template <class Iterator>
void TDIBSurface<Iterator>::LineInPixels(const SPixelSpace& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (!ClipLine(x0, y0, x1, y1, s.l, s.r, s.t, s.b)) return;
  const Pixel pen = Iterator::MakePixel(m_pen.r, m_pen.g, m_pen.b);
  const bool steep = std::abs(x1 - x0) < std::abs(y1 - y0);
  int64_t major0 = steep ? y0 : x0, minor0 = steep ? x0 : y0;
  int64_t major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1;
  if (major0 > major1) {
    std::swap(major0, major1);
    std::swap(minor0, minor1);
  }
  const int64_t n = major1 - major0, dminor = std::abs(minor1 - minor0);
  const int64_t step = minor1 > minor0 ? 1 : -1;
  // From (0, 0) to (4, 2), n is 4, dminor is 2 and error starts at 2; the rows for x = 0 to 4 come
  // out as 0, 0, 1, 1, 2.
  int64_t error = n / 2, minor = minor0;
  for (int64_t major = major0; major <= major1; ++major) {
    if (steep)
      Put(minor, major, pen);
    else
      Put(major, minor, pen);
    error -= dminor;
    if (error < 0) {
      minor += step;
      error += n;
    }
  }
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPoint(const C2DFloatPoint& p) {
  if (!Finite(p)) return;
  SPixelSpace space;
  if (!Prepare(space)) return;
  FloatPointInPixels(space, double(p.x) + space.ox, double(p.y) + space.oy);
}

template <class Iterator>
void TDIBSurface<Iterator>::FloatPointInPixels(const SPixelSpace& s, double x, double y) {
  // Only pixels strictly inside the clip bounds are written: a point further
  // out touches none of them (and is never converted to an integer).
  if (!(x > s.l - 1 && x < s.r + 1 && y > s.t - 1 && y < s.b + 1)) return;
  const int64_t ix = static_cast<int64_t>(x), iy = static_cast<int64_t>(y);
  const double fx = x - ix, fy = y - iy;
  const Pixel pen = Iterator::MakePixel(m_pen.r, m_pen.g, m_pen.b);
  // A point is shared out over four pixels by its fractions: at (2.25, 3.5) columns 2 and 3 take
  // 0.75 and 0.25 and each row takes half, so the weights are 95, 31, 95 and 31.
  const struct {
    int64_t x, y;
    double coverage;
  } parts[4] = {{ix, iy, (1 - fx) * (1 - fy)}, {ix + 1, iy, fx * (1 - fy)}, {ix, iy + 1, (1 - fx) * fy}, {ix + 1, iy + 1, fx * fy}};
  for (const auto& part : parts)
    if (s.l < part.x && part.x < s.r && s.t < part.y && part.y < s.b)
      Blend(part.x, part.y, pen, static_cast<int>(255 * part.coverage));
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPoints(const C2DFloatPoint* points, int count) {
  if (points == nullptr) return;
  for (int i = 0; i < count; ++i) DrawPoint(points[i]);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) {
  if (!Finite(from) || !Finite(to)) return;
  if (GetPenStyle() != 0) return CBitmapSurface::DrawLine(from, to);
  SPixelSpace space;
  if (!Prepare(space)) return;
  FloatLineInPixels(space, double(from.x) + space.ox, double(from.y) + space.oy, double(to.x) + space.ox,
                    double(to.y) + space.oy);
}

template <class Iterator>
void TDIBSurface<Iterator>::DrawPolyline(const C2DFloatPoint* points, int count) {
  if (GetPenStyle() != 0) return CBitmapSurface::DrawPolyline(points, count);
  if (points == nullptr || count < 2) return;
  SPixelSpace space;
  if (!Prepare(space)) return;
  for (int i = 0; i + 1 < count; ++i) {
    const C2DFloatPoint& from = points[i];
    const C2DFloatPoint& to = points[i + 1];
    // A non-finite point costs the segments that touch it; the others are still drawn.
    if (!Finite(from) || !Finite(to)) continue;
    FloatLineInPixels(space, double(from.x) + space.ox, double(from.y) + space.oy, double(to.x) + space.ox,
                      double(to.y) + space.oy);
  }
}

template <class Iterator>
void TDIBSurface<Iterator>::FloatLineInPixels(const SPixelSpace& s, double x0, double y0, double x1, double y1) {
  const double L = double(s.l), R = double(s.r), T = double(s.t), B = double(s.b);
  if (!ClipLine(x0, y0, x1, y1, L, R, T, B)) return;
  // Both ends now lie within the clip bounds, so every conversion below is in range.
  const Pixel pen = Iterator::MakePixel(m_pen.r, m_pen.g, m_pen.b);
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  // From here x is the major axis and y the minor one, with a slope between -1 and 1; plot swaps
  // them back when writing.
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double dx = x1 - x0, dy = y1 - y0;
  const double g = dx == 0.0 ? 0.0 : dy / dx;
  const int64_t minorFar = steep ? s.r : s.b;
  // Weights are bytes: (int)(255 × coverage).
  auto plot = [&](int64_t major, int64_t minor, int weight) {
    if (steep)
      Blend(minor, major, pen, weight);
    else
      Blend(major, minor, pen, weight);
  };
  // gap is the part of the end pixel that the line covers along the major axis; the minor fraction
  // then splits it over two rows.
  auto end = [&](int64_t major, double minor, double gap) {
    const int64_t m = static_cast<int64_t>(minor);
    plot(major, m, static_cast<int>(255 * ((1 - Frac(minor)) * gap)));
    if (m + 1 <= minorFar) plot(major, m + 1, static_cast<int>(255 * (Frac(minor) * gap)));
  };
  // Pixels are centred on whole numbers: a start at 2.25 rounds to 2 and covers 2.25 to 2.5, a gap
  // of 0.25, while an end at 6.25 covers 5.5 to 6.25, a gap of 0.75.
  const int64_t xs = static_cast<int64_t>(x0 + 0.5);
  const double ys = y0 + (xs - x0) * g;
  end(xs, ys, 1 - Frac(x0 + 0.5));
  const int64_t xe = static_cast<int64_t>(x1 + 0.5);
  const double ye = y1 + (xe - x1) * g;
  end(xe, ye, Frac(x1 + 0.5));

  // A middle pixel split between the two minor rows by the fraction of y.
  auto split = [&](int64_t major, double minor) {
    // At 3.25, row 4 gets 63 and row 3 gets 192; taking the second as 255 minus the first keeps
    // the sum at 255.
    const int64_t m = static_cast<int64_t>(minor);
    const int upper = static_cast<int>(255 * Frac(minor));
    plot(major, m + 1, upper);
    plot(major, m, 255 - upper);
  };
  if (std::fabs(dy) < kStraightTolerance) {
    // Straight: whole-number runs take the pen as it is, others one constant split.
    const int64_t m = static_cast<int64_t>(ys + 0.5);
    for (int64_t x = xs + 1; x < xe; ++x) {
      // Put writes the pen unchanged, which Blend does not quite do even at weight 255: from 0
      // toward 255 it reaches 254.
      if (std::fabs(ys - m) >= kStraightTolerance)
        split(x, ys);
      else if (steep)
        Put(m, x, pen);
      else
        Put(x, m, pen);
    }
    return;
  }
  double y = ys + g;
  for (int64_t x = xs + 1; x < xe; ++x, y += g) split(x, y);
}

// The member bodies are in this .cpp, so other files can link only against the formats
// instantiated here; a new format needs a line here and a case in CreateBitmapSurface.
template class TDIBSurface<CDIB8MonoIterator>;
template class TDIBSurface<CDIB16BGRIterator>;
template class TDIBSurface<CDIB24BGRIterator>;
template class TDIBSurface<CDIB32BGRIterator>;

IAdaptedDrawSurface* CreateBitmapSurface(CNativeContext* context) {
  if (AsBitmapContext(context) == nullptr) return nullptr;
  switch (context->GetBitsPerPixel()) {
    case 8:
      return new TDIBSurface<CDIB8MonoIterator>(context);
    case 16:
      return new TDIBSurface<CDIB16BGRIterator>(context);
    case 24:
      return new TDIBSurface<CDIB24BGRIterator>(context);
    case 32:
      return new TDIBSurface<CDIB32BGRIterator>(context);
    default:
      return new CBitmapSurface(context);
  }
}

}  // namespace Graphics
}  // namespace Nimbal
