#pragma once
// CURVE_GRAPH: a data-model curve drawn as a line or as bars in a window-less
// widget that takes no mouse input. The curve viewer decides what is drawn
// (zoom, offset, scale, response curve, reversal and positions count of both
// axes); the drawing turns normalised positions into pixels:
//
//   sample i -> x position -> viewer -> y position (unclamped) -> pixel
//
// Samples: the x axis's positions across the width when it has a positions
// count, else sample rate × width (height when vertical). A curve that stops
// short of the last pixel gets one closing segment. [main] throughout.
//
// The curve's positions at the samples are kept between draws and taken again
// only after the viewer announces a change (the curve's value, an axis, the
// orientation) or the sampling changes (size, rate, style, anti-aliasing):
// evaluating a response curve costs far more than drawing it, and a graph is
// redrawn whenever anything drawn over or under it changes.

#include <vector>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CCurveGraphics : public Graphics::C2DGraphicsBase {
public:
  enum EGraphStyle { kCurve = 0, kBarGraph = 1 };

  // viewer is borrowed and must outlive the drawing.
  explicit CCurveGraphics(Controls::ICurveViewer& viewer);
  ~CCurveGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  // Near the curve (a 4-pixel band), or between the bar and its baseline.
  bool HitTest(const Core::C2DPoint& point) const override;
  bool HasAlpha() const override { return true; }

  // Each setter redraws the whole drawing only when the value changes.
  void SetColor(const Graphics::CRGBColor& color);
  void SetPenStyle(int style);
  void SetGraphStyle(int style);
  void SetAntiAlias(bool antiAlias);
  void SetSampleRate(float rate);
  const Graphics::CRGBColor& GetColor() const { return m_color; }
  int GetPenStyle() const { return m_penStyle; }
  int GetGraphStyle() const { return m_graphStyle; }
  bool GetAntiAlias() const { return m_antiAlias; }
  float GetSampleRate() const { return m_sampleRate; }

  // Pixels the zoomed curve reaches beyond the drawing: (zoom − 1) × extent.
  float GetXExtraPixels() const;
  float GetYExtraPixels() const;
  // Fires on size and zoom changes (what the extra pixels follow).
  Core::IEventProvider& GetChangedEvent() { return m_changedEvent; }

private:
  void OnZoomChanged() { m_changedEvent.Notify(); }
  void OnRefresh();
  // The curve's y position at drawing pixel x of an extent (0 for a 1-pixel extent).
  float ViewAt(double pixel, int extent) const;
  // The viewer's y at a horizontal position for the draw's index-th
  // evaluation: from the kept samples while they are valid, else evaluated and kept.
  float Sample(size_t index, float position);
  float SampleAt(size_t index, double pixel, int extent) {
    return Sample(index, extent > 1 ? float(pixel) / float(extent - 1) : 0.0f);
  }
  void DrawBars(Graphics::IDrawSurface& surface, int w, int h, float sx, float sy);
  void DrawCurve(Graphics::IDrawSurface& surface, int w, int h, int n, float sx, float sy);

  Controls::ICurveViewer& m_viewer;
  Graphics::CRGBColor m_color;
  int m_penStyle;
  int m_graphStyle;
  Core::CEventProvider m_changedEvent;
  float m_sampleRate;
  bool m_antiAlias;
  Core::TCommand<CCurveGraphics> m_zoomCommand;
  Core::TCommand<CCurveGraphics> m_refreshCommand;

  // What the kept samples were taken for; any difference takes them again.
  struct SSampling {
    int w = 0, h = 0, n = 0, style = 0;
    float sx = 0.0f, sy = 0.0f;
    bool vertical = false, antiAlias = false;
    bool operator==(const SSampling& o) const {
      return w == o.w && h == o.h && n == o.n && style == o.style && sx == o.sx && sy == o.sy &&
             vertical == o.vertical && antiAlias == o.antiAlias;
    }
  };
  SSampling m_sampling;
  std::vector<float> m_samples;  // ViewAt results, in the order a draw asks for them
  bool m_samplesValid = false;   // m_samples holds a whole draw's evaluations for m_sampling
  bool m_filling = false;        // this draw evaluates and keeps
};

class CGUICurveViewer : public GUI::CLightWidget {
public:
  // curve is borrowed and must outlive the widget (or be replaced first).
  explicit CGUICurveViewer(Objects::IConstCaptureCurve& curve);
  ~CGUICurveViewer() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CCurveViewer& GetCurveViewer() { return m_viewer; }
  CCurveGraphics& GetCurveGraphics() { return m_graphics; }

private:
  Controls::CCurveViewer m_viewer;
  CCurveGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
