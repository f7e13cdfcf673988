#pragma once
// LastingInstance<T, Tidy>(): a module-wide object made on first use (thread-
// safe) and never destroyed, for services that objects outliving the module's
// statics may still call: a host may keep an instance with its editor open in
// a static of its own and let process exit destroy it after ours. When the
// statics go (at exit, or when the module unloads), Tidy(T&) lets go of what
// the object holds and leaves it usable; the object's storage is the module's.

#include <new>

namespace Nimbal {
namespace Core {

template <class T, void (*Tidy)(T&)>
T& LastingInstance() {
  alignas(T) static unsigned char s_storage[sizeof(T)];
  struct SHolder {
    SHolder() { new (s_storage) T(); }
    ~SHolder() { Tidy(*std::launder(reinterpret_cast<T*>(s_storage))); }
  };
  static SHolder s_holder;  // makes it, then tidies it when the statics go
  return *std::launder(reinterpret_cast<T*>(s_storage));
}

}  // namespace Core
}  // namespace Nimbal
