#include "Platform/Native/LayerLifetime.h"

#include <dlfcn.h>

#include <mutex>

namespace Platform {
namespace Native {

namespace {

struct SHandedOver {
  void (*free)(void* table);
  void* table;
  SHandedOver* next;
};

// Constant-initialised and trivially destroyed: usable from first to last.
std::mutex g_lock;
SHandedOver* g_newest = nullptr;

// Cairo and the libraries under it keep state of their own for the process
// and never free it (pixman's tables of drawing routines, fontconfig's
// configuration, cairo's font caches): unloaded with the layer, they would
// leave it behind at every load and unload of a bundle. They stay loaded
// instead, once for all, as a system's graphics libraries do.
__attribute__((constructor)) void KeepGraphicsLibrariesLoaded() {
  dlopen("libcairo.so.2", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// In the fini array after the layer's static destructors. A table freed here
// may still make another: it goes too.
__attribute__((destructor(101))) void FreeLayerTables() {
  for (;;) {
    SHandedOver* newest = nullptr;
    {
      std::lock_guard<std::mutex> guard(g_lock);
      newest = g_newest;
      if (newest == nullptr) return;
      g_newest = newest->next;
    }
    newest->free(newest->table);
    delete newest;
  }
}

}  // namespace

void FreeWithLayer(void (*free)(void* table), void* table) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_newest = new SHandedOver{free, table, g_newest};
}

}  // namespace Native
}  // namespace Platform
