#pragma once
// A stopwatch on the system's monotonic clock, counted in clock ticks.
// Ticks convert to nanoseconds through the clock's time base (numerator and
// denominator, read when the watch is built); on this platform a tick is one
// nanosecond (time base 1/1). A watch is not locked: its owner guards it.

#include <stdint.h>

namespace Nimbal {
namespace System {

class CPreciseCPUWatch {
public:
  // Stopped, with start = stop = 0 (no time elapsed).
  CPreciseCPUWatch();
  virtual ~CPreciseCPUWatch() {}

  // The clock now, in ticks. [any]
  static uint64_t GetCurrentTicks();
  // The clock's time base: nanoseconds = ticks x numerator / denominator. [any]
  static void GetTimeBase(uint32_t& numerator, uint32_t& denominator);

  // Running from now on: start = now.
  void Start();
  // Freezes the elapsed time: stop = now. Nothing when already stopped.
  void Stop();
  // Stopped with start = stop = now: the elapsed time is 0 until the next Start.
  void Reset();
  bool IsRunning() const { return m_running; }

  uint64_t GetStartTicks() const { return m_start; }
  // (now while running, else the stop time) - the start time.
  uint64_t GetElapsedTicks() const;
  double GetElapsedMilliseconds() const { return TicksToMilliseconds(GetElapsedTicks()); }

  uint32_t GetNumerator() const { return m_numerator; }
  uint32_t GetDenominator() const { return m_denominator; }
  // ticks x numerator / (denominator x 1,000,000), in double precision.
  double TicksToMilliseconds(uint64_t ticks) const;
  // milliseconds x 1,000,000 x denominator / numerator, truncated; 0 for negative times.
  uint64_t MillisecondsToTicks(double milliseconds) const;

private:
  uint64_t m_start;
  uint64_t m_stop;
  bool m_running;
  uint32_t m_numerator;
  uint32_t m_denominator;
};

}  // namespace System
}  // namespace Nimbal
