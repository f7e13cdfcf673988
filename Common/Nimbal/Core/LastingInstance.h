#pragma once
// LastingInstance<T>(): the module's one T, for services that objects outliving
// the module's ordinary statics still call. A host may keep an instance with
// its editor open in a static of its own, which process exit destroys after
// ours. The object is made on first use (safe when several threads ask at
// once) in static storage, and destroyed, the latest made first, by the
// module's last destructor: after every static of the module went, at process
// exit and when the module is unloaded. A lasting object that uses another
// asks for it in its constructor, so that it goes first.

#include <new>
#include <type_traits>

namespace Nimbal {
namespace Core {

// One lasting object in the module's list; static storage, never the heap.
struct SLastingEntry {
  void (*destroy)(void* object);
  void* object;
  SLastingEntry* next;
};

// Puts a made object on the list of those the module destroys last. [any]
void AddLastingEntry(SLastingEntry& entry);

template <class T>
T& LastingInstance() {
  struct SSlot {
    SSlot() : object(new (storage) T()), entry{&Destroy, object, nullptr} { AddLastingEntry(entry); }
    static void Destroy(void* made) { static_cast<T*>(made)->~T(); }
    alignas(T) unsigned char storage[sizeof(T)];
    T* object;
    SLastingEntry entry;
  };
  // Nothing to destroy in the slot itself: exit and unload leave it to the list.
  static_assert(std::is_trivially_destructible<SSlot>::value, "the slot must not be destroyed with the statics");
  static SSlot s_slot;
  return *s_slot.object;
}

}  // namespace Core
}  // namespace Nimbal
