#include "Nimbal/System/WaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/WaitUntil.h"

using namespace Nimbal::System;
using NimbalTest::GracePeriod;
using NimbalTest::WaitUntil;

namespace {

TEST(Event, StaysSetForEveryWaitUntilReset) {
  CEvent event(false);
  EXPECT_TRUE(event.Set());
  EXPECT_TRUE(event.Wait(-1));
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(60000));
  EXPECT_TRUE(event.IsSet());

  EXPECT_TRUE(event.Reset());
  EXPECT_FALSE(event.IsSet());
  EXPECT_TRUE(event.Wait(0));  // polling a clear event returns at once
  EXPECT_FALSE(event.IsSet());

  CEvent initiallySet(true);
  EXPECT_TRUE(initiallySet.Wait(-1));
  EXPECT_TRUE(initiallySet.IsSet());
}

TEST(Event, SetReleasesEveryWaiter) {
  CEvent event(false);
  std::atomic<int> released(0);
  std::thread a([&] { event.Wait(-1); ++released; });
  std::thread b([&] { event.Wait(-1); ++released; });
  event.Set();
  EXPECT_TRUE(WaitUntil([&] { return released == 2; }));
  a.join();
  b.join();
}

TEST(WaitableEvent, OneSetReleasesExactlyOneOfTwoWaiters) {
  CWaitableEvent event(false);
  std::atomic<int> released(0);
  std::atomic<int> waiting(0);
  auto waiter = [&] {
    ++waiting;
    EXPECT_TRUE(event.Wait(-1));
    ++released;
  };
  std::thread a(waiter), b(waiter);
  ASSERT_TRUE(WaitUntil([&] { return waiting == 2; }));

  event.Set();
  EXPECT_TRUE(WaitUntil([&] { return released >= 1; }));
  GracePeriod();
  EXPECT_EQ(1, released) << "an auto-reset signal released both waiters";
  EXPECT_FALSE(event.IsSet()) << "the released waiter consumes the signal";

  event.Set();
  a.join();
  b.join();
  EXPECT_EQ(2, released);
  EXPECT_FALSE(event.IsSet());
}

TEST(WaitableEvent, PollConsumesAPendingSignal) {
  CWaitableEvent event(true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.IsSet());
  EXPECT_TRUE(event.Wait(0));  // nothing pending: returns at once all the same
}

TEST(WaitableEvent, TimedWaitEndsEarlyWhenSet) {
  CWaitableEvent event(false);
  std::atomic<bool> done(false);
  std::thread waiter([&] {
    event.Wait(600000);  // would outlast the test run if the signal were missed
    done = true;
  });
  event.Set();
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
  waiter.join();
}

// The deadline is taken on the monotonic clock; a condition variable left on
// the wall clock would see that deadline decades in the past and return at once.
TEST(WaitableEvent, TimedWaitOnAClearEventLastsAtLeastTheTimeOut) {
  const int timeoutsMs[] = {1, 120};
  for (int timeoutMs : timeoutsMs) {
    CWaitableEvent autoReset(false);
    CEvent manual(false);
    for (int kind = 0; kind < 2; ++kind) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_TRUE(kind == 0 ? autoReset.Wait(timeoutMs) : manual.Wait(timeoutMs));
      const auto elapsed = std::chrono::steady_clock::now() - start;
      EXPECT_GE(elapsed, std::chrono::milliseconds(timeoutMs)) << "kind " << kind;
    }
  }
}

// Waits until a point on the monotonic clock: not a moment less, however the
// time to it divides into milliseconds; a passed point returns at once.
TEST(WaitableEvent, WaitUntilLastsToTheDeadlineItself) {
  auto now = [] {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
  };
  auto nanoseconds = [](const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; };
  CWaitableEvent autoReset(false);
  CEvent manual(false);
  for (int kind = 0; kind < 2; ++kind) {
    const timespec start = now();
    timespec later = start;
    later.tv_nsec += 2700000;  // 2.7 ms
    if (later.tv_nsec > 999999999L) {
      later.tv_nsec -= 1000000000L;
      later.tv_sec += 1;
    }
    EXPECT_TRUE(kind == 0 ? autoReset.WaitUntil(later) : manual.WaitUntil(later));
    EXPECT_GE(nanoseconds(now()), nanoseconds(later)) << "kind " << kind;

    const timespec passed = {start.tv_sec - 1, start.tv_nsec};
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(kind == 0 ? autoReset.WaitUntil(passed) : manual.WaitUntil(passed));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10)) << "kind " << kind;
  }
  autoReset.Set();
  EXPECT_TRUE(autoReset.WaitUntil(AddMilliseconds(now(), 600000)));  // would outlast the run if missed
  EXPECT_FALSE(autoReset.IsSet());
}

TEST(WaitableEvent, DeadlineCarriesNanosecondsIntoSeconds) {
  struct Case {
    timespec now;
    int milliseconds;
    timespec expected;
  };
  const Case cases[] = {
      {{100, 500000000}, 999, {101, 499000000}},  // carried
      {{100, 999999999}, 1, {101, 999999}},
      {{100, 0}, 999, {100, 999000000}},          // just below one second: no carry
      {{100, 1000000}, 999, {101, 0}},            // exactly one second: carried
      {{5, 1}, 2500, {7, 500000001}},
      {{7, 250}, 0, {7, 250}},
  };
  for (const Case& c : cases) {
    const timespec deadline = AddMilliseconds(c.now, c.milliseconds);
    EXPECT_EQ(c.expected.tv_sec, deadline.tv_sec) << c.now.tv_sec << "." << c.now.tv_nsec << " + " << c.milliseconds;
    EXPECT_EQ(c.expected.tv_nsec, deadline.tv_nsec) << c.now.tv_sec << "." << c.now.tv_nsec << " + " << c.milliseconds;
  }
}

}  // namespace
