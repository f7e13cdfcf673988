#pragma once
// The fixed-function OpenGL calls the 3D objects draw with, behind one table:
// by default they go to the current context; a test may put a recorder in
// its place to see every vertex. [main] throughout.

#include <GL/gl.h>

namespace Nimbal {
namespace GUI {
namespace OpenGL {

class IGLCalls {
public:
  virtual void PushMatrix() = 0;
  virtual void PopMatrix() = 0;
  virtual void Translate(GLfloat x, GLfloat y, GLfloat z) = 0;
  virtual void PolygonMode(GLenum face, GLenum mode) = 0;
  virtual void Begin(GLenum mode) = 0;
  virtual void End() = 0;
  virtual void Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = 0;
  virtual void Vertex(GLfloat x, GLfloat y, GLfloat z) = 0;
  virtual ~IGLCalls() {}
};

// The calls in force.
IGLCalls& GL();
// Puts calls (borrowed) in force, null for OpenGL's own; returns those it replaced.
IGLCalls* SetGLCalls(IGLCalls* calls);

}  // namespace OpenGL
}  // namespace GUI
}  // namespace Nimbal
