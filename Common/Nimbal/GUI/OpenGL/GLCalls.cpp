#include "Nimbal/GUI/OpenGL/GLCalls.h"

namespace Nimbal {
namespace GUI {
namespace OpenGL {

namespace {

class CContextCalls : public IGLCalls {
public:
  void PushMatrix() override { glPushMatrix(); }
  void PopMatrix() override { glPopMatrix(); }
  void Translate(GLfloat x, GLfloat y, GLfloat z) override { glTranslatef(x, y, z); }
  void PolygonMode(GLenum face, GLenum mode) override { glPolygonMode(face, mode); }
  void Begin(GLenum mode) override { glBegin(mode); }
  void End() override { glEnd(); }
  void Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override { glColor4f(r, g, b, a); }
  void Vertex(GLfloat x, GLfloat y, GLfloat z) override { glVertex3f(x, y, z); }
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
