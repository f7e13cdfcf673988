#include "Platform/Native/ThreadCheck.h"

#ifdef NIMBAL_NATIVE_CHECK_THREADS

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

void CheckOwningThread(const CObject* object, const char* call) {
  if (object == nullptr || object->m_owner == std::this_thread::get_id()) return;
  const char* kind = dynamic_cast<const CView*>(object) != nullptr     ? "view"
                     : dynamic_cast<const CWindow*>(object) != nullptr ? "window"
                                                                       : nullptr;
  if (kind == nullptr) return;
  std::fprintf(stderr, "native layer: %s on a %s of class \"%s\" from a thread other than the one that made it\n",
               call != nullptr ? call : "?", kind, ClassName(ClassOf(object)));
  std::abort();
}

}  // namespace Native
}  // namespace Platform

#endif
