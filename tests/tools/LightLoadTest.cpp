// A host that loads the product bundles, describes them, renders through them
// and draws an editor maps no OpenGL: the 3D renderer and the compiler under
// it come only with a 3D view, which the product skins do not have. Audio
// files' libraries come only with a command that reads or writes one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Native/GLLibrary.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/SndfileLibrary.h"
#include "support/TempFolder.h"
#include "tools/HostRun.h"

namespace {

using NimbalTest::RunHost;
using NimbalTest::SHostRun;

const std::vector<const char*> kHeavyLibraries = {"libOSMesa", "libGLU", "libLLVM", "libglapi", "libGL.", "libOpenGL"};
// The XML reader module, the XML library and what Debian builds it against.
const std::vector<const char*> kXMLLibraries = {"libnimbal_xmlreader", "libxerces-c", "libcurl", "libgnutls",
                                                "libkrb5", "libldap"};

// The lines of this process's memory map that name one of `names`.
std::string Mapped(const std::vector<const char*>& names) {
  std::ifstream maps("/proc/self/maps");
  std::string line, found;
  while (std::getline(maps, line))
    for (const char* name : names)
      if (line.find(name) != std::string::npos) found += line + "\n";
  return found;
}

std::string MappedHeavyLibraries() { return Mapped(kHeavyLibraries); }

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

// A host that loads bundles to learn what they are maps no XML library. An
// instance's model files open the XML reader module, and with it the XML
// library, which then stay for the bundle's later reads and go when the
// bundle is unloaded.
TEST(LightLoad, TheXMLLibraryComesWithTheFirstReadAndGoesWithTheBundle) {
  if (!Mapped(kXMLLibraries).empty()) GTEST_SKIP() << "a bundle this process holds read XML";
  {
    std::string error;
    std::shared_ptr<PluginHost::Host::CBundle> bundle =
        PluginHost::Host::CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(Mapped(kXMLLibraries), "");
    std::unique_ptr<PluginHost::Host::CInstance> instance = bundle->CreateInstance(0, 44100, &error);
    ASSERT_TRUE(instance) << error;
    const std::string report = instance->GetModelReport();
    EXPECT_NE(report.find("shared.model loaded"), std::string::npos) << report;
    EXPECT_NE(report.find("model.model loaded"), std::string::npos) << report;
    EXPECT_NE(Mapped({"libnimbal_xmlreader"}), "");
  }
  EXPECT_EQ(Mapped(kXMLLibraries), "");
}

// The dynamic loader's account of the objects a plugin-host process loaded,
// at start or later: its "file=NAME" lines.
std::string LoadedByHost(const std::vector<std::string>& args, const NimbalTest::CTempFolder& folder) {
  const std::string log = folder.Join("loader");
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(NIMBAL_PLUGIN_HOST)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", log.c_str(), 1);
    execv(NIMBAL_PLUGIN_HOST, argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return "the host did not run";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the host failed";
  std::ifstream file(log + "." + std::to_string(child));
  std::string line, loaded;
  while (std::getline(file, line)) {
    const size_t at = line.find("file=");
    if (at != std::string::npos) loaded += line.substr(at) + "\n";
  }
  return loaded;
}

// A host process opens the XML reader module once, whatever it reads: an
// instance's two model files, the editor's skin in its two passes.
TEST(LightLoad, AHostProcessOpensTheXMLReaderModuleOnce) {
  NimbalTest::CTempFolder folder;
  const std::vector<std::string> commands[] = {
      {"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", folder.Join("x.wav"), "--generate", "noise", "--seconds", "0.01"},
      {"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("editor.png")},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    const std::string loaded = LoadedByHost(args, folder);
    size_t openings = 0;
    for (size_t at = loaded.find("libnimbal_xmlreader.so [0];  generating link map"); at != std::string::npos;
         at = loaded.find("libnimbal_xmlreader.so [0];  generating link map", at + 1))
      ++openings;
    EXPECT_EQ(openings, 1u) << loaded;
  }
}

// Reading and writing audio files takes libsndfile and its codecs: only a
// command that does loads them.
TEST(LightLoad, OnlyCommandsWithAudioFilesLoadTheAudioFileLibraries) {
  NimbalTest::CTempFolder folder;
  struct SCase {
    std::vector<std::string> args;
    bool audioFiles;
  };
  const SCase cases[] = {
      {{"--version"}, false},
      {{"info", NIMBAL_TARNIX_MONO_BUNDLE}, false},
      {{"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", folder.Join("x.wav"), "--generate", "noise", "--seconds", "0.01"},
       true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::string loaded = LoadedByHost(c.args, folder);
    ASSERT_NE(loaded.find("file=libc.so.6"), std::string::npos) << loaded;
    for (const char* library : {"file=libsndfile.so", "file=libFLAC.so", "file=libvorbis.so"}) {
      EXPECT_EQ(loaded.find(library) != std::string::npos, c.audioFiles) << library << "\n" << loaded;
    }
  }
}

// A machine without libsndfile still describes and validates bundles; a render
// says what is missing instead of failing to start.
TEST(LightLoad, AMissingAudioFileLibraryIsNamedByTheCommandThatNeedsIt) {
  if (!Tools::PluginHostTool::SetSndfileLibraryName("libnimbal-test-no-such-sndfile.so.1")) {
    GTEST_SKIP() << "an earlier test of this process opened libsndfile";
  }
  NimbalTest::CTempFolder folder;
  const SHostRun render =
      RunHost({"render", NIMBAL_TEST_BUNDLE, "-o", folder.Join("x.wav"), "--generate", "noise", "--seconds", "0.01"});
  EXPECT_EQ(render.code, 1);
  EXPECT_NE(render.err.find("cannot write \"" + folder.Join("x.wav") +
                            "\": audio files need libnimbal-test-no-such-sndfile.so.1, which cannot be loaded ("),
            std::string::npos)
      << render.err;
  EXPECT_NE(render.err.find("libnimbal-test-no-such-sndfile.so.1: cannot open shared object file"), std::string::npos)
      << render.err;
  const SHostRun info = RunHost({"info", NIMBAL_TEST_BUNDLE});
  EXPECT_EQ(info.code, 0) << info.err;
}

}  // namespace
