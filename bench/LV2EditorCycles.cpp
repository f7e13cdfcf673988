// What opening and closing an editor again and again leaves in the host's
// memory: each product's X11 UI in the tests' lilv + suil host, on an Xvfb
// display of the benchmark's own, opened in its parent window, drawn, turned
// a few times and closed, 50 times over one plug-in instance. The products
// run one after the other in one process, as editors of several plug-ins
// come and go in one workstation.
//
//   BM_EditorCycles/<product>   counters after cycles 1, 10, 25, 50, in MiB:
//   rss_<n> (resident), anon_<n> (resident less file pages: the heap, the
//   stacks, other private memory), heap_<n> (malloc's bytes in use); and
//   blocks_<n>, the blocks the program holds (allocated and not yet freed,
//   counted by this program's own malloc and free); then rss_growth,
//   anon_growth, heap_growth, blocks_growth and held_growth_KiB (the bytes
//   held), each cycle 50 less cycle 1
//
// Freed heap is given back (malloc_trim) before each reading. malloc's own
// figures still count what its per-thread caches keep, and resident memory
// the pages that a few live blocks pin; the held blocks count neither, so
// they tell memory the program keeps from memory the allocator keeps.
// GLIBC_TUNABLES=glibc.malloc.tcache_count=0 in the environment takes the
// per-thread caches out of malloc's figures. Skipped where Xvfb is not
// installed.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "lv2ui/LV2TestHost.h"
#include "support/Xvfb.h"

// Every allocation of the process, the bundles' and the libraries' too, goes
// through these and is counted; glibc's own functions do the work.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<long> g_heldBlocks{0};
std::atomic<long> g_heldBytes{0};

void* Held(void* block) {
  if (block != nullptr) {
    g_heldBlocks.fetch_add(1, std::memory_order_relaxed);
    g_heldBytes.fetch_add(long(malloc_usable_size(block)), std::memory_order_relaxed);
  }
  return block;
}

void Released(void* block) {
  if (block == nullptr) return;
  g_heldBlocks.fetch_sub(1, std::memory_order_relaxed);
  g_heldBytes.fetch_sub(long(malloc_usable_size(block)), std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return Held(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Held(__libc_calloc(count, size)); }
void* memalign(size_t alignment, size_t size) { return Held(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return Held(__libc_memalign(alignment, size)); }
void* valloc(size_t size) { return Held(__libc_memalign(size_t(sysconf(_SC_PAGESIZE)), size)); }
int posix_memalign(void** block, size_t alignment, size_t size) {
  void* made = Held(__libc_memalign(alignment, size));
  if (made == nullptr) return ENOMEM;
  *block = made;
  return 0;
}
void* realloc(void* block, size_t size) {
  if (block == nullptr) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  const long before = long(malloc_usable_size(block));
  void* moved = __libc_realloc(block, size);
  if (moved != nullptr) g_heldBytes.fetch_add(long(malloc_usable_size(moved)) - before, std::memory_order_relaxed);
  return moved;
}
void free(void* block) {
  Released(block);
  __libc_free(block);
}
}

namespace {

const int kCycles = 50;
const int kReadAfter[] = {1, 10, 25, 50};
const int kTurnsOpen = 5;

struct SMemory {
  double rss = 0, anon = 0, heap = 0;  // MiB
  long blocks = 0, bytes = 0;          // held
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
  memory.blocks = g_heldBlocks.load();
  memory.bytes = g_heldBytes.load();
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
    // Counters are set once the cycles are done: their own map nodes would
    // count as held blocks.
    const size_t readings = sizeof(kReadAfter) / sizeof(kReadAfter[0]);
    SMemory read[readings];
    size_t taken = 0;
    const char* failed = nullptr;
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
      if (taken < readings && cycle == kReadAfter[taken]) read[taken++] = ReadMemory();
    }
    for (size_t i = 0; i < taken; ++i) {
      const std::string n = std::to_string(kReadAfter[i]);
      state.counters["rss_" + n] = read[i].rss;
      state.counters["anon_" + n] = read[i].anon;
      state.counters["heap_" + n] = read[i].heap;
      state.counters["blocks_" + n] = double(read[i].blocks);
    }
    if (taken == readings) {
      const SMemory& first = read[0];
      const SMemory& last = read[readings - 1];
      state.counters["rss_growth"] = last.rss - first.rss;
      state.counters["anon_growth"] = last.anon - first.anon;
      state.counters["heap_growth"] = last.heap - first.heap;
      state.counters["blocks_growth"] = double(last.blocks - first.blocks);
      state.counters["held_growth_KiB"] = double(last.bytes - first.bytes) / 1024.0;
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
