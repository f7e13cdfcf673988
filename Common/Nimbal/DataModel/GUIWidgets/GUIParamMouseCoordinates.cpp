/*
 * Connects a pad that draws nothing, whose mouse target m_mouse is built last because it takes the
 * drawing and both parameter controls.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIParamMouseCoordinates.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUIParamMouseCoordinates::CGUIParamMouseCoordinates(Objects::ICaptureParam& x, Objects::ICaptureParam& y)
    : m_x(x), m_y(y), m_mouse(&CLightWidget::GetDefaultMouseTarget(), m_graphics, m_x, m_y) {
  ConnectGraphics();
}

CGUIParamMouseCoordinates::~CGUIParamMouseCoordinates() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
