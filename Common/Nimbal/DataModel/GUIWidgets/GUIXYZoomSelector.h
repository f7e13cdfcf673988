#pragma once
// XY_ZOOM_SELECT_PAD: a pad over a graph on which the user drags a rectangle
// with the left button; on release the rectangle becomes the zoom and offset
// of the graph's x and y axes, written into four parameters (x zoom, y zoom,
// x offset, y offset) that the skin links to the graph. While the pointer
// moves over the pad its position goes into an x and a y parameter, as on an
// XY pad (x left to right, y bottom to top, 0 to 1). Alt-click or a right
// click puts the four zoom and offset parameters back to their defaults.
// [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/MouseCoordinatesMouseControl.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/2DRectangleGraphics.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// The selection outline, drawn at the selection's position.
class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase {
public:
  CGUIXYZoomSelectorGraphics();
  ~CGUIXYZoomSelectorGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return true; }

  // Shows the rectangle (a negative extent as 0); redraws the old and the new
  // selection when either position or size changed.
  void SetSelection(const Core::C2DRectangle& selection);
  Core::C2DRectangle GetSelection() const;
  Graphics::C2DRectangleGraphics& GetRectangle() { return m_rectangle; }

private:
  void OnRectangleRedraw(const Core::C2DRectangle& area) { NotifyRedraw(area); }

  Graphics::C2DRectangleGraphics m_rectangle;
  Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_forwardCommand;
  Core::C2DPoint m_position;
};

class CGUIXYZoomSelector;

// The pointer goes into x and y as on an XY pad, while moving and dragging.
class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl {
public:
  CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next, CGUIXYZoomSelector& selector);

  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void OnLeftButtonUp(GUI::IMouseEvent& e) override;
  void OnRightButtonDown(GUI::IMouseEvent& e) override;
  void OnRightButtonUp(GUI::IMouseEvent& e) override;
  void OnMouseDrag(GUI::IMouseEvent& e) override;

private:
  void ApplySelection(const Core::C2DPoint& end);

  CGUIXYZoomSelector& m_selector;
  Core::C2DPoint m_start;
  bool m_dragging;
};

class CGUIXYZoomSelector : public GUI::CLightWidget {
public:
  // The parameters are borrowed and must outlive the widget (or be replaced first).
  CGUIXYZoomSelector(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& xZoom,
                     Objects::ICaptureParam& xOffset, Objects::ICaptureParam& yZoom, Objects::ICaptureParam& yOffset);
  ~CGUIXYZoomSelector() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouseControl; }
  CGUIXYZoomSelectorGraphics& GetSelectionGraphics() { return m_graphics; }
  CGUIXYZoomSelectorMouseControl& GetMouseControl() { return m_mouseControl; }

  Controls::CParamControl& GetXControl() { return m_x; }
  Controls::CParamControl& GetYControl() { return m_y; }
  Controls::CParamControl& GetXZoomControl() { return m_xZoom; }
  Controls::CParamControl& GetYZoomControl() { return m_yZoom; }
  Controls::CParamControl& GetXOffsetControl() { return m_xOffset; }
  Controls::CParamControl& GetYOffsetControl() { return m_yOffset; }

  // The x zoom, y zoom, x offset and y offset controls.
  void BeginZoomCapture();
  void EndZoomCapture();
  void ResetZoom();

private:
  Controls::CParamControl m_x;
  Controls::CParamControl m_y;
  Controls::CParamControl m_xZoom;
  Controls::CParamControl m_yZoom;
  Controls::CParamControl m_xOffset;
  Controls::CParamControl m_yOffset;
  CGUIXYZoomSelectorGraphics m_graphics;
  CGUIXYZoomSelectorMouseControl m_mouseControl;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
