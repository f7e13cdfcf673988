#pragma once
// The pointer's place over a pad as two positions: while the pointer moves
// over the pad, x goes from 0 at the left column to 1 at the right one and y
// from 0 at the bottom row to 1 at the top one. Nothing is written for a
// pointer outside the pad, nor along a direction in which the pad is one
// pixel or less. No capture: moving the pointer is no gesture. [main]

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CMouseCoordinatesMouseControl : public GUI::CMouseTarget {
public:
  // All borrowed: they must outlive the control.
  CMouseCoordinatesMouseControl(GUI::IMouseTarget* next, const Graphics::IConst2DSize& pad,
                                Controls::IParamControl& x, Controls::IParamControl& y);

  void OnMouseMove(GUI::IMouseEvent& e) override;

protected:
  // Writes the point into x and y when it lies on the pad.
  void WritePointer(const Core::C2DPoint& at);

private:
  const Graphics::IConst2DSize& m_pad;
  Controls::IParamControl& m_x;
  Controls::IParamControl& m_y;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
