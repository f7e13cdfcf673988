#pragma once
// A light widget showing one image through the image drawable it owns. Users
// set the image, draw mode and size on GetImageGraphics; the widget follows
// the drawable's redraw requests and size changes. [main]

#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/ImageGraphics.h"

namespace Nimbal {
namespace GUI {
namespace LightWidgets {

class CBitmapLightWidget : public CLightWidget {
public:
  CBitmapLightWidget();
  ~CBitmapLightWidget() override;

  Nimbal::Graphics::I2DGraphics& GetGraphics() override { return m_image; }
  using CLightWidget::GetGraphics;
  Nimbal::Graphics::CImageGraphics& GetImageGraphics() { return m_image; }

private:
  Nimbal::Graphics::CImageGraphics m_image;
};

}  // namespace LightWidgets
}  // namespace GUI
}  // namespace Nimbal
