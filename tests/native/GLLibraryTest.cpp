// The 3D renderer is loaded by the first OpenGL context that needs it, never
// before; without it contexts have no renderer and one message says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/Native/GLLibrary.h"
#include "Platform/Native/OpenGL.h"

namespace Native = Platform::Native;

// Mesa keeps a framebuffer record for every buffer a context was made current
// on, for the life of the process, with no call to free it: not our leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libOSMesa.so\n";
}

namespace {

// Whether the process has mapped a file whose name contains `name`.
bool Mapped(const char* name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

const unsigned kFormat[] = {Native::kPFADepthSize, 24, 0};

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(GLLibrary, ALoadThatFailsSaysWhyAndKeepsTheTableAsItWas) {
  const struct {
    const char* renderer;
    const char* utility;
    const char* reason;
  } cases[] = {
      {"libNoSuchRenderer.so.0", "libz.so.1", "libNoSuchRenderer.so.0"},
      {"libz.so.1", "libNoSuchUtility.so.0", "libNoSuchUtility.so.0"},
      {"libz.so.1", "libm.so.6", "libm.so.6 has no function gluProject"},
      {"libm.so.6", Native::kGLUtilityLibrary, "libm.so.6 has no function OSMesaCreateContextExt"},
      {nullptr, Native::kGLUtilityLibrary, "no library named"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Native::SGLFunctions functions;
    std::string error;
    EXPECT_FALSE(Native::LoadGLFunctions(c.renderer, c.utility, &functions, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(functions.gluProject, nullptr);
    EXPECT_EQ(functions.glVertex3f, nullptr);
  }
}

TEST(GLLibrary, TheInstalledLibrariesFillEveryEntry) {
  Native::SGLFunctions functions;
  std::string error;
  ASSERT_TRUE(Native::LoadGLFunctions(Native::kGLRendererLibrary, Native::kGLUtilityLibrary, &functions, &error))
      << error;
#define EXPECT_FILLED(name) EXPECT_NE(functions.name, nullptr) << #name;
  NIMBAL_GL_RENDERER_FUNCTIONS(EXPECT_FILLED)
  NIMBAL_GL_UTILITY_FUNCTIONS(EXPECT_FILLED)
#undef EXPECT_FILLED
}

// In a process of its own: nothing before the first context with a format
// maps the renderer or the compiler under it; that context loads both.
TEST(GLLibrary, OnlyTheFirstContextWithAFormatLoadsTheRenderer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto check = [](bool ok, int code) {
          if (!ok) std::_Exit(code);
        };
        check(!Native::IsGLLoaded() && !Mapped("libOSMesa") && !Mapped("libLLVM"), 1);
        Native::CView* view = Native::CreateView(nullptr, Native::MakeRect(0, 0, 10, 10));
        Native::CPixelFormat* format = Native::CreatePixelFormat(kFormat);
        Native::COpenGLContext* bare = Native::CreateOpenGLContext(nullptr);
        check(format != nullptr && !Native::HasRenderer(bare), 2);
        check(!Native::IsGLLoaded() && !Mapped("libOSMesa") && !Mapped("libLLVM"), 3);
        Native::COpenGLContext* context = Native::CreateOpenGLContext(format);
        check(Native::HasRenderer(context) && Native::IsGLLoaded() && Mapped("libOSMesa"), 4);
        check(Native::GLUnavailableReason().empty(), 5);
        check(!Native::SetGLLibraryNames("libOther.so.1", "libOther.so.2"), 6);  // too late once loaded
        Native::Release(context);
        Native::Release(bare);
        Native::Release(format);
        Native::Release(view);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A machine without the renderer: every context lacks one, making one current
// fails, and the reason is told once for the process.
TEST(GLLibrary, WithoutTheRendererContextsHaveNoneAndOneMessageSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string message =
      "native layer: OpenGL is unavailable, 3D views stay empty: libNoSuchRenderer.so.0";
  EXPECT_EXIT(
      {
        auto check = [](bool ok, int code) {
          if (!ok) std::_Exit(code);
        };
        check(Native::SetGLLibraryNames("libNoSuchRenderer.so.0", Native::kGLUtilityLibrary), 1);
        Native::CPixelFormat* format = Native::CreatePixelFormat(kFormat);
        for (int i = 0; i < 3; ++i) {
          Native::COpenGLContext* context = Native::CreateOpenGLContext(format);
          check(!Native::HasRenderer(context) && !Native::MakeCurrentContext(context), 2);
          check(Native::CurrentOpenGLContext() == nullptr, 3);
          Native::FlushBuffer(context);
          Native::Release(context);
        }
        check(Native::GLFunctions() == nullptr && !Native::IsGLLoaded(), 4);
        check(Native::GLUnavailableReason().find("libNoSuchRenderer.so.0") != std::string::npos, 5);
        check(!Native::SetGLLibraryNames(Native::kGLRendererLibrary, Native::kGLUtilityLibrary), 6);
        Native::Release(format);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      ::testing::Truly([&](const std::string& err) { return Occurrences(err, message) == 1; }));
}

}  // namespace
