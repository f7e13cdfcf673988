/*
 * Draws a surface as a mesh of coloured quads, with height and colour both taken from the z
 * position. Draw works out the sampling of each axis, then walks along x holding two neighbouring
 * columns of samples and joins them with quads. Setters and viewer changes only request a redraw
 * or record state; the surface is sampled again on each Draw.
 */
#include "Nimbal/DataModel/GUIWidgets/3DColorSurface.h"

#include "Nimbal/GUI/OpenGL/GLCalls.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using GUI::OpenGL::GL;
using GUI::OpenGL::IGLCalls;

namespace {

// Samples and the step between them along one axis, over the span the
// positions count asks for, capped at the given number of samples.
void AxisSampling(const Controls::IParamViewerConfig& axis, int continuous, int cap, int& count, double& step) {
  count = axis.GetEffectivePositionsCount();
  if (count == -1) count = continuous;
  if (count <= 1) return;
  const float zoomed = axis.GetPositionStep();
  // With 5 positions at zoom 2 and zoom positions on, 3 are visible, so the step is 0.5 and the 4
  // intervals span 2 window widths. A continuous axis reports -1 and takes the other branch.
  step = zoomed > 1.0f ? 1.0 / (zoomed - 1.0) : 1.0 / (count - 1);
  if (count > cap) {
    // Widens the step so that fewer samples cover the same span: 201 samples of step 0.005 capped
    // at 101 get step 0.01, still a span of 1.
    step = step * (count - 1) / (cap - 1);
    count = cap;
  }
}

}  // namespace

C3DColorSurface::C3DColorSurface(Objects::IConstCaptureSurface& surface)
    : m_viewer(surface), m_lowColor(0, 0, 0), m_highColor(255, 255, 255), m_drawStyle(k3DSolid) {
  m_viewer.GetChangedEventProvider().Connect(m_changeCommand);
  m_gradient.SetHighColor(m_highColor);
  m_gradient.SetLowColor(m_lowColor);
}

C3DColorSurface::~C3DColorSurface() { m_viewer.GetChangedEventProvider().Disconnect(&m_changeCommand); }

void C3DColorSurface::SetDrawStyle(int style) {
  if (style == m_drawStyle) return;
  m_drawStyle = style;
  Invalidate();
}

void C3DColorSurface::SetLowColor(const Graphics::CRGBColor& color) {
  if (color == m_lowColor) return;
  m_lowColor = color;
  m_gradient.SetLowColor(color);
  Invalidate();
}

void C3DColorSurface::SetHighColor(const Graphics::CRGBColor& color) {
  if (color == m_highColor) return;
  m_highColor = color;
  m_gradient.SetHighColor(color);
  Invalidate();
}

// Fills the first count entries, so the column must already be at least that long.
void C3DColorSurface::SampleColumn(float x, float yMin, double yStep, int count,
                                   std::vector<CSample>& column) const {
  for (int j = 0; j < count; ++j) {
    const float y = static_cast<float>(yMin + j * yStep);
    CSample& sample = column[j];
    sample.value = m_viewer.GetValueAtPosition(x, y, false);
    // Only the colour lookup is limited to [0, 1], with NaN read as 0; the height keeps its
    // unclamped value.
    const float v = sample.value > 1.0f ? 1.0f : (sample.value >= 0.0f ? sample.value : 0.0f);
    sample.rgb[0] = sample.rgb[1] = sample.rgb[2] = 0.0f;
    m_gradient.GetColor(v, sample.rgb);
  }
}

void C3DColorSurface::Draw() {
  int nx = 0, ny = 0;
  double xStep = 0.0, yStep = 0.0;
  AxisSampling(m_viewer.GetXConfig(), kContinuousSamples, kMaxSamplesPerAxis, nx, xStep);
  AxisSampling(m_viewer.GetYConfig(), kContinuousSamples, kMaxSamplesPerAxis, ny, yStep);
  // One sample along an axis cannot form a quad, so nothing is drawn.
  if (nx <= 1 || ny <= 1) return;
  IGLCalls& gl = GL();
  // Must come before Begin, since OpenGL does not accept it between Begin and End. Styles other
  // than points and wireframe are filled.
  gl.PolygonMode(GL_FRONT_AND_BACK, m_drawStyle == k3DPoints ? GL_POINT : (m_drawStyle == k3DWireframe ? GL_LINE : GL_FILL));
  gl.Begin(GL_QUADS);
  m_oldColumn.resize(ny);
  m_newColumn.resize(ny);
  const float xMin = m_viewer.GetXConfig().GetMinPosition(false);
  const float yMin = m_viewer.GetYConfig().GetMinPosition(false);
  const float opacity = GetOpacity();
  float x = xMin;
  SampleColumn(x, yMin, yStep, ny, m_oldColumn);
  auto vertex = [&gl, opacity](float vx, float vy, const CSample& s) {
    gl.Color(s.rgb[0], s.rgb[1], s.rgb[2], opacity);
    gl.Vertex(vx, vy, s.value);
  };
  for (int i = 1; i < nx; ++i) {
    const float x2 = static_cast<float>(xMin + i * xStep);
    SampleColumn(x2, yMin, yStep, ny, m_newColumn);
    for (int j = 0; j + 1 < ny; ++j) {
      // Must match the y formula in SampleColumn, or heights would be drawn at the wrong place.
      const float y = static_cast<float>(yMin + j * yStep);
      const float y2 = static_cast<float>(yMin + (j + 1) * yStep);
      // The corners go round the edge of the cell; another order would make the quad cross itself.
      vertex(x, y, m_oldColumn[j]);
      vertex(x2, y, m_newColumn[j]);
      vertex(x2, y2, m_newColumn[j + 1]);
      vertex(x, y2, m_oldColumn[j + 1]);
    }
    // The new column becomes the left edge of the next strip, so each grid point is evaluated once
    // per draw.
    m_oldColumn.swap(m_newColumn);
    x = x2;
  }
  gl.End();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
