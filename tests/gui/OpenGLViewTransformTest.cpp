/*
 * Injects mouse and wheel input into an OpenGL view and checks its translation, its rotation and
 * the exact order of the events it fires. The fixture's listeners write short names to one
 * recorder, so a whole gesture reads as a line such as "begin tx ty end", with the capture events
 * around the changes. Tests that first move the view by its setters clear the recorder before the
 * gesture. The projection tests make views of their own, run InitGL with the context current and
 * read the matrix back from the renderer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GUITestWindow.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidget.h"
#include "Platform/Native/GLLibrary.h"
#include "support/EventRecorder.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
namespace Native = Platform::Native;

namespace {

const double kPi = 3.14159265358979323846;

// Exposes the set-up step so that it can run at any size.
class CTestView : public OpenGL::COpenGLWidget {
public:
  using OpenGL::COpenGLWidget::InitGL;
};

// A 100 x 100 view at the top-left of the window's content, drawn once so
// that its projection is set up; every event and capture is recorded.
class OpenGLViewTransformTest : public GUITestWindow {
protected:
  void SetUp() override {
    GUITestWindow::SetUp();
    view.SetSize(C2DPoint(100, 100));
    ASSERT_TRUE(view.CreateInWidget(*GetWidgetForView(content)));
    view.SetDefaultTranslationZ(-2.0f);
    // Puts the default just set into effect, so tests start at z = -2, the depth from which the
    // pan distances are worked out.
    view.ResetView();
    Native::Display(window);
    // The listeners are connected only after the reset and the first drawing, so events from the
    // set-up cannot appear in a test's log.
    view.GetTranslationXChangedEvent().Connect(recorder.Listener("tx"));
    view.GetTranslationYChangedEvent().Connect(recorder.Listener("ty"));
    view.GetTranslationZChangedEvent().Connect(recorder.Listener("tz"));
    view.GetRotationXChangedEvent().Connect(recorder.Listener("rx"));
    view.GetRotationYChangedEvent().Connect(recorder.Listener("ry"));
    view.GetRotationZChangedEvent().Connect(recorder.Listener("rz"));
    view.GetCapture().GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
    view.GetCapture().GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  }
  // Window points from the content's top-left coordinates (the view's own).
  static Native::NPoint At(double x, double y) { return Native::MakePoint(x, 99 - y); }
  // The points are in the view's coordinates with y downwards, and At flips them: (50, 45) becomes
  // (50, 54) in the window. The modifiers are held through press, drag and release.
  void LeftDrag(C2DPoint from, C2DPoint to, unsigned modifiers = 0) {
    Native::InjectMouseDown(window, 0, At(from.x, from.y), 1, modifiers);
    Native::InjectMouseDragged(window, 0, At(to.x, to.y), modifiers);
    Native::InjectMouseUp(window, 0, At(to.x, to.y), 1, modifiers);
  }
  bool NeedsRedraw() const { return Native::NeedsDisplay(view.GetNativeView()); }

  CTestView view;
  NimbalTest::CEventRecorder recorder;
};

TEST_F(OpenGLViewTransformTest, TheWheelStepsZAndKeepsItBetweenMinusTenAndZero) {
  // One wheel unit moves z by -0.3, or by a tenth of that with Shift: -2 goes to -2.3 or -2.03,
  // and a delta of -3 gives -1.1. Results are then limited to the range: -9.9 - 0.3 = -10.2 comes
  // back to -10.
  const struct {
    float start;
    double delta;
    unsigned modifiers;
    float expected;
  } cases[] = {
      {-2.0f, 1, 0, -2.3f},
      {-2.0f, 1, Native::kShiftKeyMask, -2.03f},
      {-2.0f, -3, 0, -1.1f},
      {-0.2f, -1, 0, 0.0f},    // above zero comes back to zero
      {-9.9f, 1, 0, -10.0f},
      {-2.0f, 100, 0, -10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    view.SetTranslationZ(c.start);
    // Drops the event that SetTranslationZ may just have fired, leaving only those of the wheel.
    recorder.Clear();
    Native::InjectScrollWheel(window, At(50, 50), c.delta, c.modifiers);
    EXPECT_FLOAT_EQ(view.GetTranslationZ(), c.expected);
    EXPECT_EQ(recorder.Log(), "begin tz end");
  }
  // Already at the far end: the capture still brackets the gesture, nothing changes.
  recorder.Clear();
  // Relies on the last row having left z at -10.
  Native::InjectScrollWheel(window, At(50, 50), 5, 0);
  EXPECT_FLOAT_EQ(view.GetTranslationZ(), -10.0f);
  EXPECT_EQ(recorder.Log(), "begin end");
}

TEST_F(OpenGLViewTransformTest, ARightClickRestoresTheInitialViewAndFiresAllSixEvents) {
  view.SetDefaultTranslationX(0.5f);
  view.SetDefaultTranslationY(-0.25f);
  view.SetDefaultRotationX(30.0f);
  view.SetDefaultRotationZ(-45.0f);
  view.SetTranslationX(3.0f);
  view.SetRotationY(10.0f);
  recorder.Clear();
  // A reset differs from the setters, which stay silent when the value is unchanged.
  for (int click = 0; click < 2; ++click) {  // the second changes nothing and fires all the same
    SCOPED_TRACE(click);
    Native::InjectMouseDown(window, 1, At(50, 50));
    Native::InjectMouseUp(window, 1, At(50, 50));
    EXPECT_EQ(recorder.Log(), "begin tx ty tz rx ry rz end");
    recorder.Clear();
    EXPECT_FLOAT_EQ(view.GetTranslationX(), 0.5f);
    EXPECT_FLOAT_EQ(view.GetTranslationY(), -0.25f);
    EXPECT_FLOAT_EQ(view.GetTranslationZ(), -2.0f);
    EXPECT_FLOAT_EQ(view.GetRotationX(), 30.0f);
    EXPECT_FLOAT_EQ(view.GetRotationY(), 0.0f);
    EXPECT_FLOAT_EQ(view.GetRotationZ(), -45.0f);
  }
}

TEST_F(OpenGLViewTransformTest, SettersNotifyOnlyOnChangeAndRatiosOnlyRedraw) {
  view.SetRotationX(90.0f);
  EXPECT_EQ(view.GetRotationX(), 90.0f);
  view.SetRotationX(90.0f);
  view.SetTranslationY(0.5f);
  view.SetTranslationY(0.5f);
  // Four calls give two events, as each repeated value is silent.
  EXPECT_EQ(recorder.Log(), "rx ty");

  recorder.Clear();
  // Drawing clears the pending redraw left by the setters above; otherwise NeedsRedraw would be
  // true whatever the ratios do.
  Native::Display(window);
  view.SetXRatio(1.0f);
  EXPECT_FALSE(NeedsRedraw());
  view.SetZRatio(0.5f);
  EXPECT_TRUE(NeedsRedraw());
  EXPECT_FLOAT_EQ(view.GetZRatio(), 0.5f);
  EXPECT_EQ(recorder.Size(), 0);
}

TEST_F(OpenGLViewTransformTest, EulerAnglesReproduceTheRotationAlsoAtNinetyDegreesOfY) {
  const float cases[][3] = {{0.3f, -0.7f, 1.2f}, {-2.5f, 0.4f, -3.0f}, {0.6f, static_cast<float>(kPi / 2), 0.2f},
                            {0.6f, static_cast<float>(-kPi / 2), 0.2f}};
  for (const auto& angles : cases) {
    SCOPED_TRACE(angles[1]);
    // The matrices are compared, not the angles: with Y at ±90° the X and Z turns share one axis,
    // so many angle triples describe the same rotation and back may rightly differ from angles.
    float m[16], back[3], again[16];
    OpenGL::COpenGLWidget::RotationMatrix(angles, m);
    // The rounding shifts the element by at most 0.0000005, well below the tolerance of 1e-5, so
    // it does not disturb the ordinary rows.
    m[8] = std::round(m[8] * 1e6f) / 1e6f;  // exactly ±1 at ±90°
    OpenGL::COpenGLWidget::EulerAngles(m, back);
    OpenGL::COpenGLWidget::RotationMatrix(back, again);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(again[i], m[i], 1e-5) << i;
  }
}

TEST_F(OpenGLViewTransformTest, AHorizontalDragThroughTheCentreTurnsAboutYOnly) {
  LeftDrag(C2DPoint(30, 50), C2DPoint(70, 50));
  // All three rotation events come, even though X and Z stay within 1e-4 of zero.
  EXPECT_EQ(recorder.Log(), "begin rx ry rz end");
  // Trackball points (∓40·2/99, 0, w): the angle between them, turning the scene to the right.
  const double u = 80.0 / 99.0;
  // u is the chord between two points on a unit sphere, so the cosine of their angle is 1 - u²/2.
  // With 80/99 ≈ 0.808 that is about 0.674, an angle of roughly 47.7 degrees, negative for a drag
  // to the right.
  const double expected = -std::acos(1.0 - u * u / 2.0) * 180.0 / kPi;
  EXPECT_NEAR(view.GetRotationY(), expected, 0.01);
  EXPECT_NEAR(view.GetRotationX(), 0.0, 1e-4);
  EXPECT_NEAR(view.GetRotationZ(), 0.0, 1e-4);
  EXPECT_FLOAT_EQ(view.GetTranslationX(), 0.0f);
}

TEST_F(OpenGLViewTransformTest, AControlDragPansByTheDistanceInThePlaneOfTheScene) {
  LeftDrag(C2DPoint(40, 50), C2DPoint(50, 45), Native::kControlKeyMask);
  EXPECT_EQ(recorder.Log(), "begin tx ty end");
  // At z = -2 the 100 pixels of a 45° view span 2 · 2 · tan(22.5°).
  const double pixel = 4.0 * std::tan(kPi / 8) / 100.0;
  EXPECT_NEAR(view.GetTranslationX(), 10 * pixel, 1e-4);
  EXPECT_NEAR(view.GetTranslationY(), 5 * pixel, 1e-4);
  EXPECT_FLOAT_EQ(view.GetRotationY(), 0.0f);
}

TEST_F(OpenGLViewTransformTest, ARightPressDuringALeftDragNeitherResetsNorEndsTheCapture) {
  // Makes a reset visible: it would put x at 1, whereas panning 10 pixels gives only about 0.17.
  // The bounds at the end tell the two apart.
  view.SetDefaultTranslationX(1.0f);
  view.SetTranslationX(0.0f);
  recorder.Clear();
  Native::InjectMouseDown(window, 0, At(40, 50));
  Native::InjectMouseDown(window, 1, At(40, 50));
  EXPECT_TRUE(view.GetCapture().IsCaptured());
  // Both buttons down: the drag pans.
  Native::InjectMouseDragged(window, 0, At(50, 50));
  Native::InjectMouseUp(window, 1, At(50, 50));
  Native::InjectMouseUp(window, 0, At(50, 50));
  EXPECT_EQ(recorder.Log(), "begin tx end");
  EXPECT_GT(view.GetTranslationX(), 0.1f);
  EXPECT_LT(view.GetTranslationX(), 1.0f);
}

TEST_F(OpenGLViewTransformTest, DragsOverAViewWithoutAreaChangeNothing) {
  // One pixel of width is the edge case of the 2/99 scale seen above, where 99 is the width of 100
  // less one. The drags stay at x = 0, the only column left, and each still begins and ends its
  // capture.
  view.SetSize(C2DPoint(1, 100));
  Native::Display(window);
  recorder.Clear();
  LeftDrag(C2DPoint(0, 10), C2DPoint(0, 60));
  LeftDrag(C2DPoint(0, 10), C2DPoint(0, 60), Native::kControlKeyMask);
  EXPECT_EQ(recorder.Log(), "begin end begin end");
}

TEST_F(OpenGLViewTransformTest, SettingUpAViewWithoutAreaLeavesTheProjectionFinite) {
  // Both sides zero, then each alone, because an aspect ratio can fail through either its
  // numerator or its denominator.
  for (const C2DPoint size : {C2DPoint(0, 0), C2DPoint(40, 0), C2DPoint(0, 40)}) {
    SCOPED_TRACE(size.x);
    CTestView empty;
    empty.SetSize(size);
    ASSERT_TRUE(empty.CreateInWidget(*GetWidgetForView(content)));
    ASSERT_TRUE(Native::MakeCurrentContext(empty.GetContext()));
    empty.InitGL();
    GLdouble projection[16];
    // The matrix belongs to the current context, so it is copied out before that context is
    // cleared.
    Native::GLFunctions()->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    Native::ClearCurrentContext();
    for (const GLdouble value : projection) EXPECT_TRUE(std::isfinite(value));
  }
}

// The set-up's projection is the renderer's own: a 45 degree vertical field of
// view at the view's aspect, near 0.1, far 100 (an identity here would mean
// the projection went to another OpenGL than the one drawing).
TEST_F(OpenGLViewTransformTest, TheProjectionIsAPerspectiveOfFortyFiveDegrees) {
  CTestView wide;
  // Twice as wide as high, so that a missing or inverted aspect ratio would show; a square view
  // would hide it.
  wide.SetSize(C2DPoint(200, 100));
  ASSERT_TRUE(wide.CreateInWidget(*GetWidgetForView(content)));
  ASSERT_TRUE(Native::MakeCurrentContext(wide.GetContext()));
  wide.InitGL();
  GLdouble p[16];
  Native::GLFunctions()->glGetDoublev(GL_PROJECTION_MATRIX, p);
  Native::ClearCurrentContext();
  const double f = 1.0 / std::tan(22.5 * kPi / 180.0), n = 0.1, far = 100.0;
  // Column by column, as OpenGL stores it. f is about 2.414, so the aspect of 2 makes the first
  // element about 1.207, while the depth terms come to about -1.002 and -0.2002.
  const double expected[16] = {f / 2, 0, 0, 0, 0, f, 0, 0, 0, 0, -(far + n) / (far - n), -1,
                               0, 0, -2 * far * n / (far - n), 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(p[i], expected[i], 1e-5) << "element " << i;
}

TEST_F(OpenGLViewTransformTest, TheDriverStringsAreReadWhenTheViewIsMade) {
  CTestView fresh;
  // Before CreateInWidget the strings must be empty but not null, since EXPECT_STREQ tells the two
  // apart. The fixture's view was created in SetUp and so has them filled.
  EXPECT_STREQ(fresh.GetVendor(), "");
  EXPECT_STREQ(fresh.GetRenderer(), "");
  EXPECT_STREQ(fresh.GetVersion(), "");
  EXPECT_STRNE(view.GetVendor(), "");
  EXPECT_STRNE(view.GetRenderer(), "");
  EXPECT_STRNE(view.GetVersion(), "");
}

}  // namespace
