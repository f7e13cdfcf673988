#pragma once
// A light widget showing any drawable handed to it, owned or borrowed. A
// borrowed drawable must outlive the widget: the widget's destructor still
// disconnects from its events. [main]

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace GUI {
namespace LightWidgets {

class CGraphicsLightWidget : public CLightWidget {
public:
  // The drawable must not be null.
  CGraphicsLightWidget(Nimbal::Graphics::I2DGraphics* graphics, bool owned);
  ~CGraphicsLightWidget() override;

  Nimbal::Graphics::I2DGraphics& GetGraphics() override { return *m_graphics.Get(); }
  using CLightWidget::GetGraphics;

private:
  Nimbal::Core::TOwnership<Nimbal::Graphics::I2DGraphics> m_graphics;
};

}  // namespace LightWidgets
}  // namespace GUI
}  // namespace Nimbal
