#include "Nimbal/Core/LastingInstance.h"

#include <mutex>

namespace Nimbal {
namespace Core {

namespace {

// Constant-initialised and trivially destroyed: usable from first to last.
std::mutex s_lock;
SLastingEntry* s_newest = nullptr;

// The module's fini array runs this after its static destructors (those run
// from the module's default-priority entry), at exit as at unload. An object
// destroyed here may still make another lasting one: it goes too.
__attribute__((destructor(101))) void DestroyLastingInstances() {
  for (;;) {
    SLastingEntry* entry = nullptr;
    {
      std::lock_guard<std::mutex> lock(s_lock);
      entry = s_newest;
      if (entry == nullptr) return;
      s_newest = entry->next;
    }
    entry->destroy(entry->object);
  }
}

}  // namespace

void AddLastingEntry(SLastingEntry& entry) {
  std::lock_guard<std::mutex> lock(s_lock);
  entry.next = s_newest;
  s_newest = &entry;
}

}  // namespace Core
}  // namespace Nimbal
