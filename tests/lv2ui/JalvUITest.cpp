// Each product's editor in real hosts: jalv.gtk3 and jalv.qt5 (suil's X11
// embedding in GTK, as Ardour's, and in Qt, as Qtractor's) on a virtual X
// server and a JACK server of the test's own, all started and stopped by
// their process ids. The editor shows inside jalv's window, drawn, and jalv
// quits cleanly when told to as a user's Ctrl-C does.
//
// jalv.gtk3 cannot take bundles built with the address sanitizer: with the
// sanitizer's runtime preloaded, GTK's start-up deadlocks in a library
// constructor (libgpg-error's) before any plug-in is loaded. Those builds
// skip it (jalv.qt5 runs there); builds without the sanitizer run both.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "support/Xvfb.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/XWindowInput.h"

namespace {

std::string PluginURI(const std::string& product) { return "https://www.vornhal-audio.example/plugins/" + product; }

// A viewable window inside another (not a top-level one) that keeps a fixed
// size, as the editor's window tells the program around it; 0 when none is.
::Window FindEmbeddedEditor(::Display* dpy, ::Window window, int depth = 0) {
  ::Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (!XQueryTree(dpy, window, &root, &up, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XSizeHints hints = {};
    long supplied = 0;
    XWindowAttributes a = {};
    if (depth > 0 && XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
        XGetWMNormalHints(dpy, children[i], &hints, &supplied) && (hints.flags & PMinSize) &&
        (hints.flags & PMaxSize) && hints.min_width == hints.max_width && hints.min_width == a.width) {
      found = children[i];
    } else {
      found = FindEmbeddedEditor(dpy, children[i], depth + 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

class Jalv : public ::testing::TestWithParam<const char*> {};

TEST_P(Jalv, ShowsEachProductsEditorInItsWindowAndQuitsCleanly) {
  const std::string program = GetParam();
  const bool gtk = program.find("gtk3") != std::string::npos;
  if (gtk && *NIMBAL_SANITIZER_RUNTIME) GTEST_SKIP() << "jalv.gtk3 does not start with the address sanitizer's runtime";
  if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  NimbalTest::XToleratesGoneWindows();
  NimbalTest::CTempFolder folder;
  NimbalTest::CXvfb display(1280, 800);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  NimbalTest::CJackServer jack(NIMBAL_JACKD, NIMBAL_JACK_WAIT, folder.Join("jackd.log"));
  ASSERT_TRUE(jack.WaitUntilRunning(folder.Join("check.log"))) << NimbalTest::ReadTextFile(folder.Join("jackd.log"));
  ::Display* dpy = XOpenDisplay(display.Name().c_str());
  ASSERT_NE(nullptr, dpy);
  std::vector<std::string> env = jack.GetEnvironment();
  env.push_back("DISPLAY=" + display.Name());
  env.push_back("LV2_PATH=" NIMBAL_LV2_DIR);
  env.push_back("XDG_CONFIG_HOME=" + folder.GetPath());
  env.push_back("NO_AT_BRIDGE=1");
  env.push_back("XDG_RUNTIME_DIR=" + folder.GetPath());
  // Bundles built with the address sanitizer need its runtime first in a
  // host that has none; the host's own leaks are not ours to report.
  if (*NIMBAL_SANITIZER_RUNTIME) {
    env.push_back("LD_PRELOAD=" NIMBAL_SANITIZER_RUNTIME);
    env.push_back("ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0");
  }
  for (const char* product : {"TarnixMono", "TarnixDual", "TarnixStereo"}) {
    SCOPED_TRACE(product);
    const std::string log = folder.Join(std::string(product) + ".log");
    const pid_t jalv = NimbalTest::StartProgram({program, PluginURI(product)}, env, log);
    ASSERT_GT(jalv, 0);
    ::Window editor = 0;
    // Drawn: its header is the skin's dark grey, not an empty window's black.
    const bool shown = NimbalTest::WaitUntil([&] {
      editor = FindEmbeddedEditor(dpy, DefaultRootWindow(dpy));
      if (editor == 0) return false;
      const std::vector<unsigned long> pixels = NimbalTest::XWindowPixels(dpy, editor, 4, 4, 4, 4);
      return !pixels.empty() && NimbalTest::DarkestGrey(pixels) > 16 && NimbalTest::DarkestGrey(pixels) < 128;
    }, 60000);
    EXPECT_TRUE(shown) << NimbalTest::ReadTextFile(log);
    XWindowAttributes a = {};
    if (shown && XGetWindowAttributes(dpy, editor, &a)) {
      EXPECT_EQ(900, a.width);
      EXPECT_GE(a.height, 500);
    }
    kill(jalv, SIGINT);
    EXPECT_EQ(NimbalTest::WaitForExit(jalv, 60.0), 0) << NimbalTest::ReadTextFile(log);
    const std::string text = NimbalTest::ReadTextFile(log);
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR: AddressSanitizer"), std::string::npos) << text;
    XSync(dpy, False);
    EXPECT_EQ(0u, FindEmbeddedEditor(dpy, DefaultRootWindow(dpy)));
  }
  XCloseDisplay(dpy);
}

INSTANTIATE_TEST_SUITE_P(Hosts, Jalv, ::testing::Values(NIMBAL_JALV_GTK3, NIMBAL_JALV_QT5),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).find("gtk3") != std::string::npos ? "Gtk3" : "Qt5";
                         });

}  // namespace
