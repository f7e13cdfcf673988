#pragma once
// An OpenGL view that looks at its scene through a view transform: a
// translation, three rotations (radians inside, degrees at the accessors) and
// three axis scale ratios. The mouse drives it: a left drag rotates with a
// virtual trackball, a Control-drag (or a drag with both buttons) pans in the
// plane z = tz, the wheel moves nearer or farther, a right click goes back to
// the initial view. Each transform component has its own change event; every
// gesture is bracketed by the capture. [main] throughout.

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidgetBase.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

class COpenGLWidget : public COpenGLWidgetBase {
public:
  COpenGLWidget();
  ~COpenGLWidget() override;

  // Ratios only redraw; they fire no event.
  void SetXRatio(float ratio);
  void SetYRatio(float ratio);
  void SetZRatio(float ratio);
  float GetXRatio() const { return m_ratio[0]; }
  float GetYRatio() const { return m_ratio[1]; }
  float GetZRatio() const { return m_ratio[2]; }

  void SetTranslationX(float t) { SetTranslation(0, t); }
  void SetTranslationY(float t) { SetTranslation(1, t); }
  void SetTranslationZ(float t) { SetTranslation(2, t); }
  float GetTranslationX() const { return m_translation[0]; }
  float GetTranslationY() const { return m_translation[1]; }
  float GetTranslationZ() const { return m_translation[2]; }

  // In degrees.
  void SetRotationX(float degrees) { SetRotation(0, degrees); }
  void SetRotationY(float degrees) { SetRotation(1, degrees); }
  void SetRotationZ(float degrees) { SetRotation(2, degrees); }
  float GetRotationX() const { return RotationDegrees(0); }
  float GetRotationY() const { return RotationDegrees(1); }
  float GetRotationZ() const { return RotationDegrees(2); }

  // The view a reset restores; stored only.
  void SetDefaultTranslationX(float t) { m_initialTranslation[0] = t; }
  void SetDefaultTranslationY(float t) { m_initialTranslation[1] = t; }
  void SetDefaultTranslationZ(float t) { m_initialTranslation[2] = t; }
  void SetDefaultRotationX(float degrees) { m_initialRotation[0] = ToRadians(degrees); }
  void SetDefaultRotationY(float degrees) { m_initialRotation[1] = ToRadians(degrees); }
  void SetDefaultRotationZ(float degrees) { m_initialRotation[2] = ToRadians(degrees); }

  // Back to the initial view; fires all six change events, changed or not.
  void ResetView();

  Core::IEventProvider& GetTranslationXChangedEvent() { return m_changed[0]; }
  Core::IEventProvider& GetTranslationYChangedEvent() { return m_changed[1]; }
  Core::IEventProvider& GetTranslationZChangedEvent() { return m_changed[2]; }
  Core::IEventProvider& GetRotationXChangedEvent() { return m_changed[3]; }
  Core::IEventProvider& GetRotationYChangedEvent() { return m_changed[4]; }
  Core::IEventProvider& GetRotationZChangedEvent() { return m_changed[5]; }
  Core::CCapture& GetCapture() { return m_capture; }

  // The rotation E(rx, ry, rz) in OpenGL's column-major order, and back: the
  // angles of such a matrix (rz = 0 where ry is ±90° and rx, rz are not separable).
  static void RotationMatrix(const float radians[3], float m[16]);
  static void EulerAngles(const float m[16], float radians[3]);

  IMouseTarget& GetMouseTarget() override { return m_trackball; }

protected:
  // Viewport, a 45° perspective and the drawing state; skipped while the view
  // has no area, where the aspect ratio would divide by zero.
  void InitGL() override;
  // Clears, applies the view transform and draws the scene.
  void RenderGL() override;
  // The scene in model coordinates, with the context current. Nothing here.
  virtual void DrawContent() {}

private:
  class CMouseTarget : public GUI::CMouseTarget {
  public:
    CMouseTarget(COpenGLWidget& widget, IMouseTarget* next);
    void OnLeftButtonDown(IMouseEvent& event) override;
    void OnLeftButtonUp(IMouseEvent& event) override;
    void OnRightButtonDown(IMouseEvent& event) override;
    void OnMouseDrag(IMouseEvent& event) override;
    void OnMouseWheel(IMouseWheelEvent& event) override;

  private:
    bool m_dragging;
    Core::C2DPoint m_last;
    COpenGLWidget& m_widget;
  };

  static float ToRadians(float degrees);
  float RotationDegrees(int axis) const;
  void SetTranslation(int axis, float t);
  void SetRotation(int axis, float degrees);
  void SetRatio(int axis, float ratio);
  void Wheel(int delta, bool fine);
  void Drag(const Core::C2DPoint& from, const Core::C2DPoint& to, bool pan);

  float m_translation[3];
  float m_initialTranslation[3];
  float m_ratio[3];
  float m_rotation[3];
  float m_initialRotation[3];
  CMouseTarget m_trackball;
  Core::CEventProvider m_changed[6];  // tx, ty, tz, rx, ry, rz
  Core::CCapture m_capture;
};

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
