/*
 * Connects the root's changed event to a redraw and draws the tree from the root down.
 */
#include "Nimbal/GUI/OpenGL/GUI3DObjectViewer.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

CGUI3DObjectViewer::CGUI3DObjectViewer(C3DCompositeObject* root)
    : m_root(root), m_refreshCommand(this, &CGUI3DObjectViewer::OnRootChanged) {
  m_root->GetChangedEvent().Connect(m_refreshCommand);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer() {
  // Disconnected first, so nothing fired during the deletion reaches this widget.
  m_root->GetChangedEvent().Disconnect(&m_refreshCommand);
  delete m_root;
}

void CGUI3DObjectViewer::DrawContent() {
  if (m_root->IsVisible()) m_root->Render();
}

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
