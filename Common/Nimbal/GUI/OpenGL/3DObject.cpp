/*
 * Keeps a tree of drawable objects and turns changes into events. Each parent connects its own
 * change command to a child's event in AddChild, so one Notify below repeats itself level by level
 * upwards.
 */
#include "Nimbal/GUI/OpenGL/3DObject.h"

#include "Nimbal/GUI/OpenGL/GLCalls.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

C3DObjectBase::C3DObjectBase()
    : m_changeCommand(this, &C3DObjectBase::Invalidate), m_opacity(1.0f), m_visible(true), m_position{0.0f, 0.0f, 0.0f} {}

C3DObjectBase::~C3DObjectBase() {
  for (I3DObject* child : m_children) {
    // Disconnected while the child still exists, since the event belongs to it.
    child->GetChangedEvent().Disconnect(&m_changeCommand);
    delete child;
  }
}

void C3DObjectBase::Invalidate() {
  if (m_visible) m_changed.Notify();
}

void C3DObjectBase::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  // Not through Invalidate: m_visible is already false when hiding, so that would stay silent.
  m_changed.Notify();
}

void C3DObjectBase::SetOpacity(float opacity) {
  if (opacity == m_opacity) return;
  m_opacity = opacity;
  Invalidate();
}

void C3DObjectBase::SetPosition(float x, float y, float z) {
  m_position[0] = x;
  m_position[1] = y;
  m_position[2] = z;
  m_changed.Notify();
}

void C3DObjectBase::AddChild(I3DObject* child) {
  if (child == nullptr) return;
  child->GetChangedEvent().Connect(m_changeCommand);
  m_children.push_back(child);
  m_changed.Notify();
}

void C3DObjectBase::Render() {
  IGLCalls& gl = GL();
  // Children draw inside this matrix, so offsets add up: x = 1 here and 2 in a child draws at 3.
  gl.PushMatrix();
  gl.Translate(m_position[0], m_position[1], m_position[2]);
  Draw();
  for (I3DObject* child : m_children) {
    if (child->IsVisible()) child->Render();
  }
  gl.PopMatrix();
}

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
