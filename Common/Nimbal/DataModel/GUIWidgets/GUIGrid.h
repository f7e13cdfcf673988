#pragma once
// GRID and CURVE_GRID: graduation lines behind graphs, in window-less widgets
// that take no mouse input. Vertical lines fall on the x axis's positions and
// horizontal lines on the y axis's, each set anchored at its axis's default
// (the origin, drawn in its own colour), with optional subdivision lines
// inside each cell. A GRID takes its axes from two parameter records; a
// CURVE_GRID from a curve viewer, so that it follows the zoom and offset of a
// curve graph with the same axis attributes.
//
// Only the lines that can fall inside the drawing are walked: the first cell
// is computed from the origin, cells are at least a quarter pixel apart, a
// cell holds no more subdivisions than its pixels and only those that can be
// seen are drawn. [main] throughout.

#include <cstdint>
#include <functional>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGridGraphics : public Graphics::C2DGraphicsBase {
public:
  // Both configurations are borrowed and must outlive the drawing.
  CGridGraphics(Controls::IParamViewerConfig& xAxis, Controls::IParamViewerConfig& yAxis);
  ~CGridGraphics() override;

  // Vertical lines first, horizontal origin line before the horizontal lines,
  // the vertical origin line last (on top).
  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return true; }

  // Each setter redraws the whole drawing only when the value changes.
  void EnableXAxis(bool enable);
  void EnableYAxis(bool enable);
  void SetColor(const Graphics::CRGBColor& color);
  void SetOriginColor(const Graphics::CRGBColor& color);
  void SetSubdivColor(const Graphics::CRGBColor& color);
  void SetPenStyle(int style);
  void SetOriginPenStyle(int style);
  void SetSubdivPenStyle(int style);
  void SetXSubdivCount(int count);
  void SetYSubdivCount(int count);
  const Graphics::CRGBColor& GetColor() const { return m_color; }
  const Graphics::CRGBColor& GetOriginColor() const { return m_originColor; }
  const Graphics::CRGBColor& GetSubdivColor() const { return m_subdivColor; }
  int GetSubdivPenStyle() const { return m_subdivPenStyle; }
  bool IsXAxisEnabled() const { return m_xShown; }
  bool IsYAxisEnabled() const { return m_yShown; }

  // Pixels the zoomed axes reach beyond the drawing: (zoom − 1) × extent.
  float GetXExtraPixels() const;
  float GetYExtraPixels() const;
  // Fires on size and zoom changes.
  Core::IEventProvider& GetChangedEvent() { return m_changedEvent; }

private:
  enum ELineKind { kMain, kSubdiv };
  // The lines of one axis away from its origin, as pixel offsets u from the
  // axis start (x for vertical lines, rows up from the bottom for horizontal).
  void WalkAxis(Graphics::IDrawSurface& surface, int extent, float c, float origin, int subdivCount,
                const std::function<void(int64_t)>& line) const;
  void SetPen(Graphics::IDrawSurface& surface, ELineKind kind) const;
  void SetSetting(int& field, int value);
  void SetSetting(Graphics::CRGBColor& field, const Graphics::CRGBColor& value);
  void OnZoomChanged() { m_changedEvent.Notify(); }
  void OnRefresh() { NotifyRedraw(); }

  Controls::IParamViewerConfig& m_xAxis;
  Controls::IParamViewerConfig& m_yAxis;
  bool m_xShown;
  bool m_yShown;
  Graphics::CRGBColor m_color;
  int m_penStyle;
  Graphics::CRGBColor m_originColor;
  int m_originPenStyle;
  Graphics::CRGBColor m_subdivColor;
  int m_subdivPenStyle;
  Core::CEventProvider m_changedEvent;
  int m_xSubdivCount;
  int m_ySubdivCount;
  Core::TCommand<CGridGraphics> m_zoomCommand;
  Core::TCommand<CGridGraphics> m_refreshCommand;
};

class CGUIGrid : public GUI::CLightWidget {
public:
  // The records are borrowed and must outlive the widget (or be replaced first).
  CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo);
  ~CGUIGrid() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CParamViewerConfig& GetXAxisConfig() { return m_xConfig; }
  Controls::CParamViewerConfig& GetYAxisConfig() { return m_yConfig; }
  CGridGraphics& GetGridGraphics() { return m_graphics; }

private:
  Controls::CParamViewerConfig m_xConfig;
  Controls::CParamViewerConfig m_yConfig;
  CGridGraphics m_graphics;
};

class CGUICurveGridViewer : public GUI::CLightWidget {
public:
  // curve is borrowed and must outlive the widget (or be replaced first).
  explicit CGUICurveGridViewer(Objects::IConstCaptureCurve& curve);
  ~CGUICurveGridViewer() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CCurveViewer& GetCurveViewer() { return m_viewer; }
  CGridGraphics& GetGridGraphics() { return m_graphics; }

private:
  Controls::CCurveViewer m_viewer;
  CGridGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
