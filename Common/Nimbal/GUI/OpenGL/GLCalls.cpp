#include "Nimbal/GUI/OpenGL/GLCalls.h"

#include "Platform/Native/GLLibrary.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

namespace {

// OpenGL's own, through the native layer's table: the objects draw only
// inside a frame, with a context current, so the table is loaded by then.
class CContextCalls : public IGLCalls {
public:
  void PushMatrix() override {
    if (const auto* gl = Table()) gl->glPushMatrix();
  }
  void PopMatrix() override {
    if (const auto* gl = Table()) gl->glPopMatrix();
  }
  void Translate(GLfloat x, GLfloat y, GLfloat z) override {
    if (const auto* gl = Table()) gl->glTranslatef(x, y, z);
  }
  void PolygonMode(GLenum face, GLenum mode) override {
    if (const auto* gl = Table()) gl->glPolygonMode(face, mode);
  }
  void Begin(GLenum mode) override {
    if (const auto* gl = Table()) gl->glBegin(mode);
  }
  void End() override {
    if (const auto* gl = Table()) gl->glEnd();
  }
  void Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
    if (const auto* gl = Table()) gl->glColor4f(r, g, b, a);
  }
  void Vertex(GLfloat x, GLfloat y, GLfloat z) override {
    if (const auto* gl = Table()) gl->glVertex3f(x, y, z);
  }

private:
  // Kept once loaded; a call outside any frame never loads the renderer.
  const Platform::Native::SGLFunctions* Table() {
    if (m_table == nullptr && Platform::Native::IsGLLoaded()) m_table = Platform::Native::GLFunctions();
    return m_table;
  }
  const Platform::Native::SGLFunctions* m_table = nullptr;
};

CContextCalls g_contextCalls;
IGLCalls* g_calls = &g_contextCalls;

}  // namespace

IGLCalls& GL() { return *g_calls; }

IGLCalls* SetGLCalls(IGLCalls* calls) {
  IGLCalls* previous = g_calls;
  g_calls = calls != nullptr ? calls : &g_contextCalls;
  return previous;
}

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
