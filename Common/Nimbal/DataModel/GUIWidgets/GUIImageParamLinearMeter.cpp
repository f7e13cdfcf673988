/*
 * Ties a parameter viewer to the meter drawing: the constructor brings the drawing up to date
 * before attaching it, and the destructor detaches it while it still exists.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamLinearMeter.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(Objects::IConstCaptureParam& param)
    : m_viewer(param), m_graphics(m_viewer, GetState()) {
  m_graphics.OnStateChanged();
  m_graphics.OnValueChanged();
  SetAcceptsMouse(false);
  ConnectGraphics();
}

CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
