#include "Nimbal/GUI/LightWidgets/BitmapLightWidget.h"

namespace Nimbal {
namespace GUI {
namespace LightWidgets {

CBitmapLightWidget::CBitmapLightWidget() { ConnectGraphics(); }

CBitmapLightWidget::~CBitmapLightWidget() { DisconnectGraphics(); }

}  // namespace LightWidgets
}  // namespace GUI
}  // namespace Nimbal
