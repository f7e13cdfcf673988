/*
 * Turns CPreciseCPUWatch ticks into milliseconds through one shared clock object, which fetches
 * the timebase once, when constructed.
 */
#include "Nimbal/System/Clock.h"

#include "Nimbal/System/PreciseCPUWatch.h"

namespace Nimbal {
namespace System {

namespace {

class CSystemClock : public IClock {
public:
  CSystemClock() : m_numerator(1), m_denominator(1) { CPreciseCPUWatch::GetTimeBase(m_numerator, m_denominator); }
  double GetMilliseconds() const override {
    // Computed in double, so fractions survive: at timebase 1/1, 2500000 ticks give 2.5.
    return static_cast<double>(CPreciseCPUWatch::GetCurrentTicks()) * m_numerator / (m_denominator * 1000000.0);
  }

private:
  uint32_t m_numerator;
  uint32_t m_denominator;
};

}  // namespace

const IClock& GetSystemClock() {
  static const CSystemClock s_clock;
  return s_clock;
}

}  // namespace System
}  // namespace Nimbal
