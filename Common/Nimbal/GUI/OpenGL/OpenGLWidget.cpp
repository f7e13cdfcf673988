/*
 * Turns mouse gestures and setter calls into a view transform and draws the scene through it. The
 * mouse target hands positions and wheel steps to Drag and Wheel, which change the translation or
 * rotation, ask for a redraw and fire the matching events. RenderGL builds its matrix anew from
 * the stored angles, so the angles are the lasting state, not a matrix. InitGL sets the projection
 * that Drag reads back to map mouse positions into the scene, so dragging relies on InitGL having
 * run for the current size.
 */
#include "Nimbal/GUI/OpenGL/OpenGLWidget.h"

#include <cmath>

#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/GLLibrary.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

namespace Native = Platform::Native;
using Core::C2DPoint;

namespace {

const double kDegreesToRadians = 0.017453292519943295;
const double kInverseOfPi = 0.3183098861837907;
// Below this length a trackball vector or axis counts as none.
const double kTrackballEpsilon = 4.37114e-05;

enum { kLeftButton = 0, kRightButton = 1 };

// Makes the widget's context current for one scope and releases it after.
class CCurrentContext {
public:
  explicit CCurrentContext(Native::COpenGLContext* context) : m_current(Native::MakeCurrentContext(context)) {}
  ~CCurrentContext() {
    // Released only if this scope made it current.
    if (m_current) Native::ClearCurrentContext();
  }
  bool IsCurrent() const { return m_current; }

private:
  bool m_current;
};

const GLdouble kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Where the window point (x, y) meets the plane z = planeZ, its y as given;
// (0, 0) when the ray is parallel to the plane or cannot be unprojected.
void ProjectOntoPlane(const Native::SGLFunctions& gl, double x, double y, double planeZ, const GLdouble projection[16],
                      const GLint viewport[4], double& outX, double& outY) {
  GLdouble x0, y0, z0, x1, y1, z1;
  outX = outY = 0.0;
  // Depths 0 and 1 give the ray's points on the near and far planes. With an identity model matrix
  // the results are in eye space, where the view translation is measured.
  if (gl.gluUnProject(x, y, 0.0, kIdentity, projection, viewport, &x0, &y0, &z0) != GL_TRUE) return;
  if (gl.gluUnProject(x, y, 1.0, kIdentity, projection, viewport, &x1, &y1, &z1) != GL_TRUE) return;
  if (z0 == z1) return;
  // The fraction of the way from near to far: with z0 = -0.1, z1 = -100 and planeZ = -10 it is 9.9
  // / 99.9, about 0.099.
  const double f = (z0 - planeZ) / (z0 - z1);
  outX = x0 + f * (x1 - x0);
  outY = y0 + f * (y1 - y0);
}

// The point of the unit trackball sphere under (x, y), or (0, 0, 0).
void TrackballPoint(double x, double y, double cx, double cy, int width, int height, double p[3]) {
  // Half the widget's width is one radius: at width 101, a point 25 pixels right of cx gives u =
  // 0.5, and with v = 0 the height p[2] is 0.866. Mouse y grows downwards, so v changes sign.
  const double u = (x - cx) * 2.0 / (width - 1);
  const double v = (y - cy) * -2.0 / (height - 1);
  const double d = 1.0 - u * u - v * v;
  p[0] = u;
  p[1] = v;
  // Outside the sphere the height is 0 and the scaling below pulls the point to the rim: u = 1.5,
  // v = 0 becomes (1, 0, 0).
  p[2] = d > 0.0 ? std::sqrt(d) : 0.0;
  const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  for (int i = 0; i < 3; ++i) p[i] = length > kTrackballEpsilon ? p[i] / length : 0.0;
}

}  // namespace

COpenGLWidget::COpenGLWidget()
    : m_translation{0.0f, 0.0f, 0.0f},
      m_initialTranslation{0.0f, 0.0f, 0.0f},
      m_ratio{1.0f, 1.0f, 1.0f},
      m_rotation{0.0f, 0.0f, 0.0f},
      m_initialRotation{0.0f, 0.0f, 0.0f},
      m_trackball(*this, &m_mouseTarget) {}

