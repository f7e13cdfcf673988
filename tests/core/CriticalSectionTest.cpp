#include "Nimbal/System/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "support/WaitUntil.h"

using Nimbal::Core::CAutoLock;
using Nimbal::Core::ILock;
using Nimbal::System::CCriticalSection;
using NimbalTest::GracePeriod;
using NimbalTest::WaitUntil;

namespace {

TEST(CriticalSection, OwnerMayLockAgainAndOthersWaitUntilTheLastUnlock) {
  CCriticalSection section;
  ASSERT_EQ(0, section.Lock());
  ASSERT_EQ(0, section.Lock());  // recursive: does not deadlock

  std::atomic<bool> acquired(false);
  std::thread other([&] {
    section.Lock();
    acquired = true;
    section.Unlock();
  });

  EXPECT_EQ(0, section.Unlock());
  // Gives the other thread time to get through if a single unlock had wrongly been enough.
  GracePeriod();
  EXPECT_FALSE(acquired) << "one unlock of two released the lock";

  EXPECT_EQ(0, section.Unlock());
  EXPECT_TRUE(WaitUntil([&] { return acquired.load(); }));
  other.join();
}

TEST(CriticalSection, GuardsSharedStateAcrossThreads) {
  CCriticalSection section;
  long counter = 0;  // deliberately not atomic
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      CAutoLock outer(section);
      // The end of the inner lock must not release the section while the outer one still holds it.
      CAutoLock inner(section);  // nested on the same thread
      ++counter;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  // Two threads add 20000 each. Lost updates from overlapping increments would leave a smaller
  // number.
  EXPECT_EQ(40000, counter);
}

// Records the balance of Lock and Unlock calls.
class CCountingLock : public ILock {
public:
  int Lock() override {
    ++m_depth;
    return 0;
  }
  int Unlock() override {
    --m_depth;
    return 0;
  }
  int m_depth = 0;
};

// The path picks the way out: 0 returns early, 1 returns from inside the loop, 2 breaks out and
// returns 12, 3 throws. A result of -1 means the lock was not held exactly once.
int Guarded(CCountingLock& lock, int path) {
  CAutoLock guard(lock);
  if (lock.m_depth != 1) return -1;
  if (path == 0) return 10;
  for (int i = 0; i < 3; ++i) {
    if (path == 1 && i == 1) return 11;
    if (path == 2 && i == 2) break;
  }
  if (path == 3) throw std::runtime_error("leaves by unwinding");
  return 12;
}

TEST(AutoLock, ReleasesOnEveryWayOut) {
  const int expected[] = {10, 11, 12};
  for (int path = 0; path < 3; ++path) {
    CCountingLock lock;
    EXPECT_EQ(expected[path], Guarded(lock, path));
    EXPECT_EQ(0, lock.m_depth) << "path " << path;
  }
  CCountingLock lock;
  EXPECT_THROW(Guarded(lock, 3), std::runtime_error);
  EXPECT_EQ(0, lock.m_depth);
}

}  // namespace
