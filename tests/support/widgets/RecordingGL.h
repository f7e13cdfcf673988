#pragma once
// A GL call table that records what the 3D objects draw instead of drawing it:
// the call names in order, and each vertex with the colour in force. Puts
// itself in force for its lifetime. Header only.
//
//   NimbalTest::CRecordingGL gl;
//   surface.Render();
//   EXPECT_EQ(gl.Count("Vertex"), 4 * quads);

#include <algorithm>
#include <string>
#include <vector>

#include "Nimbal/GUI/OpenGL/GLCalls.h"

namespace NimbalTest {

class CRecordingGL : public Nimbal::GUI::OpenGL::IGLCalls {
public:
  struct CVertex {
    float x, y, z;
    float rgba[4];
  };

  CRecordingGL() : m_previous(Nimbal::GUI::OpenGL::SetGLCalls(this)) {}
  CRecordingGL(const CRecordingGL&) = delete;
  CRecordingGL& operator=(const CRecordingGL&) = delete;
  ~CRecordingGL() override { Nimbal::GUI::OpenGL::SetGLCalls(m_previous); }

  void PushMatrix() override { calls.push_back("PushMatrix"); }
  void PopMatrix() override { calls.push_back("PopMatrix"); }
  void Translate(GLfloat x, GLfloat y, GLfloat z) override {
    translations.push_back({x, y, z, {0, 0, 0, 0}});
    calls.push_back("Translate");
  }
  void PolygonMode(GLenum, GLenum mode) override { polygonModes.push_back(mode); calls.push_back("PolygonMode"); }
  void Begin(GLenum mode) override {
    calls.push_back(mode == GL_QUADS ? "Begin(QUADS)" : (mode == GL_LINES ? "Begin(LINES)" : "Begin"));
  }
  void End() override { calls.push_back("End"); }
  void Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
    color[0] = r, color[1] = g, color[2] = b, color[3] = a;
    if (calls.empty() || calls.back() != "Color") calls.push_back("Color");
  }
  void Vertex(GLfloat x, GLfloat y, GLfloat z) override {
    vertices.push_back({x, y, z, {color[0], color[1], color[2], color[3]}});
    if (calls.empty() || calls.back() != "Vertex") calls.push_back("Vertex");
  }

  // The calls joined by spaces; runs of colours or of vertices appear once.
  std::string Log() const {
    std::string log;
    for (const std::string& c : calls) log += (log.empty() ? "" : " ") + c;
    return log;
  }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
  void Clear() {
    calls.clear();
    vertices.clear();
    translations.clear();
    polygonModes.clear();
  }

  std::vector<std::string> calls;
  std::vector<CVertex> vertices;
  std::vector<CVertex> translations;  // without colour
  std::vector<GLenum> polygonModes;
  float color[4] = {0, 0, 0, 0};

private:
  Nimbal::GUI::OpenGL::IGLCalls* m_previous;
};

}  // namespace NimbalTest
