/*
 * Start, Stop and Reset only store raw readings of the monotonic clock, and elapsed time is
 * derived from them on demand, so a running watch can be read without stopping it. Both
 * conversions use the time base that the constructor copied.
 */
#include "Nimbal/System/PreciseCPUWatch.h"

#include <time.h>

namespace Nimbal {
namespace System {

CPreciseCPUWatch::CPreciseCPUWatch() : m_start(0), m_stop(0), m_running(false), m_numerator(1), m_denominator(1) {
  GetTimeBase(m_numerator, m_denominator);
}

uint64_t CPreciseCPUWatch::GetCurrentTicks() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void CPreciseCPUWatch::GetTimeBase(uint32_t& numerator, uint32_t& denominator) {
  // The monotonic clock counts nanoseconds.
  numerator = 1;
  denominator = 1;
}

void CPreciseCPUWatch::Start() {
  m_start = GetCurrentTicks();
  m_running = true;
}

void CPreciseCPUWatch::Stop() {
  if (!m_running) return;
  m_stop = GetCurrentTicks();
  m_running = false;
}

void CPreciseCPUWatch::Reset() {
  m_start = m_stop = GetCurrentTicks();
  m_running = false;
}

uint64_t CPreciseCPUWatch::GetElapsedTicks() const {
  const uint64_t end = m_running ? GetCurrentTicks() : m_stop;
  // The difference is unsigned, so an end below the start would wrap to a huge value; it counts as
  // 0 instead.
  return end > m_start ? end - m_start : 0;
}

double CPreciseCPUWatch::TicksToMilliseconds(uint64_t ticks) const {
  return static_cast<double>(ticks) * m_numerator / (static_cast<double>(m_denominator) * 1000000.0);
}

uint64_t CPreciseCPUWatch::MillisecondsToTicks(double milliseconds) const {
  // The negated test also catches NaN, which fails every comparison and must not reach the cast.
  if (!(milliseconds > 0.0)) return 0;
  const double ticks = milliseconds * 1000000.0 * m_denominator / m_numerator;
  if (ticks >= 18446744073709549568.0) return UINT64_MAX;  // the largest double below 2^64
  return static_cast<uint64_t>(ticks);
}

}  // namespace System
}  // namespace Nimbal
