/*
 * Turns a curve viewer's positions into pixels, as a polyline or as bars, and keeps the evaluated
 * positions for later draws. Draw settles the number and spacing of samples, decides whether the
 * kept ones still apply, then hands over to DrawBars or DrawCurve, which fetch values through
 * Sample by rising index. A viewer change drops the kept samples through OnRefresh, while size and
 * zoom events are only passed on to listeners. The two drawing methods rely on Draw for valid
 * sizes, spacing and pen.
 */
#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Graphics::C2DFloatPoint;

CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer)
    : m_viewer(viewer),
      m_penStyle(0),
      m_graphStyle(kCurve),
      m_sampleRate(1.0f),
      m_antiAlias(false),
      m_zoomCommand(this, &CCurveGraphics::OnZoomChanged),
      m_refreshCommand(this, &CCurveGraphics::OnRefresh) {
  m_viewer.GetZoomChangedEventProvider().Connect(m_zoomCommand);
  GetSizeChangedEvent().Connect(m_zoomCommand);
  m_viewer.GetChangedEvent().Connect(m_refreshCommand);
}

CCurveGraphics::~CCurveGraphics() {
  m_viewer.GetZoomChangedEventProvider().Disconnect(&m_zoomCommand);
  GetSizeChangedEvent().Disconnect(&m_zoomCommand);
  m_viewer.GetChangedEvent().Disconnect(&m_refreshCommand);
}

void CCurveGraphics::SetColor(const Graphics::CRGBColor& color) {
  if (color == m_color) return;
  m_color = color;
  NotifyRedraw();
}

void CCurveGraphics::SetPenStyle(int style) {
  if (style == m_penStyle) return;
  m_penStyle = style;
  NotifyRedraw();
}

void CCurveGraphics::SetGraphStyle(int style) {
  if (style == m_graphStyle) return;
  m_graphStyle = style;
  NotifyRedraw();
}

void CCurveGraphics::SetAntiAlias(bool antiAlias) {
  if (antiAlias == m_antiAlias) return;
  m_antiAlias = antiAlias;
  NotifyRedraw();
}

void CCurveGraphics::SetSampleRate(float rate) {
  if (rate == m_sampleRate) return;
  m_sampleRate = rate;
  NotifyRedraw();
}

// With a zoom of 1.5 on a width of 200, the curve reaches 100 pixels beyond the drawing; a zoom
// below 1 gives a negative result.
float CCurveGraphics::GetXExtraPixels() const {
  return (m_viewer.GetXAxisConfigConst().GetZoom() - 1.0f) * float(GetSize().x);
}

float CCurveGraphics::GetYExtraPixels() const {
  return (m_viewer.GetYAxisConfigConst().GetZoom() - 1.0f) * float(GetSize().y);
}

float CCurveGraphics::ViewAt(double pixel, int extent) const {
  // Dividing by extent - 1 puts the last pixel exactly at position 1: pixel 100 of 101 gives 1,
  // pixel 50 gives 0.5.
  const float position = extent > 1 ? float(pixel) / float(extent - 1) : 0.0f;
  return m_viewer.GetViewY(position, false);
}

// The samples must be marked stale before the redraw is requested, or a draw could still use
// values from before the change.
void CCurveGraphics::OnRefresh() {
  m_samplesValid = false;
  NotifyRedraw();
}

// The index stands for a place in the draw's sequence, not for a position, so callers must ask in
// the same order, starting at 0, on each draw with the same sampling.
float CCurveGraphics::Sample(size_t index, float position) {
  if (!m_filling && index < m_samples.size()) return m_samples[index];
  const float y = m_viewer.GetViewY(position, false);
  // Appending also works outside a filling draw: if DrawCurve gave up for lack of memory, the next
  // draw finds no samples and adds them here.
  if (index == m_samples.size()) m_samples.push_back(y);
  return y;
}

void CCurveGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  const C2DPoint size = GetSize();
  const int w = size.x, h = size.y;
  if (w < 1 || h < 1) return;
  const bool vertical = m_viewer.IsVertical();
  const int extent = vertical ? h : w;
  const float r = m_sampleRate;
  float sx = 0.0f, sy = 0.0f;
  // The rate is samples per pixel, so 0.5 puts samples 2 pixels apart. A rate of 0 leaves the
  // spacing at 0 and is turned away below.
  if (r != 0.0f) sx = sy = 1.0f / r;
  const float step = m_viewer.GetXAxisConfigConst().GetPositionStep();
  int n;
  if (step == -1.0f) {
    n = WholePixel(double(float(extent) * r));
    if (n > SampleCap(extent)) {  // more samples than pixels can show
      n = SampleCap(extent);
      // The spacing is widened to match the reduced count, so the samples still span the whole
      // extent.
      sx = sy = float(extent) / float(n);
    }
  } else {
    n = std::min(TruncToInt(step), SampleCap(extent));
    if (n < 2) return;
    // A counted axis has samples on both end pixels: 5 positions over 201 pixels lie 50 pixels
    // apart. The return above excludes a zero divisor.
    sx = float(w - 1) / float(n - 1);
    sy = float(h - 1) / float(n - 1);
  }
  // Written as negated comparisons so that a NaN spacing is refused along with zero and negative
  // ones; the loops need a spacing that moves forward.
  if (!(sx > 0.0f) || n < 2 || !(sy > 0.0f)) return;

  SSampling sampling;
  sampling.w = w;
  sampling.h = h;
  sampling.n = n;
  sampling.style = m_graphStyle;
  sampling.sx = sx;
  sampling.sy = sy;
  sampling.vertical = vertical;
  sampling.antiAlias = m_antiAlias;
  // Style and anti-aliasing belong to the comparison because they change where samples are taken:
  // plain bars use whole pixels, the other modes fractional ones.
  m_filling = !m_samplesValid || !(sampling == m_sampling);
  if (m_filling) {
    m_sampling = sampling;
    m_samplesValid = false;
    m_samples.clear();
    try {
      // The extra place is for the closing segment's sample at position 1.
      m_samples.reserve(size_t(n) + 1);
    } catch (const std::bad_alloc&) {
      m_filling = false;
      return;
    }
  }

  surface.SaveState();
  surface.SetPenColor(m_color);
  surface.SetPenStyle(m_penStyle);
  if (m_graphStyle == kBarGraph)
    DrawBars(surface, w, h, sx, sy);
  else
    DrawCurve(surface, w, h, n, sx, sy);
  surface.RestoreState();
  // Set only once drawing has finished, so a draw cut short by an exception leaves the samples
  // marked invalid.
  if (m_filling) m_samplesValid = true;
  m_filling = false;
}

// Each bar runs from the y axis's default position to the sample, upwards or downwards. A sample
// that lands on the baseline is drawn as a single point.
void CCurveGraphics::DrawBars(Graphics::IDrawSurface& surface, int w, int h, float sx, float sy) {
  const float d = m_viewer.GetYAxisConfigConst().GetDefaultPosition(false);
  const bool vertical = m_viewer.IsVertical();
  // Steps are at least extent / cap, so the walk ends within cap + 1 bars.
  const int limit = SampleCap(vertical ? h : w) + 2;
  if (m_antiAlias) {
    if (!vertical) {
      // Rows count downwards while positions grow upwards: with h = 101 and d = 0.5 the baseline
      // is row 101 - 50 - 1 = 50.
      const float b = float(h) - d * float(h - 1) - 1.0f;
      float x = 0.0f;
      for (int i = 0; i < limit && x < float(w); ++i, x += sx) {
        const float y = float(h) - SampleAt(size_t(i), x, w) * float(h - 1) - 1.0f;
        if (y == b)
          surface.DrawPoint(C2DFloatPoint(x, y));
        else
          surface.DrawLine(C2DFloatPoint(x, b), C2DFloatPoint(x, y));
      }
    } else {
      const float b = d * float(w - 1);
      float y = 0.0f;
      for (int i = 0; i < limit && y < float(h); ++i, y += sy) {
        const float x = SampleAt(size_t(i), y, h) * float(w - 1);
        if (x == b)
          surface.DrawPoint(C2DFloatPoint(x, y));
        else
          surface.DrawLine(C2DFloatPoint(b, y), C2DFloatPoint(x, y));
      }
    }
    return;
  }
  if (!vertical) {
    // The subtraction is done in 64 bits because positions are not clamped, and an extreme one
    // could overflow an int before ClampToInt limits it.
    const int b = ClampToInt(int64_t(h - 1) - WholePixel(d * float(h - 1)));
    float xf = 0.0f;
    for (int i = 0; i < limit && xf < float(w); ++i, xf += sx) {
      const int x = WholePixel(xf);  // bars are sampled at the whole pixel
      const int y = ClampToInt(int64_t(h - 1) - WholePixel(SampleAt(size_t(i), x, w) * float(h - 1)));
      if (y == b)
        surface.DrawPoint(C2DPoint(x, y));
      else
        surface.DrawLine(C2DPoint(x, b), C2DPoint(x, y));
    }
  } else {
    const int b = WholePixel(d * float(w - 1));
    float yf = 0.0f;
    for (int i = 0; i < limit && yf < float(h); ++i, yf += sy) {
      const int y = WholePixel(yf);
      const int x = WholePixel(SampleAt(size_t(i), y, h) * float(w - 1));
      if (x == b)
        surface.DrawPoint(C2DPoint(x, y));
      else
        surface.DrawLine(C2DPoint(b, y), C2DPoint(x, y));
    }
  }
}

