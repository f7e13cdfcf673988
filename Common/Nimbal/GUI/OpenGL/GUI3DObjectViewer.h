#pragma once
// The widget of a 3D view: an OpenGL widget whose scene is a tree of 3D
// objects under one root, which it owns. Any change in the tree reaches the
// root's changed event and redraws the widget. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/GUI/OpenGL/3DObject.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidget.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

class CGUI3DObjectViewer : public COpenGLWidget {
public:
  // Takes root (not null) and deletes it, with the whole tree, with itself.
  explicit CGUI3DObjectViewer(C3DCompositeObject* root);
  ~CGUI3DObjectViewer() override;

  C3DCompositeObject& GetRoot() { return *m_root; }

protected:
  void DrawContent() override;

private:
  void OnRootChanged() { Refresh(); }

  C3DCompositeObject* m_root;
  Core::TCommand<CGUI3DObjectViewer> m_refreshCommand;
};

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
