/*
 * Plots one curve against another: both are sampled at the same parameter t from 0 to 1, the first
 * giving the horizontal and the second the vertical place. Changes in either viewer ask for a
 * redraw, while size and zoom changes go to a separate command for the extra pixels. The widget at
 * the end owns both viewers and the drawing that refers to them.
 */
#include "Nimbal/DataModel/GUIWidgets/XYCurvesViewer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Graphics::C2DFloatPoint;

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer)
    : m_xViewer(xViewer),
      m_yViewer(yViewer),
      m_penStyle(0),
      m_graphStyle(kDots),
      m_clamp(false),
      m_antiAlias(false),
      m_positionsCount(1024),
      m_extraPixelsCommand(this, &CXYCurvesGraphics::OnExtraPixels),
      m_redrawCommand(this, &CXYCurvesGraphics::OnRefresh) {
  GetSizeChangedEvent().Connect(m_extraPixelsCommand);
  m_xViewer.GetZoomChangedEventProvider().Connect(m_extraPixelsCommand);
  m_yViewer.GetZoomChangedEventProvider().Connect(m_extraPixelsCommand);
  m_xViewer.GetChangedEvent().Connect(m_redrawCommand);
  m_yViewer.GetChangedEvent().Connect(m_redrawCommand);
}

// Takes back each connection of the constructor, as the viewers hold pointers to these commands.
CXYCurvesGraphics::~CXYCurvesGraphics() {
  GetSizeChangedEvent().Disconnect(&m_extraPixelsCommand);
  m_xViewer.GetZoomChangedEventProvider().Disconnect(&m_extraPixelsCommand);
  m_yViewer.GetZoomChangedEventProvider().Disconnect(&m_extraPixelsCommand);
  m_xViewer.GetChangedEvent().Disconnect(&m_redrawCommand);
  m_yViewer.GetChangedEvent().Disconnect(&m_redrawCommand);
}

void CXYCurvesGraphics::SetColor(const Graphics::CRGBColor& color) { SetSetting(m_color, color); }
void CXYCurvesGraphics::SetPenStyle(int style) { SetSetting(m_penStyle, style); }
void CXYCurvesGraphics::SetGraphStyle(int style) { SetSetting(m_graphStyle, style); }
void CXYCurvesGraphics::SetAntiAlias(bool antiAlias) { SetSetting(m_antiAlias, antiAlias); }
// The count is not limited here; Draw caps it by the drawing's size.
void CXYCurvesGraphics::SetPositionsCount(int count) { SetSetting(m_positionsCount, count); }

// The x curve's values run horizontally, so its value axis is paired with the width. Zoom 1.5 at
// width 200 gives 100, zoom 1 gives 0.
float CXYCurvesGraphics::GetXExtraPixels() const {
  return (m_xViewer.GetYAxisConfigConst().GetZoom() - 1.0f) * float(GetSize().x);
}

float CXYCurvesGraphics::GetYExtraPixels() const {
  return (m_yViewer.GetYAxisConfigConst().GetZoom() - 1.0f) * float(GetSize().y);
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  const C2DPoint size = GetSize();
  const int w = size.x, h = size.y;
  const int n = std::min(m_positionsCount, SampleCap(w + h));
  // Also keeps the step below from dividing by zero.
  if (n <= 1) return;
  std::vector<C2DFloatPoint> floats;
  std::vector<C2DPoint> whole;
  try {
    if (m_antiAlias)
      floats.resize(size_t(n));
    else
      whole.resize(size_t(n));
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory runs out; the surface state has not been saved yet, so none
    // needs restoring.
    return;
  }
  surface.SaveState();
  surface.SetPenColor(m_color);
  surface.SetPenStyle(m_penStyle);
  const float step = 1.0f / float(n - 1);
  // The step is added up in floats, so the last t may miss 1 by a rounding error.
  float t = 0.0f;
  for (int k = 0; k < n; ++k, t += step) {
    const float u = m_xViewer.GetViewY(t, m_clamp), v = m_yViewer.GetViewY(t, m_clamp);
    if (m_antiAlias)
      floats[size_t(k)] = C2DFloatPoint(u * float(w - 1), float(h) - v * float(h - 1) - 1.0f);
    else
      whole[size_t(k)] = C2DPoint(WholePixel(double(u * float(w - 1))),
                                  ClampToInt(int64_t(h - 1) - WholePixel(double(v * float(h - 1)))));
  }
  if (m_antiAlias) {
    if (m_graphStyle == kCurve)
      surface.DrawPolyline(floats.data(), n);
    else
      surface.DrawPoints(floats.data(), n);
  } else {
    if (m_graphStyle == kCurve)
      surface.DrawPolyline(whole.data(), n);
    else
      surface.DrawPoints(whole.data(), n);
  }
  surface.RestoreState();
}

// The drawing connects to both viewers while it is built, so they must exist before it.
CXYCurvesViewer::CXYCurvesViewer(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve)
    : m_xViewer(xCurve), m_yViewer(yCurve), m_graphics(m_xViewer, m_yViewer) {
  ConnectGraphics();
  SetAcceptsMouse(false);
}

// Runs while the drawing, a member, still exists.
CXYCurvesViewer::~CXYCurvesViewer() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
