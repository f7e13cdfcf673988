#include "Nimbal/DataModel/GUIWidgets/TextSizing.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

Core::C2DPoint SizeTextDrawer(Graphics::CTextDrawer& drawer, int width, int height) {
  if (width == -1) {
    Graphics::CTextFormat format = drawer.GetTextFormat();
    format.flags &= ~static_cast<unsigned>(Graphics::CTextFormat::kWordBreak);
    drawer.SetTextFormat(format);
  }
  const Core::C2DPoint measured = drawer.MeasureText(width == -1 ? 0 : width, nullptr);
  const Core::C2DPoint size(width == -1 ? measured.x : width, height == -1 ? measured.y : height);
  // The fixed extents first, so that auto-sizing measures within the given width.
  drawer.SetAutoSize(false, false);
  drawer.SetSize(size);
  drawer.SetAutoSize(width == -1, height == -1);
  return size;
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