COpenGLWidget::~COpenGLWidget() {}

float COpenGLWidget::ToRadians(float degrees) { return static_cast<float>(degrees * kDegreesToRadians); }

float COpenGLWidget::RotationDegrees(int axis) const {
  return static_cast<float>(m_rotation[axis] * 180.0 * kInverseOfPi);
}

void COpenGLWidget::SetRatio(int axis, float ratio) {
  if (ratio == m_ratio[axis]) return;
  m_ratio[axis] = ratio;
  Refresh();
}

void COpenGLWidget::SetXRatio(float ratio) { SetRatio(0, ratio); }
void COpenGLWidget::SetYRatio(float ratio) { SetRatio(1, ratio); }
void COpenGLWidget::SetZRatio(float ratio) { SetRatio(2, ratio); }

void COpenGLWidget::SetTranslation(int axis, float t) {
  // An unchanged value fires nothing, which ends the loop when a handler writes the value it was
  // just told about.
  if (t == m_translation[axis]) return;
  m_translation[axis] = t;
  Refresh();
  m_changed[axis].Notify();
}

void COpenGLWidget::SetRotation(int axis, float degrees) {
  const float radians = ToRadians(degrees);
  // Compared in radians, the stored form, so degrees that round to the same float count as
  // unchanged.
  if (radians == m_rotation[axis]) return;
  m_rotation[axis] = radians;
  Refresh();
  m_changed[3 + axis].Notify();
}

void COpenGLWidget::ResetView() {
  // All six values are in place before the first event, so a handler never sees a half-reset view.
  for (int i = 0; i < 3; ++i) {
    m_rotation[i] = m_initialRotation[i];
    m_translation[i] = m_initialTranslation[i];
  }
  Refresh();
  for (Core::CEventProvider& changed : m_changed) changed.Notify();
}

// Read column by column, a positive angle turns the scene the opposite way to glRotatef: with only
// rz = 90°, m[1] is -1 and the x axis lands on -y. EulerAngles relies on this layout.
void COpenGLWidget::RotationMatrix(const float radians[3], float m[16]) {
  const double sx = std::sin(radians[0]), cx = std::cos(radians[0]);
  const double sy = std::sin(radians[1]), cy = std::cos(radians[1]);
  const double sz = std::sin(radians[2]), cz = std::cos(radians[2]);
  // The transpose of Rz(rz) Ry(ry) Rx(rx): its rows are E's columns.
  const double e[16] = {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx, 0,
                        sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx, 0,
                        -sy,     cy * sx,                cy * cx,                0,
                        0,       0,                      0,                      1};
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(e[i]);
}

void COpenGLWidget::EulerAngles(const float m[16], float radians[3]) {
  if (m[8] != 1.0f && m[8] != -1.0f) {
    // m[8] holds -sin(ry). The other two angles come from pairs that share the factor cos(ry),
    // which cancels in atan2: m[9] and m[10] for rx, m[4] and m[0] for rz.
    const double ry = -std::asin(m[8]);
    const double s = std::cos(ry) >= 0.0 ? 1.0 : -1.0;
    radians[0] = static_cast<float>(std::atan2(s * m[9], s * m[10]));
    radians[1] = static_cast<float>(ry);
    radians[2] = static_cast<float>(std::atan2(s * m[4], s * m[0]));
    return;
  }
  // ry = ±90°: only rx ∓ rz shows in the matrix; all of it goes to rx.
  radians[0] = static_cast<float>(std::atan2(-m[6], m[5]));
  radians[1] = static_cast<float>(-std::asin(m[8]));
  // For example rx = 50°, ry = 90°, rz = 20° comes back as 30°, 90°, 0°, which is the same
  // rotation.
  radians[2] = 0.0f;
}

