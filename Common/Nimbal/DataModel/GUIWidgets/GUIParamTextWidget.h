#pragma once
// PARAM_TEXT: a parameter's value and unit as text, formatted by a parameter
// text viewer (whose formatter the skin's value-format attributes set) and
// drawn by a text drawer. It has no input of its own and stays out of mouse
// hit tests, so clicks reach what lies below. The fine-edit dialog uses one as
// its unit label. [main] throughout.

#include "Nimbal/DataModel/Controls/ParamTextViewer.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/TextDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUIParamTextWidget : public GUI::CLightWidget {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIParamTextWidget(Objects::IConstCaptureParam& param);
  ~CGUIParamTextWidget() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CParamTextViewer& GetTextViewer() { return m_viewer; }
  Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

private:
  Controls::CParamTextViewer m_viewer;
  Graphics::CTextDrawer m_drawer;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
