/*
 * Samples two curves in step and joins the results into one line in space, with a translucent band
 * beside it. Each draw first fills the point buffer from both viewers, then reads it twice, once
 * for the line segments and once for the band's quads, so each curve is evaluated once per point.
 * Changes in either viewer reach the inherited change command, and the setters invalidate
 * directly.
 */
#include "Nimbal/DataModel/GUIWidgets/3DXYZCurves.h"

#include "Nimbal/GUI/OpenGL/GLCalls.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using GUI::OpenGL::GL;
using GUI::OpenGL::IGLCalls;

C3DXYZCurves::C3DXYZCurves(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve)
    : m_xViewer(xCurve), m_yViewer(yCurve), m_color(0, 0, 0), m_positionsCount(kDefaultPositionsCount) {
  m_xViewer.GetChangedEvent().Connect(m_changeCommand);
  m_yViewer.GetChangedEvent().Connect(m_changeCommand);
}

C3DXYZCurves::~C3DXYZCurves() {
  m_xViewer.GetChangedEvent().Disconnect(&m_changeCommand);
  m_yViewer.GetChangedEvent().Disconnect(&m_changeCommand);
}

void C3DXYZCurves::SetColor(const Graphics::CRGBColor& color) {
  if (color == m_color) return;
  m_color = color;
  Invalidate();
}

// The count is stored as given and limited only in Draw, so the getter returns the requested
// number even when fewer points are drawn.
void C3DXYZCurves::SetPositionsCount(int count) {
  if (count == m_positionsCount) return;
  m_positionsCount = count;
  Invalidate();
}

void C3DXYZCurves::Draw() {
  const int n = m_positionsCount < kMaxPositionsCount ? m_positionsCount : kMaxPositionsCount;
  if (n <= 1) return;
  const Controls::IParamViewerConfig& ax = m_xViewer.GetXAxisConfigConst();
  const Controls::IParamViewerConfig& bx = m_yViewer.GetXAxisConfigConst();
  // Both ends are included: 5 points over 0 to 1 give a step of 0.25 and positions 0, 0.25, 0.5,
  // 0.75 and 1. The check above keeps n - 1 from being zero.
  const double aMin = ax.GetMinPosition(false), aStep = (ax.GetMaxPosition(false) - aMin) / (n - 1);
  const double bMin = bx.GetMinPosition(false), bStep = (bx.GetMaxPosition(false) - bMin) / (n - 1);
  m_points.resize(n);
  for (int k = 0; k < n; ++k) {
    const float ta = static_cast<float>(aMin + k * aStep);
    const float tb = static_cast<float>(bMin + k * bStep);
    m_points[k] = {m_xViewer.GetViewY(ta, false), m_yViewer.GetViewY(tb, false), (ta + tb) / 2.0f};
  }
  IGLCalls& gl = GL();
  const float r = m_color.r / 255.0f, g = m_color.g / 255.0f, b = m_color.b / 255.0f;
  gl.Begin(GL_LINES);
  gl.Color(r, g, b, GetOpacity());
  for (int k = 0; k + 1 < n; ++k) {
    gl.Vertex(m_points[k].x, m_points[k].y, m_points[k].z);
    gl.Vertex(m_points[k + 1].x, m_points[k + 1].y, m_points[k + 1].z);
  }
  gl.End();
  const float baseX = m_xViewer.GetYAxisConfigConst().GetDefaultPosition(false);
  const float baseY = m_yViewer.GetYAxisConfigConst().GetDefaultPosition(false);
  gl.Begin(GL_QUADS);
  gl.Color(r, g, b, GetOpacity() / 2.0f);
  for (int k = 0; k + 1 < n; ++k) {
    // The corners run from the base to the curve, along it and back to the base; another order
    // would make the quad cross itself.
    gl.Vertex(baseX, baseY, m_points[k].z);
    gl.Vertex(m_points[k].x, m_points[k].y, m_points[k].z);
    gl.Vertex(m_points[k + 1].x, m_points[k + 1].y, m_points[k + 1].z);
    gl.Vertex(baseX, baseY, m_points[k + 1].z);
  }
  gl.End();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
