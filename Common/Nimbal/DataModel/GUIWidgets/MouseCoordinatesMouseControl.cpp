/*
 * Turns a pointer move over the pad into two positions from 0 to 1, then hands the event to the
 * base class whether or not anything was written.
 */
#include "Nimbal/DataModel/GUIWidgets/MouseCoordinatesMouseControl.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* next,
                                                             const Graphics::IConst2DSize& pad,
                                                             Controls::IParamControl& x, Controls::IParamControl& y)
    : GUI::CMouseTarget(next), m_pad(pad), m_x(x), m_y(y) {}

void CMouseCoordinatesMouseControl::WritePointer(const Core::C2DPoint& at) {
  const Core::C2DPoint pad = m_pad.GetSize();
  if (at.x < 0 || at.x >= pad.x || at.y < 0 || at.y >= pad.y) return;
  // Dividing by the extent less one lets the last pixel reach exactly 1: on a pad 101 wide, column
  // 50 gives 0.5 and column 100 gives 1.
  if (pad.x > 1) m_x.SetPosition(float(at.x) / float(pad.x - 1));
  if (pad.y > 1) m_y.SetPosition(float(pad.y - 1 - at.y) / float(pad.y - 1));
}

void CMouseCoordinatesMouseControl::OnMouseMove(GUI::IMouseEvent& e) {
  WritePointer(e.GetPosition());
  GUI::CMouseTarget::OnMouseMove(e);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
