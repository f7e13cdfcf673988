/*
 * Sets up a text drawer over the widget's own text with system colours before connecting it.
 */
#include "Nimbal/GUI/LightWidgets/TextLightWidget.h"

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace GUI {
namespace LightWidgets {

CTextLightWidget::CTextLightWidget(bool transparent) : m_text(""), m_drawer(m_text) {
  m_drawer.SetTransparent(transparent);
  m_drawer.SetBackgroundColor(OSXGUIUtils::GetSystemColor(2));
  m_drawer.SetTextColor(OSXGUIUtils::GetSystemColor(0));
  ConnectGraphics();
}

// The drawer is still alive here; members are destroyed after this body.
CTextLightWidget::~CTextLightWidget() { DisconnectGraphics(); }

}  // namespace LightWidgets
}  // namespace GUI
}  // namespace Nimbal
