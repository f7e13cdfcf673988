/*
 * Counts the heap allocations and blocking lock calls made on the rendering thread during an
 * instance's renders. OnRender brackets each render: at its start it opens both counts and notes
 * where they stand, at its end it adds the differences to the watch's totals. Lock calls reach the
 * count through the pthread functions defined at the bottom, which call CountLock before passing
 * the call on. The lock count is thread-local, so both calls for a render must come on the same
 * thread.
 */
#include "Tools/PluginHostTool/RenderWatch.h"

#include <dlfcn.h>
#include <pthread.h>

#include "Platform/PluginHost/Host/AllocationCounter.h"

namespace Tools {
namespace PluginHostTool {

namespace {

// Trivial thread-locals: safe to touch inside a lock call.
thread_local long t_locks = 0;
// A depth, not a flag, so pairs can nest: after two begins and one end it is 1, and locks still
// count.
thread_local int t_openCounts = 0;

// Under ThreadSanitizer the callers below are compiled out, hence the attribute.
[[maybe_unused]] void CountLock() {
  if (t_openCounts > 0) ++t_locks;
}

}  // namespace

void BeginCountingLocks() { ++t_openCounts; }
void EndCountingLocks() { --t_openCounts; }
long GetThreadLockCount() { return t_locks; }

void CRenderWatch::Attach(PluginHost::Host::CInstance& instance) { instance.SetRenderWatch(&OnRender, this); }

void CRenderWatch::Detach(PluginHost::Host::CInstance& instance) { instance.SetRenderWatch(nullptr, nullptr); }

void CRenderWatch::OnRender(void* user, bool begin) {
  CRenderWatch& watch = *static_cast<CRenderWatch*>(user);
  if (begin) {
    PluginHost::Host::BeginCountingAllocations();
    BeginCountingLocks();
    watch.m_allocationStart = PluginHost::Host::GetThreadAllocationCount();
    watch.m_lockStart = GetThreadLockCount();
    return;
  }
  watch.m_allocations += PluginHost::Host::GetThreadAllocationCount() - watch.m_allocationStart;
  // The thread's count is never reset, so a render's share is a difference: from 40 to 43 adds 3.
  watch.m_locks += GetThreadLockCount() - watch.m_lockStart;
  ++watch.m_renders;
  EndCountingLocks();
  PluginHost::Host::EndCountingAllocations();
}

}  // namespace PluginHostTool
}  // namespace Tools

#if defined(__SANITIZE_THREAD__)

bool Tools::PluginHostTool::CRenderWatch::AreLocksCounted() { return false; }

#else

bool Tools::PluginHostTool::CRenderWatch::AreLocksCounted() { return true; }

// The program's own definitions of the blocking lock calls: they count, then
// call the C library's. A loaded bundle's calls resolve here because the
// program exports these names (see Tools/CMakeLists.txt).
namespace {

template <class F>
F NextDefinition(F* cache, const char* name) {
  F f = __atomic_load_n(cache, __ATOMIC_ACQUIRE);
  if (!f) {
    // RTLD_NEXT skips the program's own definition, which would otherwise call itself without end.
    // Threads racing here just store the same address, so no lock is needed.
    f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    __atomic_store_n(cache, f, __ATOMIC_RELEASE);
  }
  return f;
}

using MutexFunction = int (*)(pthread_mutex_t*);
using RWLockFunction = int (*)(pthread_rwlock_t*);
MutexFunction g_mutexLock = nullptr;
RWLockFunction g_readLock = nullptr;
RWLockFunction g_writeLock = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  Tools::PluginHostTool::CountLock();
  return NextDefinition(&g_mutexLock, "pthread_mutex_lock")(mutex);
}

extern "C" __attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept {
  Tools::PluginHostTool::CountLock();
  return NextDefinition(&g_readLock, "pthread_rwlock_rdlock")(lock);
}

extern "C" __attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept {
  Tools::PluginHostTool::CountLock();
  return NextDefinition(&g_writeLock, "pthread_rwlock_wrlock")(lock);
}

#endif
