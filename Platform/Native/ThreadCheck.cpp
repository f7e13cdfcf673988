/*
 * Aborts, after one line on stderr, when the object's recorded owner is not the calling thread;
 * null objects and those without a checked kind pass, so callers check before their own null test.
 */
#include "Platform/Native/ThreadCheck.h"

#ifdef NIMBAL_NATIVE_CHECK_THREADS

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Platform {
namespace Native {

void CheckOwningThread(const CObject* object, const char* call) {
  if (object == nullptr || object->m_checkedKind == nullptr || object->m_owner == std::this_thread::get_id()) return;
  std::fprintf(stderr, "native layer: %s on a %s of class \"%s\" from a thread other than the one that made it\n",
               call != nullptr ? call : "?", object->m_checkedKind, ClassName(ClassOf(object)));
  std::abort();
}

}  // namespace Native
}  // namespace Platform

#endif
