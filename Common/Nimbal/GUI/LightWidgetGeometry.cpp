/*
 * Clips a light widget against its ancestors and maps its points to the screen.
 */
#include "Nimbal/GUI/LightWidgetGeometry.h"

#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace GUI {

Core::C2DRectangle GetVisibleRect(ILightWidget& widget) {
  Core::C2DRectangle rect(widget.GetPosition(), widget.GetSize());
  for (ILightWidget* ancestor = widget.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
    const Core::C2DPoint position = ancestor->GetPosition();
    // A 20x10 widget at (90, 0) in a 100x50 parent at (5, 5) moves to (95, 5) and is cut to 10x10.
    rect.Offset(position);
    rect = rect.Intersect(Core::C2DRectangle(position, ancestor->GetSize()));
  }
  return rect;
}

void ClientToScreen(ILightWidget& widget, Core::C2DPoint& point) {
  IWidget* host = widget.GetHostWidget();
  if (host == nullptr) return;
  point += widget.GetAbsolutePosition();
  ClientToScreen(*host, point);
}

}  // namespace GUI
}  // namespace Nimbal
