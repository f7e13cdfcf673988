/*
 * Connects a supplied drawable's events to the light widget base on construction, and disconnects
 * while the ownership holder still has it.
 */
#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"

namespace Nimbal {
namespace GUI {
namespace LightWidgets {

CGraphicsLightWidget::CGraphicsLightWidget(Nimbal::Graphics::I2DGraphics* graphics, bool owned)
    : m_graphics(graphics, owned) {
  ConnectGraphics();
}

CGraphicsLightWidget::~CGraphicsLightWidget() { DisconnectGraphics(); }

}  // namespace LightWidgets
}  // namespace GUI
}  // namespace Nimbal
