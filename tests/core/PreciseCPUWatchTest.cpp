/*
 * Tests a stopwatch whose ticks are nanoseconds, as the 1/1 ratio and the conversions show. The
 * tests start, stop and reset a watch around short sleeps and compare its readings, then check the
 * tick conversions and the static clock the same class offers. Sleeps give lower bounds only,
 * because a thread may wake late.
 */
#include "Nimbal/System/PreciseCPUWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using Nimbal::System::CPreciseCPUWatch;

namespace {

TEST(PreciseCPUWatch, NewWatchIsStoppedWithNothingElapsed) {
  CPreciseCPUWatch watch;
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(0u, watch.GetElapsedTicks());
  EXPECT_EQ(0.0, watch.GetElapsedMilliseconds());
  EXPECT_EQ(1u, watch.GetNumerator());
  EXPECT_EQ(1u, watch.GetDenominator());
}

TEST(PreciseCPUWatch, MeasuresWhileRunningAndFreezesWhenStopped) {
  CPreciseCPUWatch watch;
  watch.Start();
  EXPECT_TRUE(watch.IsRunning());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(watch.GetElapsedMilliseconds(), 20.0);

  watch.Stop();
  EXPECT_FALSE(watch.IsRunning());
  const uint64_t frozen = watch.GetElapsedTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(frozen, watch.GetElapsedTicks());
  watch.Stop();  // already stopped: keeps the measured time
  EXPECT_EQ(frozen, watch.GetElapsedTicks());

  watch.Start();  // measures afresh from the new start
  // The frozen value is at least 20 ms, while this run has just begun; a watch that added to its
  // old time would fail here.
  EXPECT_LT(watch.GetElapsedTicks(), frozen);
}

TEST(PreciseCPUWatch, ResetStopsWithNothingElapsed) {
  CPreciseCPUWatch watch;
  watch.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  watch.Reset();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(0u, watch.GetElapsedTicks());
  // Reset clears the elapsed time but still leaves a start reading that is not zero.
  EXPECT_GT(watch.GetStartTicks(), 0u);
}

TEST(PreciseCPUWatch, ConvertsBetweenTicksAndMilliseconds) {
  CPreciseCPUWatch watch;
  EXPECT_EQ(2.5, watch.TicksToMilliseconds(2500000));
  EXPECT_EQ(1500000u, watch.MillisecondsToTicks(1.5));
  EXPECT_EQ(100000000u, watch.MillisecondsToTicks(100));
  EXPECT_EQ(0u, watch.MillisecondsToTicks(-5));
  // Out-of-range input is clamped rather than wrapped: negative times give 0 above, and a huge one
  // gives the largest tick count.
  EXPECT_EQ(UINT64_MAX, watch.MillisecondsToTicks(1e300));
}

TEST(PreciseCPUWatch, ClockNeverGoesBackwards) {
  const uint64_t first = CPreciseCPUWatch::GetCurrentTicks();
  const uint64_t second = CPreciseCPUWatch::GetCurrentTicks();
  EXPECT_LE(first, second);
}

}  // namespace
