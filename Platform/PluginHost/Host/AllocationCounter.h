#pragma once
// Counts heap allocations made by the current thread while counting is open, so
// that a host (or a test) can show that audio-thread code allocates nothing:
//
//   PluginHost::Host::CAllocationScope scope;
//   filter.Process(context);
//   EXPECT_EQ(0, scope.GetCount());
//
// Under AddressSanitizer or ThreadSanitizer the count comes from the
// sanitizer's allocation hook (every malloc, new and new[] of the process,
// bundles included); without a sanitizer the program's replacement of the
// global operator new counts new and new[] (also those of loaded bundles, whose
// operator new resolves to the program's). Allocations of other threads are
// not counted. Scopes may nest; each counts what happened while it was open.
//
// Linking this file replaces the global operator new of the program.

namespace PluginHost {
namespace Host {

class CAllocationScope {
public:
  CAllocationScope();
  CAllocationScope(const CAllocationScope&) = delete;
  CAllocationScope& operator=(const CAllocationScope&) = delete;
  ~CAllocationScope();

  // Allocations of this thread since the scope opened.
  long GetCount() const;

private:
  long m_start;
};

// The same without a scope object, for a host that opens counting in one
// callback and closes it in another on the same thread. Calls pair up.  [any]
void BeginCountingAllocations();
void EndCountingAllocations();

// Allocations of this thread counted so far (only while counting is open).  [any]
long GetThreadAllocationCount();

}  // namespace Host
}  // namespace PluginHost
