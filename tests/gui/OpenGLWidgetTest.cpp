#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GUITestWindow.h"
#include "Nimbal/GUI/OpenGL/OpenGLWidgetBase.h"
#include "Platform/Native/GLLibrary.h"
#include "support/EventRecorder.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
namespace Native = Platform::Native;

// Mesa keeps a framebuffer record for every buffer a context was made current
// on, for the life of the process, with no call to free it: not our leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

// Clears to red and fills the left half green; records each call with the
// viewport size it saw, and keeps the most pixels a buffer it was given held.
class CTestGLWidget : public OpenGL::COpenGLWidgetBase {
public:
  explicit CTestGLWidget(NimbalTest::CEventRecorder& recorder) : m_recorder(recorder) {}
  size_t LargestBuffer() const { return m_largestBuffer; }

protected:
  void InitGL() override {
    NoteBuffer();
    const Native::SGLFunctions& gl = *Native::GLFunctions();
    const C2DPoint size = GetSize();
    int x = 0;
    int y = 0;
    Native::ContextBufferOrigin(GetContext(), &x, &y);
    gl.glViewport(-x, -y, size.x, size.y);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrtho(0, size.x, 0, size.y, -1, 1);
    m_recorder.Record("init(" + std::to_string(size.x) + "x" + std::to_string(size.y) + ")");
  }
  void RenderGL() override {
    NoteBuffer();
    const Native::SGLFunctions& gl = *Native::GLFunctions();
    gl.glClearColor(1, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    const C2DPoint size = GetSize();
    const float w = size.x / 2.0f, h = static_cast<float>(size.y);
    gl.glColor4f(0, 1, 0, 1);
    gl.glBegin(GL_QUADS);
    gl.glVertex3f(0, 0, 0);
    gl.glVertex3f(w, 0, 0);
    gl.glVertex3f(w, h, 0);
    gl.glVertex3f(0, h, 0);
    gl.glEnd();
    m_recorder.Record("render");
  }
  void NoteBuffer() {
    const Native::COpenGLContext* context = GetContext();
    m_largestBuffer = std::max(m_largestBuffer, size_t(context->width) * size_t(context->height));
  }
  NimbalTest::CEventRecorder& m_recorder;
  size_t m_largestBuffer = 0;
};

class OpenGLWidgetTest : public GUITestWindow {
protected:
  void TearDown() override {
    Native::SetMaxPixelFormatSamples(0);
    Native::SetPixelFormatsAvailable(true);
    GUITestWindow::TearDown();
  }
  void Draw() { Native::Display(window); }
  NimbalTest::CEventRecorder recorder;
};

TEST_F(OpenGLWidgetTest, InitBeforeTheFirstFrameAndAfterEachResizeAndThePixelsReadBack) {
  CTestGLWidget widget(recorder);
  EXPECT_STREQ(widget.GetVendor(), "");
  widget.SetPosition(C2DPoint(10, 10));
  widget.SetSize(C2DPoint(40, 20));
  ASSERT_TRUE(widget.CreateInWidget(*GetWidgetForView(content)));
  EXPECT_STRNE(widget.GetVendor(), "");
  EXPECT_STRNE(widget.GetRenderer(), "");
  EXPECT_STRNE(widget.GetVersion(), "");
  recorder.Clear();
  Draw();
  EXPECT_EQ(recorder.Log(), "init(40x20) render");
  Native::COpenGLContext* context = widget.GetContext();
  EXPECT_EQ(Native::ContextPixel(context, 5, 5), 0x00FF00u);
  EXPECT_EQ(Native::ContextPixel(context, 35, 5), 0xFF0000u);
  EXPECT_EQ(Native::CurrentOpenGLContext(), nullptr);  // never left current
  // The frame reached the window's pixels: the content is 200 x 100, the widget at (10, 10).
  cairo_surface_t* surface = Native::Surface(window);
  cairo_surface_flush(surface);
  const uint32_t* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                          15 * cairo_image_surface_get_stride(surface));
  EXPECT_EQ(row[15] & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(row[45] & 0xFFFFFFu, 0xFF0000u);

  recorder.Clear();
  widget.SetSize(C2DPoint(60, 30));
  Draw();
  EXPECT_EQ(recorder.Log(), "init(60x30) render");
  EXPECT_EQ(Native::ContextPixel(context, 25, 25), 0x00FF00u);
  EXPECT_EQ(Native::ContextPixel(context, 35, 25), 0xFF0000u);
}

TEST_F(OpenGLWidgetTest, TheBufferHoldsOnlyWhatTheWindowShowsAndLandsInPlace) {
  // 14000 x 9000 at (-6900, 50) in the 200 x 100 content: its columns 6900 to
  // 7099 and its top 50 rows show; the left half, green, ends at column 6999.
  CTestGLWidget widget(recorder);
  widget.SetPosition(C2DPoint(-6900, 50));
  widget.SetSize(C2DPoint(14000, 9000));
  ASSERT_TRUE(widget.CreateInWidget(*GetWidgetForView(content)));
  Draw();
  Native::COpenGLContext* context = widget.GetContext();
  EXPECT_EQ(context->width, 200);
  EXPECT_EQ(context->height, 50);
  EXPECT_EQ(context->pixels.size(), 200u * 50u * 4u);
  int x = 0;
  int y = 0;
  Native::ContextBufferOrigin(context, &x, &y);
  EXPECT_EQ(x, 6900);
  EXPECT_EQ(y, 8950);
  // Read in the view's pixels, row 0 at its top.
  EXPECT_EQ(Native::ContextPixel(context, 6999, 10), 0x00FF00u);
  EXPECT_EQ(Native::ContextPixel(context, 7000, 10), 0xFF0000u);
  EXPECT_EQ(Native::ContextPixel(context, 6899, 10), 0u);  // outside the buffer
  EXPECT_EQ(Native::ContextPixel(context, 7000, 50), 0u);
  // The window's pixels as they are now (a resize gives the window a new surface).
  const auto pixel = [this](int px, int py) {
    cairo_surface_t* surface = Native::Surface(window);
    cairo_surface_flush(surface);
    const uint8_t* row = cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[px] & 0xFFFFFFu;
  };
  EXPECT_EQ(pixel(99, 60), 0x00FF00u);
  EXPECT_EQ(pixel(100, 60), 0xFF0000u);
  EXPECT_EQ(pixel(0, 99), 0x00FF00u);
  EXPECT_EQ(pixel(199, 50), 0xFF0000u);

  // The window grows: the buffer follows what it shows, and the viewport with it.
  recorder.Clear();
  Native::SetContentSize(window, Native::MakeSize(300, 100));
  Draw();
  EXPECT_EQ(context->width, 300);
  EXPECT_EQ(recorder.Log(), "init(14000x9000) render");
  EXPECT_EQ(pixel(99, 60), 0x00FF00u);
  EXPECT_EQ(pixel(100, 60), 0xFF0000u);
}

// Taken out of its window (as closing does) a view shows nothing: its buffer
// goes instead of growing to the whole view; back in a window, it covers what
// shows again.
TEST_F(OpenGLWidgetTest, AViewLeavingItsWindowGivesItsBufferBackAndNeverGrowsIt) {
  // 2000 x 1000 at (-900, 50) in the 200 x 100 content: 200 x 50 of it shows.
  CTestGLWidget widget(recorder);
  widget.SetPosition(C2DPoint(-900, 50));
  widget.SetSize(C2DPoint(2000, 1000));
  ASSERT_TRUE(widget.CreateInWidget(*GetWidgetForView(content)));
  Draw();
  Native::COpenGLContext* context = widget.GetContext();
  ASSERT_EQ(context->pixels.size(), 200u * 50u * 4u);
  const auto released = [context] {
    return context->width == 0 && context->height == 0 && context->pixels.capacity() == 0;
  };

  Native::CView* view = widget.GetNativeView();
  Native::Retain(view);
  Native::RemoveFromSuperview(view);
  EXPECT_TRUE(released());
  widget.SetSize(C2DPoint(2100, 1000));  // a resize out of the window shows nothing either
  EXPECT_TRUE(released());
  Native::AddSubview(content, view);
  Native::Release(view);
  Draw();
  EXPECT_EQ(context->width, 200);
  EXPECT_EQ(context->height, 50);
  EXPECT_EQ(Native::ContextPixel(context, 999, 10), 0x00FF00u);
  EXPECT_EQ(Native::ContextPixel(context, 1099, 10), 0xFF0000u);

  widget.Destroy();
  EXPECT_TRUE(released());
  EXPECT_EQ(widget.LargestBuffer(), 200u * 50u);
}

TEST_F(OpenGLWidgetTest, FormatFallbacksStillReadTheDriverStrings) {
  for (const int samples : {4, 2, 0}) {
    SCOPED_TRACE(samples);
    Native::SetMaxPixelFormatSamples(samples);
    CTestGLWidget widget(recorder);
    widget.SetSize(C2DPoint(8, 8));
    ASSERT_TRUE(widget.CreateInWidget(*GetWidgetForView(content)));
    EXPECT_STRNE(widget.GetVendor(), "");
    EXPECT_TRUE(Native::HasRenderer(widget.GetContext()));
  }
}

TEST_F(OpenGLWidgetTest, WithoutAnyFormatTheWidgetExistsAndNeverCallsIntoGL) {
  Native::SetPixelFormatsAvailable(false);
  CTestGLWidget widget(recorder);
  widget.SetSize(C2DPoint(8, 8));
  ASSERT_TRUE(widget.CreateInWidget(*GetWidgetForView(content)));
  EXPECT_STREQ(widget.GetVendor(), "");
  Draw();
  widget.SetSize(C2DPoint(16, 16));
  Draw();
  EXPECT_EQ(recorder.Size(), 0);
}

// A machine without the renderer: the widget exists without a context, never
// calls into OpenGL, paints nothing over the window, and the window draws on.
TEST_F(OpenGLWidgetTest, WithoutTheRendererTheWidgetStaysEmptyAndTheWindowDrawsOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto check = [](bool ok, int code) {
          if (!ok) std::_Exit(code);
        };
        check(Native::SetGLLibraryNames("libNoSuchRenderer.so.0", Native::kGLUtilityLibrary), 1);
        CTestGLWidget widget(recorder);
        widget.SetPosition(C2DPoint(10, 10));
        widget.SetSize(C2DPoint(40, 20));
        check(widget.CreateInWidget(*GetWidgetForView(content)), 2);
        check(!Native::HasRenderer(widget.GetContext()) && std::string(widget.GetVendor()).empty(), 3);
        Draw();
        widget.SetSize(C2DPoint(60, 30));
        Draw();
        check(recorder.Size() == 0, 4);
        cairo_surface_t* surface = Native::Surface(window);
        cairo_surface_flush(surface);
        const uint32_t* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                15 * cairo_image_surface_get_stride(surface));
        check(row[15] == row[150], 5);  // under the widget as beside it: the content's own pixels
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "OpenGL is unavailable, 3D views stay empty: libNoSuchRenderer.so.0");
}

}  // namespace
