// A host that loads the product bundles, describes them, renders through them
// and draws an editor maps no OpenGL: the 3D renderer and the compiler under
// it come only with a 3D view, which the product skins do not have.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/Native/GLLibrary.h"
#include "support/TempFolder.h"
#include "tools/HostRun.h"

namespace {

using NimbalTest::RunHost;
using NimbalTest::SHostRun;

const char* const kHeavyLibraries[] = {"libOSMesa", "libGLU", "libLLVM", "libglapi", "libGL.", "libOpenGL"};

std::string MappedHeavyLibraries() {
  std::ifstream maps("/proc/self/maps");
  std::string line, found;
  while (std::getline(maps, line))
    for (const char* name : kHeavyLibraries)
      if (line.find(name) != std::string::npos) found += line + "\n";
  return found;
}

TEST(LightLoad, ProductBundlesDescribedRenderedAndDrawnMapNoOpenGL) {
  if (Platform::Native::IsGLLoaded()) GTEST_SKIP() << "an earlier test of this process made an OpenGL context";
  ASSERT_EQ(MappedHeavyLibraries(), "");
  NimbalTest::CTempFolder folder;
  for (const char* bundle : {NIMBAL_TARNIX_MONO_BUNDLE, NIMBAL_TARNIX_DUAL_BUNDLE, NIMBAL_TARNIX_STEREO_BUNDLE}) {
    SCOPED_TRACE(bundle);
    const SHostRun info = RunHost({"info", bundle});
    EXPECT_EQ(info.code, 0) << info.err;
    const SHostRun render =
        RunHost({"render", bundle, "-o", folder.Join("x.wav"), "--generate", "noise", "--seconds", "0.01"});
    EXPECT_EQ(render.code, 0) << render.err;
  }
  const SHostRun editor = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("editor.png")});
  EXPECT_EQ(editor.code, 0) << editor.err;
  EXPECT_FALSE(Platform::Native::IsGLLoaded());
  EXPECT_EQ(MappedHeavyLibraries(), "");
}

}  // namespace