void CCurveGraphics::DrawCurve(Graphics::IDrawSurface& surface, int w, int h, int n, float sx, float sy) {
  const bool vertical = m_viewer.IsVertical();
  if (m_antiAlias) {
    std::vector<C2DFloatPoint> points;
    try {
      points.resize(size_t(n));
    } catch (const std::bad_alloc&) {
      return;
    }
    float t = 0.0f;
    for (int i = 0; i < n; ++i, t += vertical ? sy : sx) {
      if (!vertical)
        points[size_t(i)] = C2DFloatPoint(t, float(h) - SampleAt(size_t(i), t, w) * float(h - 1) - 1.0f);
      else
        points[size_t(i)] = C2DFloatPoint(SampleAt(size_t(i), t, h) * float(w - 1), t);
    }
    surface.DrawPolyline(points.data(), n);
    const C2DFloatPoint& last = points[size_t(n - 1)];
    // At rate 0.5 a width of 200 puts the last sample at pixel 198, so one more segment leads to
    // pixel 199. Its value takes index n, directly after the curve's own samples.
    if (!vertical && last.x < float(w - 1))
      surface.DrawLine(last, C2DFloatPoint(float(w - 1), float(h) - Sample(size_t(n), 1.0f) * float(h - 1) - 1.0f));
    else if (vertical && last.y < float(h - 1))
      surface.DrawLine(last, C2DFloatPoint(Sample(size_t(n), 1.0f) * float(w - 1), float(h - 1)));
    return;
  }
  std::vector<C2DPoint> points;
  try {
    points.resize(size_t(n));
  } catch (const std::bad_alloc&) {
    return;
  }
  // Sampled at the fractional positions, drawn at whole pixels.
  float t = 0.0f, last = 0.0f;
  for (int i = 0; i < n; ++i, t += vertical ? sy : sx) {
    // Kept before t advances and before rounding, so the test for a closing segment uses the true
    // position of the last sample.
    last = t;
    if (!vertical)
      points[size_t(i)] = C2DPoint(WholePixel(t), ClampToInt(int64_t(h - 1) - WholePixel(SampleAt(size_t(i), t, w) * float(h - 1))));
    else
      points[size_t(i)] = C2DPoint(WholePixel(SampleAt(size_t(i), t, h) * float(w - 1)), WholePixel(t));
  }
  surface.DrawPolyline(points.data(), n);
  const C2DPoint& end = points[size_t(n - 1)];
  if (!vertical && last < float(w - 1))
    surface.DrawLine(end, C2DPoint(w - 1, ClampToInt(int64_t(h - 1) - WholePixel(Sample(size_t(n), 1.0f) * float(h - 1)))));
  else if (vertical && last < float(h - 1))
    surface.DrawLine(end, C2DPoint(WholePixel(Sample(size_t(n), 1.0f) * float(w - 1)), h - 1));
}

// Evaluates the viewer directly and leaves the kept samples alone. For a curve at row 50, rows 48
// to 51 count as hits. For a bar with its baseline at row 80, a value at row 30 covers rows 30 to
// 79, and one at row 120 covers rows 80 to 120.
bool CCurveGraphics::HitTest(const C2DPoint& point) const {
  const C2DPoint size = GetSize();
  const int64_t yc = WholePixel((1.0f - ViewAt(point.x, size.x)) * float(size.y - 1));
  const int64_t y = point.y;
  if (m_graphStyle != kBarGraph) return yc - 2 <= y && y <= yc + 1;
  const float d = m_viewer.GetYAxisConfigConst().GetDefaultPosition(false);
  const int64_t yb = WholePixel((1.0f - d) * float(size.y - 1));
  return y < yb ? y >= yc : y <= yc;
}

// The graphics hold a reference to the viewer and connect to its events, so the viewer must stay
// declared first.
CGUICurveViewer::CGUICurveViewer(Objects::IConstCaptureCurve& curve) : m_viewer(curve), m_graphics(m_viewer) {
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUICurveViewer::~CGUICurveViewer() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