void COpenGLWidget::InitGL() {
  const C2DPoint size = GetSize();
  const Native::SGLFunctions* gl = Native::GLFunctions();
  if (size.x <= 0 || size.y <= 0 || gl == nullptr) return;
  // The buffer holds only the visible part of the widget: the viewport is the
  // whole widget, placed so that part lands in the buffer.
  int x = 0;
  int y = 0;
  Native::ContextBufferOrigin(m_context, &x, &y);
  // For a buffer origin of (50, 0) the viewport starts at -50, so widget pixel 50 becomes buffer
  // pixel 0.
  gl->glViewport(-x, -y, size.x, size.y);
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadIdentity();
  // A 45 degree perspective as a frustum: GLU's own would multiply through
  // the system's OpenGL dispatch, which never reaches this renderer.
  const GLdouble zNear = 0.1, zFar = 100.0;
  // Half the angle lies above the axis: 0.1 * tan(22.5°) is about 0.0414. An 800 by 400 widget
  // then gets twice that, 0.0828, to the right.
  const GLdouble top = zNear * std::tan(45.0 * kDegreesToRadians / 2.0);
  const GLdouble right = top * size.x / size.y;
  gl->glFrustum(-right, right, -top, top, zNear, zFar);
  gl->glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glLoadIdentity();
  gl->glClearDepth(1.0);
  gl->glEnable(GL_DEPTH_TEST);
  gl->glDepthFunc(GL_LEQUAL);
  gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  // The smoothing enabled below puts edge coverage into alpha, which shows only through this
  // blending.
  gl->glEnable(GL_BLEND);
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl->glShadeModel(GL_SMOOTH);
  gl->glEnable(GL_LINE_SMOOTH);
  gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  gl->glEnable(GL_POINT_SMOOTH);
  gl->glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  gl->glEnable(GL_POLYGON_SMOOTH);
  gl->glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  gl->glEnable(GL_MULTISAMPLE);
}

void COpenGLWidget::RenderGL() {
  const Native::SGLFunctions* gl = Native::GLFunctions();
  if (gl == nullptr) return;
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glPushMatrix();
  gl->glLoadIdentity();
  // A point meets these calls in reverse: it is scaled along the model's own axes, turned about
  // the model's origin, then moved. Panning thus stays parallel to the screen however the scene is
  // turned.
  gl->glTranslatef(m_translation[0], m_translation[1], m_translation[2]);
  float rotation[16];
  RotationMatrix(m_rotation, rotation);
  gl->glMultMatrixf(rotation);
  gl->glScalef(m_ratio[0], m_ratio[1], m_ratio[2]);
  DrawContent();
  gl->glPopMatrix();
}

void COpenGLWidget::Wheel(int delta, bool fine) {
  const double step = fine ? 0.03 : 0.3;
  // A positive delta moves the scene away: from -5, one step gives -5.3, or -5.03 when fine.
  float tz = static_cast<float>(m_translation[2] - delta * step);
  // The range is -10 to 0. Written as a negation so that NaN also ends up at -10.
  if (!(tz > -10.0f)) tz = -10.0f;
  if (tz >= 0.0f) tz = 0.0f;
  SetTranslation(2, tz);
}

