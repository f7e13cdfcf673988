/*
 * Paints a surface as a colour gradient. Draw samples the viewer on an nx by ny grid, turns each
 * value into a pixel of m_bitmap and stretches that grid over the widget. The bitmap is kept
 * between draws and only grows. Colour and sampling setters notify m_settingsChanged on a real
 * change, while size, zoom and viewer changes come in through two commands. The destructor
 * disconnects these, so the viewer must outlive the drawer.
 */
#include "Nimbal/DataModel/GUIWidgets/GUISurfaceColorMap.h"

#include <algorithm>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

const int CGUISurfaceColorMapDrawer::kMaxSamplesPerPixel;
const int CGUISurfaceColorMapDrawer::kMaxSamplesPerAxis;

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer)
    : m_viewer(viewer),
      m_lowColor(0, 0, 0),
      m_highColor(255, 255, 255),
      m_sampleRate(1.0f),
      m_antiAlias(false),
      m_bitmap(C2DPoint(0, 0), 32),
      m_extraPixelsCommand(this, &CGUISurfaceColorMapDrawer::OnExtraPixels),
      m_redrawCommand(this, &CGUISurfaceColorMapDrawer::OnRefresh) {
  // Set directly, since SetLowColor and SetHighColor return early when the colour equals the
  // member.
  m_gradient.SetLowColor(m_lowColor);
  m_gradient.SetHighColor(m_highColor);
  GetSizeChangedEvent().Connect(m_extraPixelsCommand);
  m_viewer.GetZoomChangedEventProvider().Connect(m_extraPixelsCommand);
  m_viewer.GetChangedEventProvider().Connect(m_redrawCommand);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer() {
  GetSizeChangedEvent().Disconnect(&m_extraPixelsCommand);
  m_viewer.GetZoomChangedEventProvider().Disconnect(&m_extraPixelsCommand);
  m_viewer.GetChangedEventProvider().Disconnect(&m_redrawCommand);
}

void CGUISurfaceColorMapDrawer::SetLowColor(const Graphics::CRGBColor& color) {
  if (color == m_lowColor) return;
  m_lowColor = color;
  m_gradient.SetLowColor(color);
  m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Graphics::CRGBColor& color) {
  if (color == m_highColor) return;
  m_highColor = color;
  m_gradient.SetHighColor(color);
  m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetAntiAlias(bool antiAlias) {
  if (antiAlias == m_antiAlias) return;
  m_antiAlias = antiAlias;
  m_settingsChanged.Notify();
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float rate) {
  if (rate == m_sampleRate) return;
  m_sampleRate = rate;
  m_settingsChanged.Notify();
}

// Zoom 3 on a width of 100 gives 200 pixels beyond the widget; zoom 1 gives none.
float CGUISurfaceColorMapDrawer::GetXExtraPixels() const {
  return (m_viewer.GetXConfig().GetZoom() - 1.0f) * float(GetSize().x);
}

float CGUISurfaceColorMapDrawer::GetYExtraPixels() const {
  return (m_viewer.GetYConfig().GetZoom() - 1.0f) * float(GetSize().y);
}

int CGUISurfaceColorMapDrawer::SampleCount(const Controls::IParamViewerConfig& axis, int extent) const {
  const float step = axis.GetPositionStep();
  // A set step fixes the count whatever the widget's size, short of the cap below; -1 samples by
  // pixels, so 200 pixels at rate 0.5 give 100.
  const int n = step != -1.0f ? WholePixel(step) : TruncToInt(double(float(extent) * m_sampleRate));
  // The product is taken in 64 bits so that a large extent cannot overflow before the cap applies.
  return std::min(n, int(std::min<int64_t>(kMaxSamplesPerAxis, int64_t(std::max(extent, 1)) * kMaxSamplesPerPixel)));
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  const C2DPoint size = GetSize();
  const int w = size.x, h = size.y;
  const int nx = SampleCount(m_viewer.GetXConfig(), w);
  const int ny = SampleCount(m_viewer.GetYConfig(), h);
  // Without two samples on each axis nothing would be filled.
  if (nx < 2 || ny < 2) return;
  const C2DPoint held = m_bitmap.GetSize();
  const C2DPoint needed(std::max(nx, std::min(w, kMaxSamplesPerAxis)), std::max(ny, std::min(h, kMaxSamplesPerAxis)));
  // Each side keeps its larger value: held 300 by 100 and needed 200 by 150 give 300 by 150.
  if (held.x < needed.x || held.y < needed.y)  // grows only
    m_bitmap.SetSize(C2DPoint(std::max(held.x, needed.x), std::max(held.y, needed.y)));
  if (BitmapRow(m_bitmap, 0) == nullptr) return;  // no memory for the samples
  const float dx = 1.0f / float(nx - 1), dy = 1.0f / float(ny - 1);
  float x = 0.0f;
  for (int i = 0; i < nx; ++i, x += dx) {
    // Rows fill from the last one back: with ny of 5, y 0 goes to row 4 and y 1 to row 0.
    float y = 0.0f;
    for (int j = 0; j < ny; ++j, y += dy)
      BitmapRow(m_bitmap, ny - 1 - j)[i] = GradientPixel(m_gradient, m_viewer.GetValueAtPosition(x, y, true));
  }
  // Only the sampled corner is read, as the bitmap may be larger than the grid.
  surface.DrawBitmap(m_bitmap, C2DRectangle(0, 0, nx, ny), C2DRectangle(0, 0, w, h));
}

CGUISurfaceColorMap::CGUISurfaceColorMap(Objects::IConstCaptureSurface& surface)
    : m_viewer(surface), m_drawer(m_viewer) {
  SetAcceptsMouse(false);
  ConnectGraphics();
}

CGUISurfaceColorMap::~CGUISurfaceColorMap() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
