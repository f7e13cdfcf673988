#pragma once
// Counts heap allocations made by the current thread while a scope is open, to
// show that audio-thread code allocates nothing:
//
//   NimbalTest::CAllocationScope scope;
//   filter.Process(context);
//   EXPECT_EQ(0, scope.GetCount());
//
// Under AddressSanitizer or ThreadSanitizer the count comes from the
// sanitizer's allocation hook (every malloc, new and new[], their sanitizer
// checks left intact); without a sanitizer the test binary's replacement of
// the global operator new counts new and new[]. Allocations of other threads
// are not counted. Scopes may nest; each counts what happened while it was open.

namespace NimbalTest {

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

// Allocations of this thread counted so far (only while some scope is open).
long GetThreadAllocationCount();

}  // namespace NimbalTest
