/*
 * Draws the graduation, subdivision and origin lines of two axes. Draw limits each axis's
 * positions count to what the pixels can show and passes WalkAxis a callback that turns an offset
 * along the axis into a full-length line. WalkAxis steps outwards from the default position both
 * ways, filling each cell with subdivisions before drawing its main line, and leaves the origin
 * line to Draw. Setters and axis changes request a redraw, while size and zoom events are handled
 * apart through their own command.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIGrid.h"

#include <algorithm>
#include <cmath>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xAxis, Controls::IParamViewerConfig& yAxis)
    : m_xAxis(xAxis),
      m_yAxis(yAxis),
      m_xShown(true),
      m_yShown(true),
      m_penStyle(0),
      m_originPenStyle(0),
      m_subdivPenStyle(0),
      m_xSubdivCount(0),
      m_ySubdivCount(0),
      m_zoomCommand(this, &CGridGraphics::OnZoomChanged),
      m_refreshCommand(this, &CGridGraphics::OnRefresh) {
  m_xAxis.GetChangedEventProvider().Connect(m_refreshCommand);
  m_yAxis.GetChangedEventProvider().Connect(m_refreshCommand);
  GetSizeChangedEvent().Connect(m_zoomCommand);
  m_xAxis.GetZoomChangedEventProvider().Connect(m_zoomCommand);
  m_yAxis.GetZoomChangedEventProvider().Connect(m_zoomCommand);
}

CGridGraphics::~CGridGraphics() {
  m_xAxis.GetChangedEventProvider().Disconnect(&m_refreshCommand);
  m_yAxis.GetChangedEventProvider().Disconnect(&m_refreshCommand);
  GetSizeChangedEvent().Disconnect(&m_zoomCommand);
  m_xAxis.GetZoomChangedEventProvider().Disconnect(&m_zoomCommand);
  m_yAxis.GetZoomChangedEventProvider().Disconnect(&m_zoomCommand);
}

// The colour and int setters share these helpers, so setting an equal value costs no redraw.
void CGridGraphics::SetSetting(int& field, int value) {
  if (field == value) return;
  field = value;
  NotifyRedraw();
}

void CGridGraphics::SetSetting(Graphics::CRGBColor& field, const Graphics::CRGBColor& value) {
  if (field == value) return;
  field = value;
  NotifyRedraw();
}

void CGridGraphics::EnableXAxis(bool enable) {
  if (enable == m_xShown) return;
  m_xShown = enable;
  NotifyRedraw();
}

void CGridGraphics::EnableYAxis(bool enable) {
  if (enable == m_yShown) return;
  m_yShown = enable;
  NotifyRedraw();
}

void CGridGraphics::SetColor(const Graphics::CRGBColor& color) { SetSetting(m_color, color); }
void CGridGraphics::SetOriginColor(const Graphics::CRGBColor& color) { SetSetting(m_originColor, color); }
void CGridGraphics::SetSubdivColor(const Graphics::CRGBColor& color) { SetSetting(m_subdivColor, color); }
void CGridGraphics::SetPenStyle(int style) { SetSetting(m_penStyle, style); }
void CGridGraphics::SetOriginPenStyle(int style) { SetSetting(m_originPenStyle, style); }
void CGridGraphics::SetSubdivPenStyle(int style) { SetSetting(m_subdivPenStyle, style); }
void CGridGraphics::SetXSubdivCount(int count) { SetSetting(m_xSubdivCount, count); }
void CGridGraphics::SetYSubdivCount(int count) { SetSetting(m_ySubdivCount, count); }

float CGridGraphics::GetXExtraPixels() const { return (m_xAxis.GetZoom() - 1.0f) * float(GetSize().x); }
float CGridGraphics::GetYExtraPixels() const { return (m_yAxis.GetZoom() - 1.0f) * float(GetSize().y); }

void CGridGraphics::SetPen(Graphics::IDrawSurface& surface, ELineKind kind) const {
  surface.SetPenColor(kind == kMain ? m_color : m_subdivColor);
  surface.SetPenStyle(kind == kMain ? m_penStyle : m_subdivPenStyle);
}

// Here c is the positions count and must be above 1, or the cell size has a zero or negative
// divisor. The callback gets pixel offsets from the start of the axis, and some may lie outside
// the drawing.
void CGridGraphics::WalkAxis(Graphics::IDrawSurface& surface, int extent, float c, float origin, int subdivCount,
                             const std::function<void(int64_t)>& line) const {
  // On a 1-pixel axis every position maps to pixel 0: only the origin line shows.
  if (extent < 2 || !std::isfinite(origin)) return;
  // For example, c = 11 on 101 pixels gives d = 0.1, a span of 100 and cells of 10 pixels; four
  // subdivisions then lie 2 pixels apart.
  const float d = 1.0f / (c - 1.0f);
  const double span = double(extent - 1);
  const double cell = double(d) * span;  // pixels per cell, at least a quarter
  // Subdivisions are limited to about one per pixel: a 10-pixel cell allows at most 11, even if 50
  // are asked for. A negative count becomes 0, and the 1e6 bound keeps the conversion in range.
  const int n = int(std::min<int64_t>(std::max(subdivCount, 0), int64_t(std::min(std::ceil(cell), 1e6)) + 1));
  const double per = cell / double(n + 1);  // pixels between subdivisions, about one at least
  const auto at = [&](double q) { return int64_t(WholePixel(q * span)); };
  // Offsets are taken from the rounded main line rather than from the origin, so the subdivisions
  // have the same pixel pattern in each cell.
  const auto offset = [&](int64_t j) { return int64_t(WholePixel((double(j) * d / double(n + 1)) * span)); };
  // Converting a double too large for the integer type is undefined, so the value is bounded
  // first.
  const auto index = [](double v) { return int64_t(std::max(-1e15, std::min(v, 1e15))); };
  // At the tightest spacing, crossing the extent takes 4 × extent steps; the 8 more leave room for
  // those beginning or ending outside.
  const int limit = 4 * extent + 8;
  // The subdivision lines main + sign × offset(j), j = 1..n, of one cell; only
  // the indices whose lines can fall inside the drawing are visited.
  const auto subdivisions = [&](int64_t main, int sign) {
    if (n == 0 || !(per > 0.0)) return;
    SetPen(surface, kSubdiv);
    // These bounds are main + sign × offset between 0 and extent - 1, solved for the offset. With
    // main = 250, extent = 101 and sign = -1, offsets from 150 to 250 are wanted, so at 2 pixels
    // each the walk begins near index 75.
    const double a = sign < 0 ? double(main) - (extent - 1) : -double(main);
    const double b = sign < 0 ? double(main) : double(extent - 1) - double(main);
    // One index more is taken at each end because offsets are rounded to pixels; the test inside
    // the loop drops those that fall outside.
    const int64_t first = std::max<int64_t>(1, index(std::floor(a / per)) - 1);
    const int64_t last = std::min<int64_t>(n, index(std::ceil(b / per)) + 1);
    for (int64_t j = first; j <= last; ++j) {
      const int64_t u = main + sign * offset(j);
      if (u >= 0 && u < extent) line(u);
    }
  };

  // Away from the origin towards the end, from the first cell that can reach the drawing.
  int64_t k = int64_t(std::max(1.0, std::min(std::floor(-double(origin) / d) - 1.0, 1e15)));
  int64_t u = at(origin + double(k) * d);
  for (int i = 0; u < extent && i < limit; ++i) {
    subdivisions(u, -1);
    // The pen is set again for each main line because the subdivisions may have changed it.
    SetPen(surface, kMain);
    line(u);
    u = at(origin + double(++k) * d);
  }
  // The first main line beyond the end is not drawn, but its cell may reach back into the drawing,
  // so its subdivisions still are.
  if (u >= extent) subdivisions(u, -1);

  // Towards the start.
  k = int64_t(std::max(1.0, std::min(std::floor((double(origin) - 1.0) / d) - 1.0, 1e15)));
  // The mirror of the walk above: an origin of 3 with d = 0.25 gives k = 7 and begins at 1.25,
  // just past the end.
  u = at(origin - double(k) * d);
  for (int i = 0; u >= 0 && i < limit; ++i) {
    subdivisions(u, 1);
    SetPen(surface, kMain);
    line(u);
    u = at(origin - double(++k) * d);
  }
  if (u < 0) subdivisions(u, 1);
}

void CGridGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  const C2DPoint size = GetSize();
  const int w = size.x, h = size.y;
  if (w <= 0 || h <= 0) return;
  surface.SaveState();
  const auto capped = [](float c, int extent) {  // lines closer than a quarter pixel add nothing
    // A continuous axis gets one position per pixel. Otherwise 101 pixels allow at most 405
    // positions.
    return c == -1.0f ? float(extent) : std::min(c, 4.0f * float(extent) + 1.0f);
  };
  const float cx = capped(m_xAxis.GetPositionStep(), w);
  const float ox = m_xAxis.GetDefaultPosition(false);
  const auto vertical = [&](int64_t x) {
    const int px = ClampToInt(x);
    surface.DrawLine(C2DPoint(px, 0), C2DPoint(px, h));
  };
  const auto horizontal = [&](int64_t u) {
    // Offset 0 is the bottom row, h - 1, so the y axis grows upwards.
    const int py = ClampToInt(int64_t(h - 1) - u);
    surface.DrawLine(C2DPoint(0, py), C2DPoint(w, py));
  };
  if (cx > 1.0f && m_xShown) WalkAxis(surface, w, cx, ox, m_xSubdivCount, vertical);

  const float cy = capped(m_yAxis.GetPositionStep(), h);
  if (cy > 1.0f && m_yShown) {
    const float oy = m_yAxis.GetDefaultPosition(false);
    surface.SetPenColor(m_originColor);
    surface.SetPenStyle(m_originPenStyle);
    horizontal(WholePixel(double(oy) * double(h - 1)));
    WalkAxis(surface, h, cy, oy, m_ySubdivCount, horizontal);
  }

  // Drawn last so that the vertical origin line lies over the other lines. A count of exactly 1
  // has no graduations but still shows this line.
  if (cx > 0.0f && m_xShown) {
    surface.SetPenColor(m_originColor);
    surface.SetPenStyle(m_originPenStyle);
    vertical(WholePixel(double(ox) * double(w - 1)));
  }
  surface.RestoreState();
}

CGUIGrid::CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo)
    : m_xConfig(&xInfo), m_yConfig(&yInfo), m_graphics(m_xConfig, m_yConfig) {
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUIGrid::~CGUIGrid() { DisconnectGraphics(); }

// The grid uses the axis configurations inside the curve viewer, so changing that viewer's zoom or
// offset moves the grid too.
CGUICurveGridViewer::CGUICurveGridViewer(Objects::IConstCaptureCurve& curve)
    : m_viewer(curve), m_graphics(m_viewer.GetXAxisConfig(), m_viewer.GetYAxisConfig()) {
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
