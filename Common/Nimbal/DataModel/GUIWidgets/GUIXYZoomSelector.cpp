/*
 * Zooms an X/Y pad to a rectangle dragged with the left button. The press begins a capture on both
 * zoom and both offset parameters, drags resize the selection graphic, and the release turns the
 * rectangle into new zooms and offsets before the capture ends. An Alt press or a right click
 * resets the four parameters instead. Each BeginZoomCapture needs its EndZoomCapture.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIXYZoomSelector.h"

#include <algorithm>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics()
    : m_forwardCommand(this, &CGUIXYZoomSelectorGraphics::OnRectangleRedraw) {
  m_rectangle.GetRedrawEvent().Connect(m_forwardCommand);
}

CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics() { m_rectangle.GetRedrawEvent().Disconnect(&m_forwardCommand); }

C2DRectangle CGUIXYZoomSelectorGraphics::GetSelection() const {
  return C2DRectangle(m_position, m_rectangle.GetSize());
}

void CGUIXYZoomSelectorGraphics::SetSelection(const C2DRectangle& selection) {
  const C2DRectangle old = GetSelection();
  if (selection.GetPosition() == old.GetPosition() && selection.GetSize() == old.GetSize()) return;
  m_position = selection.GetPosition();
  m_rectangle.SetSize(C2DPoint(std::max(selection.width, 0), std::max(selection.height, 0)));
  // Both areas are redrawn: the old one to remove the former rectangle, the new one to show the
  // current one.
  NotifyRedraw(old);
  NotifyRedraw(GetSelection());
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  surface.SaveState();
  // The rectangle knows its size but not its position, so the origin is moved for it and restored
  // afterwards.
  surface.TranslateOrigin(m_position);
  m_rectangle.Draw(surface, nullptr);
  surface.RestoreState();
}

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next, CGUIXYZoomSelector& selector)
    : CMouseCoordinatesMouseControl(next, selector.GetSelectionGraphics(), selector.GetXControl(),
                                    selector.GetYControl()),
      m_selector(selector),
      m_dragging(false) {}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonDown(GUI::IMouseEvent& e) {
  // The reset is a complete capture of its own and leaves m_dragging false, so the release that
  // follows applies no selection.
  if (e.IsModifierDown(0)) {  // Alt: back to the full view
    m_selector.BeginZoomCapture();
    m_selector.ResetZoom();
    m_selector.EndZoomCapture();
  } else {
    m_dragging = true;
    m_start = e.GetPosition();
    m_selector.GetSelectionGraphics().SetSelection(C2DRectangle::FromCorners(m_start, m_start).Normalize());
    m_selector.BeginZoomCapture();
  }
  CMouseTarget::OnLeftButtonDown(e);
}

void CGUIXYZoomSelectorMouseControl::OnMouseDrag(GUI::IMouseEvent& e) {
  if (m_dragging)
    m_selector.GetSelectionGraphics().SetSelection(C2DRectangle::FromCorners(m_start, e.GetPosition()).Normalize());
  WritePointer(e.GetPosition());
  CMouseTarget::OnMouseDrag(e);
}

void CGUIXYZoomSelectorMouseControl::ApplySelection(const C2DPoint& end) {
  const C2DPoint pad = m_selector.GetSelectionGraphics().GetSize();
  const int w = pad.x, h = pad.y;
  // w - 1 and 1 - h are divisors below, so a pad one pixel wide or high changes nothing.
  if (w <= 1 || h <= 1) return;
  const Controls::IParamViewerConfig& xAxis = m_selector.GetXControl();
  const Controls::IParamViewerConfig& yAxis = m_selector.GetYControl();
  const float zx = xAxis.GetZoom(), ox = xAxis.GetOffset(), zy = yAxis.GetZoom(), oy = yAxis.GetOffset();
  // Keep the end on the pixels that show the full range of the position parameters.
  const auto r = [](float a) { return WholePixel(double(a)); };
  C2DPoint p = end;
  // A full-range value v shows at pixel (w - 1) * (v * zx + (1 - zx) * ox); v = 0 and v = 1 give
  // the two limits. With w = 101, zoom 0.5 and offset 0.5 they are 25 and 75. At zoom 1 they are
  // the pad's own edges.
  p.x = std::max(p.x, r(float(w - 1) * (1.0f - zx) * ox));
  p.x = std::min(p.x, r(float(w - 1) * ((1.0f - zx) * ox + zx)));
  // Rows count downwards while values grow upwards, so the offset is mirrored as 1 - oy.
  p.y = std::max(p.y, r(float(h - 1) * (1.0f - zy) * (1.0f - oy)));
  p.y = std::min(p.y, r(float(h - 1) * ((1.0f - zy) * (1.0f - oy) + zy)));
  const C2DRectangle s = C2DRectangle::FromCorners(m_start, p).Normalize();
  m_selector.GetSelectionGraphics().SetSelection(s);

  // The zoom grows by the ratio of pad to selection: 50 pixels of a 200 pixel pad give a factor of
  // 4. A selection of 0 or 1 pixel, such as a plain click, keeps the zoom.
  const float kx = s.width > 1 ? float(w) / float(s.width) : 1.0f;
  const float ky = s.height > 1 ? float(h) / float(s.height) : 1.0f;
  Objects::ICaptureParam& xZoom = *m_selector.GetXZoomControl().GetParam();
  Objects::ICaptureParam& yZoom = *m_selector.GetYZoomControl().GetParam();
  xZoom.SetValue(zx * kx);
  yZoom.SetValue(zy * ky);
  // Read back because the offsets must suit the zoom the parameters now hold, which may differ
  // from the one asked for.
  const float nzx = xZoom.GetValue(), nzy = yZoom.GetValue();
  // Centre the zoomed view on the centre of the selection.
  if (nzx != 1.0f) {
    // cx is the selection's centre as a fraction of the pad, and fx the same point in the full
    // range, found by undoing the old zoom and offset. The new offset solves fx * nzx + (1 - nzx)
    // * offset = 0.5. Going from zoom 1 to 4 with the centre at 0.375 gives (1.5 - 0.5) / 3 =
    // 0.333. At zoom 1 the divisor would be zero.
    const double cx = (double(s.x) + double(s.x + s.width)) * 0.5 / double(w - 1);
    const float fx = ((zx - 1.0f) * ox + float(cx)) / zx;
    m_selector.GetXOffsetControl().GetParam()->SetValue(float((double(fx * nzx) - 0.5) / double(nzx - 1.0f)));
  }
  if (nzy != 1.0f) {
    // The negative divisor flips the axis: with h = 101, a centre at row 25 gives 0.75.
    const double cy = 1.0 + (double(s.y) + double(s.y + s.height)) * 0.5 / double(1 - h);
    const float fy = ((zy - 1.0f) * oy + float(cy)) / zy;
    m_selector.GetYOffsetControl().GetParam()->SetValue(float((double(fy * nzy) - 0.5) / double(nzy - 1.0f)));
  }
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonUp(GUI::IMouseEvent& e) {
  if (m_dragging) {
    m_dragging = false;
    // Applied before the capture ends, so the zoom and offset changes belong to the same gesture
    // as the press.
    ApplySelection(e.GetPosition());
    m_selector.EndZoomCapture();
    m_selector.GetSelectionGraphics().SetSelection(C2DRectangle(e.GetPosition(), C2DPoint(0, 0)));
  }
  CMouseTarget::OnLeftButtonUp(e);
}

// The capture spans press and release, and the reset happens on release. Neither event is passed
// on to CMouseTarget, unlike those of the left button.
void CGUIXYZoomSelectorMouseControl::OnRightButtonDown(GUI::IMouseEvent&) { m_selector.BeginZoomCapture(); }

void CGUIXYZoomSelectorMouseControl::OnRightButtonUp(GUI::IMouseEvent&) {
  m_selector.ResetZoom();
  m_selector.EndZoomCapture();
}

CGUIXYZoomSelector::CGUIXYZoomSelector(Objects::ICaptureParam& x, Objects::ICaptureParam& y,
                                       Objects::ICaptureParam& xZoom, Objects::ICaptureParam& xOffset,
                                       Objects::ICaptureParam& yZoom, Objects::ICaptureParam& yOffset)
    : m_x(x),
      m_y(y),
      m_xZoom(xZoom),
      m_yZoom(yZoom),
      m_xOffset(xOffset),
      m_yOffset(yOffset),
      m_mouseControl(&CLightWidget::GetDefaultMouseTarget(), *this) {
  ConnectGraphics();
}

CGUIXYZoomSelector::~CGUIXYZoomSelector() { DisconnectGraphics(); }

void CGUIXYZoomSelector::BeginZoomCapture() {
  m_xZoom.BeginCapture();
  m_yZoom.BeginCapture();
  m_xOffset.BeginCapture();
  m_yOffset.BeginCapture();
}

void CGUIXYZoomSelector::EndZoomCapture() {
  m_xZoom.EndCapture();
  m_yZoom.EndCapture();
  m_xOffset.EndCapture();
  m_yOffset.EndCapture();
}

// Opens no capture itself; callers put it between BeginZoomCapture and EndZoomCapture.
void CGUIXYZoomSelector::ResetZoom() {
  m_xZoom.ResetToDefault();
  m_yZoom.ResetToDefault();
  m_xOffset.ResetToDefault();
  m_yOffset.ResetToDefault();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