void COpenGLWidget::Drag(const C2DPoint& from, const C2DPoint& to, bool pan) {
  const C2DPoint size = GetSize();
  // A size of 1 would make the divisor in TrackballPoint zero.
  if (size.x <= 1 || size.y <= 1) return;
  // Without a renderer there is nothing to read; with one, the table is loaded.
  if (!Native::HasRenderer(m_context)) return;
  const Native::SGLFunctions* gl = Native::GLFunctions();
  // Mouse positions are in the whole widget, whatever part the buffer holds.
  const GLint viewport[4] = {0, 0, size.x, size.y};
  GLdouble projection[16];
  {
    // Current only for the read, so the change events below fire after the context is released.
    CCurrentContext current(m_context);
    if (!current.IsCurrent()) return;
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
  }
  if (pan) {
    const double tz = m_translation[2];
    double lx, ly, px, py;
    ProjectOntoPlane(*gl, from.x, from.y, tz, projection, viewport, lx, ly);
    ProjectOntoPlane(*gl, to.x, to.y, tz, projection, viewport, px, py);
    SetTranslation(0, static_cast<float>(m_translation[0] + (px - lx)));
    // Mouse y goes into GLU unflipped, which mirrors the plane's y. Dragging from y = 100 up to 90
    // gives py below ly, so ly - py is positive and the scene moves up.
    SetTranslation(1, static_cast<float>(m_translation[1] + (ly - py)));
    return;
  }
  GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
  gl->gluProject(m_translation[0], m_translation[1], m_translation[2], kIdentity, projection, viewport, &wx, &wy, &wz);
  // The trackball is centred where the model's origin appears on screen. GLU counts y from the
  // bottom, the mouse from the top.
  const double cx = wx, cy = size.y - wy;
  double a[3], b[3];
  TrackballPoint(from.x, from.y, cx, cy, size.x, size.y, a);
  TrackballPoint(to.x, to.y, cx, cy, size.x, size.y, b);
  double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // Rounding can push the product just past 1, where acos gives NaN.
  dot = dot < -1.0 ? -1.0 : (dot > 1.0 ? 1.0 : dot);
  const double angle = std::acos(dot) * 180.0 / M_PI;
  // From a = (0, 0, 1) to b = (0.5, 0, 0.866) the angle is 30° and the axis (0, 0.5, 0): a drag to
  // the right turns about the vertical.
  const double axis[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // The length is the sine of the angle, so both a drag on one spot and one between opposite
  // points leave no usable axis.
  if (!(length > kTrackballEpsilon)) return;
  float m[16];
  {
    CCurrentContext current(m_context);
    if (!current.IsCurrent()) return;
    float e[16];
    RotationMatrix(m_rotation, e);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    // The new turn is multiplied in front of the old rotation, so it acts about the screen's axes
    // and not the model's. The matrix stack serves as the calculator and is restored by the pop.
    gl->glRotatef(static_cast<GLfloat>(angle), static_cast<GLfloat>(axis[0] / length),
                  static_cast<GLfloat>(axis[1] / length), static_cast<GLfloat>(axis[2] / length));
    gl->glMultMatrixf(e);
    gl->glGetFloatv(GL_MODELVIEW_MATRIX, m);
    gl->glPopMatrix();
  }
  EulerAngles(m, m_rotation);
  Refresh();
  // One turn about a screen axis can change all three angles, so all three events fire without
  // comparing.
  for (int i = 3; i < 6; ++i) m_changed[i].Notify();
}

COpenGLWidget::CMouseTarget::CMouseTarget(COpenGLWidget& widget, IMouseTarget* next)
    : GUI::CMouseTarget(next), m_dragging(false), m_last(0, 0), m_widget(widget) {}

void COpenGLWidget::CMouseTarget::OnLeftButtonDown(IMouseEvent& event) {
  m_widget.m_capture.BeginCapture();
  m_last = event.GetPosition();
  m_dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftButtonUp(IMouseEvent&) {
  m_dragging = false;
  m_widget.m_capture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnRightButtonDown(IMouseEvent&) {
  // A reset inside a left drag would end the drag's capture under it.
  if (m_dragging) return;
  m_widget.m_capture.BeginCapture();
  m_widget.ResetView();
  m_widget.m_capture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnMouseDrag(IMouseEvent& event) {
  if (!m_dragging) return;
  const C2DPoint position = event.GetPosition();
  // Decided anew at each move, so pressing Control in mid-drag switches from rotating to panning.
  const bool pan = event.IsModifierDown(kModifierControl) ||
                   (event.IsButtonDown(kLeftButton) && event.IsButtonDown(kRightButton));
  m_widget.Drag(m_last, position, pan);
  // Each move is applied relative to the one before, not to where the button went down.
  m_last = position;
}

void COpenGLWidget::CMouseTarget::OnMouseWheel(IMouseWheelEvent& event) {
  m_widget.m_capture.BeginCapture();
  m_widget.Wheel(event.GetDelta(), event.IsModifierDown(kModifierShift));
  m_widget.m_capture.EndCapture();
}

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
