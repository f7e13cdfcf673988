/*
 * Draws a string through m_drawer, which takes its text from m_viewer and is connected as the
 * widget's drawing once both exist.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIStringViewer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUIStringViewer::CGUIStringViewer(Objects::IConstCaptureString& string, bool transparent)
    : m_viewer(string), m_drawer(m_viewer) {
  m_drawer.SetTransparent(transparent);
  ConnectGraphics();
}

CGUIStringViewer::~CGUIStringViewer() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
