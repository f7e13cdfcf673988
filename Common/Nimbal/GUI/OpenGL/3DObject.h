#pragma once
// The objects of a 3D view's scene: each draws itself at its own position and
// then its visible children, which move with it. A change of an object or of
// anything it shows fires its changed event, which climbs through the parents
// to the root; hidden objects neither draw nor pass changes on. Drawing goes
// through the GL call table, inside the viewer's context. [main] throughout.

#include <vector>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

class I3DObject {
public:
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetOpacity(float opacity) = 0;
  virtual float GetOpacity() const = 0;
  virtual void SetPosition(float x, float y, float z) = 0;
  virtual void Render() = 0;
  // The object takes child and deletes it with itself.
  virtual void AddChild(I3DObject* child) = 0;
  virtual Core::IEventProvider& GetChangedEvent() = 0;
  virtual ~I3DObject() {}
};

class C3DObjectBase : public I3DObject {
public:
  C3DObjectBase();
  C3DObjectBase(const C3DObjectBase&) = delete;
  C3DObjectBase& operator=(const C3DObjectBase&) = delete;
  ~C3DObjectBase() override;

  // Hiding fires the changed event too: the scene must lose the object.
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return m_visible; }
  void SetOpacity(float opacity) override;
  float GetOpacity() const override { return m_opacity; }
  // Fires the changed event, visible or not.
  void SetPosition(float x, float y, float z) override;
  float GetX() const { return m_position[0]; }
  float GetY() const { return m_position[1]; }
  float GetZ() const { return m_position[2]; }
  // Translates to the position, draws the object, then its visible children.
  void Render() override;
  void AddChild(I3DObject* child) override;
  // In drawing order.
  const std::vector<I3DObject*>& GetChildren() const { return m_children; }
  Core::IEventProvider& GetChangedEvent() override { return m_changed; }
  // Fires the changed event when visible.
  void Invalidate();

protected:
  virtual void Draw() = 0;

  // Runs Invalidate; objects connect it to what they show.
  Core::TCommand<C3DObjectBase> m_changeCommand;

private:
  float m_opacity;
  bool m_visible;
  float m_position[3];
  Core::CEventProvider m_changed;
  std::vector<I3DObject*> m_children;  // owned
};

// Draws nothing itself: it holds and places its children.
class C3DCompositeObject : public C3DObjectBase {
protected:
  void Draw() override {}
};

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
