#include "Platform/PluginHost/Host/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace PluginHost {
namespace Host {

namespace {

// Plain thread-locals of trivial types: reading them never allocates, so they
// are safe inside an allocation hook.
thread_local long t_count = 0;
thread_local int t_openScopes = 0;

void CountAllocation() {
  if (t_openScopes > 0) ++t_count;
}

}  // namespace

}  // namespace Host
}  // namespace PluginHost

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizers own malloc and operator new; they call these hooks on every
// allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                          void (*free_hook)(const volatile void*));

namespace PluginHost {
namespace Host {
namespace {

void MallocHook(const volatile void*, std::size_t) { CountAllocation(); }
void FreeHook(const volatile void*) {}

void InstallHooks() {
  static const int installed = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook);
  (void)installed;
}

}  // namespace
}  // namespace Host
}  // namespace PluginHost

#else

namespace PluginHost {
namespace Host {
namespace {
void InstallHooks() {}
}  // namespace
}  // namespace Host
}  // namespace PluginHost

// Replacements of the global allocation functions that count, then allocate
// with malloc. The sized, aligned and nothrow forms of delete all free.
namespace {

void* CountedAllocate(std::size_t size) {
  PluginHost::Host::CountAllocation();
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* CountedAllocate(std::size_t size, std::align_val_t alignment) {
  PluginHost::Host::CountAllocation();
  std::size_t align = static_cast<std::size_t>(alignment);
  if (align < sizeof(void*)) align = sizeof(void*);
  void* p = nullptr;
  if (posix_memalign(&p, align, size != 0 ? size : 1) != 0) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return CountedAllocate(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return CountedAllocate(size, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#endif

namespace PluginHost {
namespace Host {

void BeginCountingAllocations() {
  InstallHooks();
  ++t_openScopes;
}

void EndCountingAllocations() { --t_openScopes; }

CAllocationScope::CAllocationScope() {
  BeginCountingAllocations();
  m_start = t_count;
}

CAllocationScope::~CAllocationScope() { EndCountingAllocations(); }

long CAllocationScope::GetCount() const { return t_count - m_start; }

long GetThreadAllocationCount() { return t_count; }

}  // namespace Host
}  // namespace PluginHost
