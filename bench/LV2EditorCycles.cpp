// What opening and closing an editor again and again leaves in the host's
// memory: each product's X11 UI in the tests' lilv + suil host, on an Xvfb
// display of the benchmark's own, opened in its parent window, drawn, turned
// a few times and closed, 50 times over one plug-in instance. The products
// run one after the other in one process, as editors of several plug-ins
// come and go in one workstation.
//
//   BM_EditorCycles/<product>   counters (MiB) after cycles 1, 10, 25, 50:
//   rss_<n> (resident), anon_<n> (resident less file pages: the heap, the
//   stacks, other private memory), heap_<n> (malloc's bytes in use), and
//   rss_growth, anon_growth, heap_growth (cycle 50 less cycle 1)
//
// Freed heap is given back (malloc_trim) before each reading, so that what
// malloc keeps for later does not count as growth. Skipped where Xvfb is not
// installed.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "lv2ui/LV2TestHost.h"
#include "support/Xvfb.h"

namespace {

const int kCycles = 50;
const int kReadAfter[] = {1, 10, 25, 50};
const int kTurnsOpen = 5;

struct SMemory {
  double rss = 0, anon = 0, heap = 0;  // MiB
};

SMemory ReadMemory() {
  malloc_trim(0);
  SMemory memory;
  long pages = 0, resident = 0, shared = 0;
  std::ifstream statm("/proc/self/statm");
  if (statm >> pages >> resident >> shared) {
    const double page = double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    memory.rss = double(resident) * page;
    memory.anon = double(resident - shared) * page;
  }
  memory.heap = double(mallinfo2().uordblks) / (1024.0 * 1024.0);
  return memory;
}

// The display of the whole run, which every case shares; the server stops
// when the program ends.
struct SDisplay {
  std::unique_ptr<NimbalTest::CXvfb> server;
  ::Display* dpy = nullptr;
  ~SDisplay() {
    if (dpy != nullptr) XCloseDisplay(dpy);
  }
};

SDisplay* TheDisplay() {
  static SDisplay display;
  if (display.server || !NimbalTest::CXvfb::Installed()) return &display;
  NimbalTest::XToleratesGoneWindows();
  display.server.reset(new NimbalTest::CXvfb(1280, 800));
  if (display.server->Name().empty()) return &display;
  setenv("DISPLAY", display.server->Name().c_str(), 1);
  display.dpy = XOpenDisplay(display.server->Name().c_str());
  return &display;
}

void EditorCycles(benchmark::State& state, const char* bundle) {
  SDisplay* display = TheDisplay();
  if (display->dpy == nullptr) {
    state.SkipWithError("Xvfb is not installed or did not start");
    return;
  }
  char folder[] = "/tmp/editor-cycles-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_CONFIG_HOME", folder, 1);
  for (auto _ : state) {
    NimbalTest::CHostedPlugin plugin(bundle, display->dpy);
    if (!plugin.Made()) {
      state.SkipWithError("the plug-in did not load");
      break;
    }
    SMemory first;
    const char* failed = nullptr;
    size_t read = 0;
    for (int cycle = 1; cycle <= kCycles && failed == nullptr; ++cycle) {
      if (!plugin.OpenUI()) {
        failed = "the editor did not open";
        break;
      }
      XWindowAttributes a = {};
      if (!plugin.IdleUntil([&] {
            return XGetWindowAttributes(display->dpy, plugin.Widget(), &a) && a.map_state == IsViewable;
          }))
        failed = "the editor did not show";
      for (int i = 0; i < kTurnsOpen; ++i) plugin.Idle();
      plugin.CloseUI();
      XSync(display->dpy, False);
      if (read < sizeof(kReadAfter) / sizeof(kReadAfter[0]) && cycle == kReadAfter[read]) {
        const SMemory now = ReadMemory();
        if (cycle == 1) first = now;
        const std::string n = std::to_string(cycle);
        state.counters["rss_" + n] = now.rss;
        state.counters["anon_" + n] = now.anon;
        state.counters["heap_" + n] = now.heap;
        state.counters["rss_growth"] = now.rss - first.rss;
        state.counters["anon_growth"] = now.anon - first.anon;
        state.counters["heap_growth"] = now.heap - first.heap;
        ++read;
      }
    }
    if (failed != nullptr) {
      state.SkipWithError(failed);
      break;
    }
  }
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

BENCHMARK_CAPTURE(EditorCycles, TarnixMono, "TarnixMono")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(EditorCycles, TarnixDual, "TarnixDual")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(EditorCycles, TarnixStereo, "TarnixStereo")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
