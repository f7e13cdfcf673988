#pragma once
// Geometry of a light widget seen from outside its tree: the part its
// ancestors do not clip, and points in screen coordinates. [main]
// (The screen position of a widget is CLightWidget::GetScreenPosition.)

#include "Nimbal/Core/2DRectangle.h"

namespace Nimbal {
namespace GUI {

class ILightWidget;

// In the coordinates of the root, that is of the hosting native widget; an
// empty result has width or height 0.
Core::C2DRectangle GetVisibleRect(ILightWidget& widget);

// A point in the widget's own coordinates moved to the screen: plus the
// widget's position in its host, then through the host. Unchanged when the
// widget has no host.
void ClientToScreen(ILightWidget& widget, Core::C2DPoint& point);

}  // namespace GUI
}  // namespace Nimbal
