#pragma once
// COLOR_SCALE: the legend of a colour-mapped display, a bar showing along its
// length the colour each value of a parameter gets from a two-colour HSV
// gradient. The axis configuration decides which value lies at each point;
// the value is normalised linearly in the parameter's range (not clamped: the
// gradient extrapolates). One strip of n pixels, reused and only grown, is
// stretched over the bar; fewer than two samples draw nothing. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/HSVColorGradient.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CColorScaleGraphics : public Graphics::C2DGraphicsBase {
public:
  // axis is borrowed and must outlive the drawing.
  explicit CColorScaleGraphics(Controls::IParamViewerConfig& axis);
  ~CColorScaleGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return false; }

  // Always redraw, changed or not.
  void SetLowColor(const Graphics::CRGBColor& color);
  void SetHighColor(const Graphics::CRGBColor& color);
  // 1 vertical (values grow upwards), else horizontal; redraws on a change.
  void SetOrientation(int orientation);
  int GetOrientation() const { return m_orientation; }
  const Graphics::IBitmap& GetStrip() const { return m_strip; }

private:
  void OnRefresh() { NotifyRedraw(); }

  Core::TCommand<CColorScaleGraphics> m_refreshCommand;
  int m_orientation;
  Controls::IParamViewerConfig& m_axis;
  Graphics::CHSVColorGradient m_gradient;
  Graphics::CDIBBitmap m_strip;
};

class CGUIColorScaleViewer : public GUI::CLightWidget {
public:
  // info is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIColorScaleViewer(const Objects::IConstParamInfo& info);
  ~CGUIColorScaleViewer() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CParamViewerConfig& GetAxisConfig() { return m_config; }
  CColorScaleGraphics& GetColorScaleGraphics() { return m_graphics; }

private:
  Controls::CParamViewerConfig m_config;
  CColorScaleGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
