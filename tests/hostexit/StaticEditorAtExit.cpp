// A host that keeps an instance, its editor open in a host window, in a static
// object and lets process exit destroy it, after the bundle's own statics and
// the main thread's thread-local state are gone: the run is clean when no
// sanitizer reports anything. The bundle's path is the only argument.

#include <cstdio>
#include <memory>
#include <string>

#include "Platform/Native/Object.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"

// Not our leaks. Mesa keeps a framebuffer record for every buffer a context was
// made current on, for the life of the process, with no call to free it.
// OpenSSL, which the XML parser's network access starts on the bundle's loop
// thread, cleans up from an exit handler registered after our static: the
// loop thread ends later, and its per-thread error record is never freed.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libOSMesa.so\nleak:libcrypto.so\n";
}

namespace {

namespace Native = Platform::Native;
using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

// Made before main, so destroyed after everything that registered later. It
// closes as a host's main thread works: inside an autorelease pool, then a
// turn of the loop for what the editor left queued.
struct SHeldEditor {
  ~SHeldEditor() {
    void* pool = Native::PushAutoreleasePool();
    instance.reset();
    Native::Release(window);
    Native::RunPending();
    Native::PopAutoreleasePool(pool);
  }
  std::unique_ptr<CInstance> instance;
  Native::CWindow* window = nullptr;
};
SHeldEditor g_held;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BUNDLE\n", argv[0]);
    return 2;
  }
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(argv[1], &error);
  if (!bundle) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  g_held.instance = bundle->CreateInstance(0, 44100, &error);
  if (!g_held.instance) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int32_t width = 0;
  int32_t height = 0;
  g_held.instance->GetViewSize(&width, &height);
  g_held.window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, width > 0 ? width : 1, height > 0 ? height : 1),
                                       Native::kTitledWindowMask);
  if (g_held.instance->OpenView(Native::ContentView(g_held.window), nullptr) != PH_OK) {
    std::fprintf(stderr, "the editor did not open\n");
    return 1;
  }
  // One turn of the host's loop, in a pool as the host's loop runs.
  void* pool = Native::PushAutoreleasePool();
  Native::OrderFront(g_held.window);
  Native::RunPending();
  Native::Display(g_held.window);
  Native::PopAutoreleasePool(pool);
  std::printf("editor open, left to process exit\n");
  return 0;
}
