/*
 * Paints a colour legend by filling a one-pixel-thick strip with gradient colours and stretching
 * it over the whole drawing. For each sample, the axis configuration turns a position into a
 * value, which is normalised in the parameter's range and looked up in the gradient. The strip's
 * memory is reused between draws, but its pixels are computed again each time. Axis changes and
 * the setters only ask for a redraw.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIColorScaleViewer.h"

#include <algorithm>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig& axis)
    : m_refreshCommand(this, &CColorScaleGraphics::OnRefresh),
      m_orientation(0),
      m_axis(axis),
      m_strip(C2DPoint(0, 0), 32) {
  m_axis.GetChangedEventProvider().Connect(m_refreshCommand);
}

CColorScaleGraphics::~CColorScaleGraphics() { m_axis.GetChangedEventProvider().Disconnect(&m_refreshCommand); }

void CColorScaleGraphics::SetLowColor(const Graphics::CRGBColor& color) {
  m_gradient.SetLowColor(color);
  NotifyRedraw();
}

void CColorScaleGraphics::SetHighColor(const Graphics::CRGBColor& color) {
  m_gradient.SetHighColor(color);
  NotifyRedraw();
}

void CColorScaleGraphics::SetOrientation(int orientation) {
  if (orientation == m_orientation) return;
  m_orientation = orientation;
  NotifyRedraw();
}

void CColorScaleGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  const C2DPoint size = GetSize();
  const int w = size.x, h = size.y;
  surface.ClipToRect(C2DRectangle(0, 0, w, h));
  const bool vertical = m_orientation == 1;
  const int extent = vertical ? h : w;
  const float step = m_axis.GetPositionStep();
  // A strip of fewer than two samples would stretch pixels never filled.
  const int n = std::min(step != -1.0f ? WholePixel(step) : extent, SampleCap(extent));
  const Objects::IConstParamInfo* info = m_axis.GetParamInfo();
  if (n < 2 || info == nullptr) return;
  // Sized for the whole extent even when n is smaller, so a later rise in the positions count
  // seldom needs a larger strip.
  const int length = std::max(n, std::min(extent, kMaxSamples));
  const C2DPoint stripSize = m_strip.GetSize();
  if (!vertical && stripSize.x < length) m_strip.SetSize(C2DPoint(length, 1));
  if (vertical && stripSize.y < length) m_strip.SetSize(C2DPoint(1, length));
  if (BitmapRow(m_strip, 0) == nullptr) return;  // no memory for the strip
  const float min = info->GetMin(), max = info->GetMax();
  // The first and last samples lie on the ends of the axis: n = 5 gives steps of 0.25. The earlier
  // return for n below 2 prevents a division by zero.
  const float dp = 1.0f / float(n - 1);
  float p = vertical ? 1.0f : 0.0f;
  for (int i = 0; i < n; ++i) {
    // Going through the value matters when the axis is zoomed or scaled: p is a place on the bar,
    // while x is the value's place in the full range.
    const float x = Math::FunctionsLibrary::Normalize(m_axis.PositionToValue(p), min, max);
    const uint32_t pixel = GradientPixel(m_gradient, x);
    if (vertical) {
      BitmapRow(m_strip, i)[0] = pixel;  // the top row shows the end of the axis
      p -= dp;
    } else {
      BitmapRow(m_strip, 0)[i] = pixel;
      p += dp;
    }
  }
  // Only the first n pixels are the source, since a strip grown earlier may hold old colours
  // beyond them.
  surface.DrawBitmap(m_strip, vertical ? C2DRectangle(0, 0, 1, n) : C2DRectangle(0, 0, n, 1), C2DRectangle(0, 0, w, h));
}

// The configuration is declared before the graphics, so it exists when they connect to it and
// outlives their disconnection.
CGUIColorScaleViewer::CGUIColorScaleViewer(const Objects::IConstParamInfo& info)
    : m_config(&info), m_graphics(m_config) {
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
