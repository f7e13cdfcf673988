#pragma once
// The OpenGL renderer (Mesa's off-screen OSMesa) and GLU, loaded on first use.
// Nothing links them: a process that never makes an OpenGL context maps
// neither library, nor the compiler the renderer stands on. Every gl*, glu*
// and OSMesa* call of the system goes through this table; the headers give
// the types only.
//
// Without the libraries the table is null: the first attempt says why once on
// stderr, OpenGL contexts have no renderer and 3D views stay empty.

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>

#include <string>

#include "Platform/Native/Export.h"

// X(name): every function the system calls, by the name the libraries export.
#define NIMBAL_GL_RENDERER_FUNCTIONS(X)                                                                              \
  X(OSMesaCreateContextExt) X(OSMesaMakeCurrent) X(OSMesaDestroyContext)                                             \
  X(glGetString) X(glFinish) X(glViewport) X(glMatrixMode) X(glLoadIdentity) X(glFrustum) X(glOrtho) X(glHint)    \
  X(glClearDepth) X(glEnable) X(glDepthFunc) X(glClearColor) X(glBlendFunc) X(glShadeModel) X(glClear)             \
  X(glPushMatrix) X(glPopMatrix) X(glTranslatef) X(glRotatef) X(glScalef) X(glMultMatrixf) X(glGetIntegerv)        \
  X(glGetDoublev) X(glGetFloatv) X(glPolygonMode) X(glBegin) X(glEnd) X(glColor4f) X(glVertex3f)
#define NIMBAL_GL_UTILITY_FUNCTIONS(X) X(gluProject) X(gluUnProject)

namespace Platform {
namespace Native {

struct SGLFunctions {
#define NIMBAL_GL_MEMBER(name) decltype(&::name) name = nullptr;
  NIMBAL_GL_RENDERER_FUNCTIONS(NIMBAL_GL_MEMBER)
  NIMBAL_GL_UTILITY_FUNCTIONS(NIMBAL_GL_MEMBER)
#undef NIMBAL_GL_MEMBER
};

// The names the process loads by default: the libraries' SONAMEs.
NATIVE_API extern const char* const kGLRendererLibrary;
NATIVE_API extern const char* const kGLUtilityLibrary;

// The process's table, loaded by the first call; null when the libraries
// cannot be loaded (then every later call answers null at once). [any]
NATIVE_API const SGLFunctions* GLFunctions();
// Whether the process's table is loaded, without loading it. [any]
NATIVE_API bool IsGLLoaded();
// Why the process has no table ("" while it has one or none was asked for). [any]
NATIVE_API std::string GLUnavailableReason();

// Loads the two libraries by name and fills `functions`; on failure keeps
// nothing loaded, leaves `functions` as it was and says why in `error`
// (may be null). The process's table uses it with the default names. [any]
NATIVE_API bool LoadGLFunctions(const char* renderer, const char* utility, SGLFunctions* functions, std::string* error);

// Other names for the process's table, taken only before its first load:
// a machine without the libraries, for tests. False once loaded or tried.
NATIVE_API bool SetGLLibraryNames(const char* renderer, const char* utility);

}  // namespace Native
}  // namespace Platform
