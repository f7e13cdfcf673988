/*
 * Feeds the text of m_viewer to m_drawer, which is built second because it takes the viewer, and
 * sets system colours as defaults before connecting the drawing.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextWidget.h"

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUIParamTextWidget::CGUIParamTextWidget(Objects::IConstCaptureParam& param) : m_viewer(param), m_drawer(m_viewer) {
  m_drawer.SetBackgroundColor(GUI::OSXGUIUtils::GetSystemColor(2));
  m_drawer.SetTextColor(GUI::OSXGUIUtils::GetSystemColor(0));
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
