#pragma once
// RULER, CURVE_XSCALE and CURVE_YSCALE: a row or column of value labels along
// a normalised axis, each showing the parameter value at its position as the
// parameter's own formatter writes it. Labels fall on every position step of
// the axis, anchored on the default's position, both ways to the ends of the
// visible window; no ticks or lines are drawn. Window-less widgets that take
// no mouse input. [main] throughout.
//
// The walk starts at the first label that can be seen and takes no more labels
// than the ruler's pixels can hold; a default position that is not finite
// draws nothing.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/DataModel/Controls/ParamTextViewer.h"
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/TextDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUIRulerGraphics : public Graphics::C2DGraphicsBase {
public:
  // config is borrowed; its owner keeps it alive longer than the drawing.
  explicit CGUIRulerGraphics(Controls::IParamViewerConfig& config);
  ~CGUIRulerGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return true; }

  // Each redraws the whole ruler only on a change.
  void SetOrientation(int orientation);  // 1 vertical, else horizontal
  void SetMargin(int margin);            // pixels left free at both ends
  void SetTextCentered(bool centered);   // centred on the position, else leading edge on it
  void SetTextColor(const Graphics::CRGBColor& color);
  // Always redraws.
  void SetFont(const Graphics::IFont& font);
  // One text line high, keeping the width.
  void UpdateSize();
  int GetOrientation() const { return m_orientation; }
  int GetMargin() const { return m_margin; }
  bool IsTextCentered() const { return m_textCentered; }

  // The label formatter, configured by the skin's value-format attributes.
  Controls::CParamTextViewer& GetLabelTextViewer() { return m_labelText; }
  Graphics::CTextDrawer& GetLabelDrawer() { return m_labelDrawer; }

private:
  void OnConfigChanged() { NotifyRedraw(); }

  int m_orientation;
  Controls::IParamViewerConfig& m_config;
  Objects::CCaptureParam m_labelParam;
  int m_margin;
  bool m_textCentered;
  Controls::CParamTextViewer m_labelText;
  Graphics::CTextDrawer m_labelDrawer;
  Core::TCommand<CGUIRulerGraphics> m_configCommand;
};

class CGUIRuler : public GUI::CLightWidget {
public:
  // info is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIRuler(const Objects::IConstParamInfo& info);
  ~CGUIRuler() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CParamViewerConfig& GetAxisConfig() { return m_config; }
  CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

private:
  Controls::CParamViewerConfig m_config;
  CGUIRulerGraphics m_graphics;
};

// A scale beside a curve graph: one axis of its own curve viewer.
class CGUICurveRuler : public GUI::CLightWidget {
public:
  ~CGUICurveRuler() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CCurveViewer& GetCurveViewer() { return m_viewer; }
  CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

protected:
  // curve is borrowed and must outlive the widget (or be replaced first).
  // vertical: the y axis in a column, else the x axis in a row.
  CGUICurveRuler(Objects::IConstCaptureCurve& curve, bool vertical);

private:
  Controls::CCurveViewer m_viewer;
  CGUIRulerGraphics m_graphics;
};

// The horizontal scale under a curve graph: the curve viewer's x axis.
class CGUIXCurveRuler : public CGUICurveRuler {
public:
  explicit CGUIXCurveRuler(Objects::IConstCaptureCurve& curve) : CGUICurveRuler(curve, false) {}
};

// The vertical scale beside a curve graph: the curve viewer's y axis.
class CGUIYCurveRuler : public CGUICurveRuler {
public:
  explicit CGUIYCurveRuler(Objects::IConstCaptureCurve& curve) : CGUICurveRuler(curve, true) {}
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
