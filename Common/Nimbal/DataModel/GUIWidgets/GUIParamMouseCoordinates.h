#pragma once
// XY_PARAM_PAD: a window-less pad that draws nothing; while the pointer moves
// over it, its place goes into an x and a y parameter (left to right and
// bottom to top, 0 to 1). Skins lay it over pictures that show the two values.
// [main] throughout.

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/MouseCoordinatesMouseControl.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DEmptyGraphics.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUIParamMouseCoordinates : public GUI::CLightWidget {
public:
  // Both borrowed: they must outlive the widget (or be replaced first).
  CGUIParamMouseCoordinates(Objects::ICaptureParam& x, Objects::ICaptureParam& y);
  ~CGUIParamMouseCoordinates() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }

  Controls::CParamControl& GetXControl() { return m_x; }
  Controls::CParamControl& GetYControl() { return m_y; }

private:
  Controls::CParamControl m_x;
  Controls::CParamControl m_y;
  Graphics::C2DEmptyGraphics m_graphics;
  CMouseCoordinatesMouseControl m_mouse;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
