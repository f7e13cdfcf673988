#pragma once
// A light widget showing one line of text: it owns the text value and a text
// drawer over it. Users set the text through GetText and the look through
// GetDrawer; the widget redraws and resizes with the drawer. [main]

#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/TextDrawer.h"

namespace Nimbal {
namespace GUI {
namespace LightWidgets {

class CTextLightWidget : public CLightWidget {
public:
  // Not transparent: the system's text background is painted behind the text.
  explicit CTextLightWidget(bool transparent);
  ~CTextLightWidget() override;

  Nimbal::Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
  using CLightWidget::GetGraphics;
  Nimbal::DataModel::CCaptureText& GetText() { return m_text; }
  Nimbal::Graphics::CTextDrawer& GetDrawer() { return m_drawer; }

private:
  // Declared before the drawer: the drawer observes the text until it goes.
  Nimbal::DataModel::CCaptureText m_text;
  Nimbal::Graphics::CTextDrawer m_drawer;
};

}  // namespace LightWidgets
}  // namespace GUI
}  // namespace Nimbal
