#pragma once
// XY_CURVES_GRAPH: a parametric curve, the points (x(t), y(t)) for t from 0
// to 1, joined or as dots, in a window-less widget that takes no mouse input.
// Each curve's viewer maps t through its x axis to the curve's argument and
// the curve's value through its y axis (the value axis) to a normalised
// screen coordinate, unclamped: points may lie outside the widget. The point
// count is capped near the widget's pixels. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CXYCurvesGraphics : public Graphics::C2DGraphicsBase {
public:
  enum EGraphStyle { kDots = 0, kCurve = 1 };

  // Both viewers are borrowed and must outlive the drawing.
  CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer);
  ~CXYCurvesGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return true; }

  // Each redraws the whole drawing only on a change.
  void SetColor(const Graphics::CRGBColor& color);
  void SetPenStyle(int style);
  void SetGraphStyle(int style);
  void SetAntiAlias(bool antiAlias);
  void SetPositionsCount(int count);
  int GetGraphStyle() const { return m_graphStyle; }
  bool GetAntiAlias() const { return m_antiAlias; }
  int GetPositionsCount() const { return m_positionsCount; }

  // (zoom of a curve's value axis − 1) × width, respectively height.
  float GetXExtraPixels() const;
  float GetYExtraPixels() const;
  // Fires on size changes and zoom changes of either viewer.
  Core::IEventProvider& GetChangedEvent() { return m_extraPixelsChanged; }

private:
  template <class T>
  void SetSetting(T& field, const T& value) {
    if (field == value) return;
    field = value;
    NotifyRedraw();
  }
  void OnExtraPixels() { m_extraPixelsChanged.Notify(); }
  void OnRefresh() { NotifyRedraw(); }

  Controls::ICurveViewer& m_xViewer;
  Controls::ICurveViewer& m_yViewer;
  Graphics::CRGBColor m_color;
  int m_penStyle;
  int m_graphStyle;
  Core::CEventProvider m_extraPixelsChanged;
  bool m_clamp;
  bool m_antiAlias;
  int m_positionsCount;
  Core::TCommand<CXYCurvesGraphics> m_extraPixelsCommand;
  Core::TCommand<CXYCurvesGraphics> m_redrawCommand;
};

class CXYCurvesViewer : public GUI::CLightWidget {
public:
  // Both curves are borrowed and must outlive the widget (or be replaced first).
  CXYCurvesViewer(Objects::IConstCaptureCurve& xCurve, Objects::IConstCaptureCurve& yCurve);
  ~CXYCurvesViewer() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CCurveViewer& GetXCurveViewer() { return m_xViewer; }
  Controls::CCurveViewer& GetYCurveViewer() { return m_yViewer; }
  CXYCurvesGraphics& GetXYGraphics() { return m_graphics; }

private:
  Controls::CCurveViewer m_xViewer;
  Controls::CCurveViewer m_yViewer;
  CXYCurvesGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
