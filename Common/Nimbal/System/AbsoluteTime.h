#pragma once
// A monotonic tick counter for stopwatches and seeding: ticks are nanoseconds of
// the monotonic clock, so the timebase that converts them is 1/1.

#include <cstdint>

namespace Nimbal {
namespace System {

// Nanoseconds since an arbitrary fixed point; never goes backwards.  [any]
uint64_t GetAbsoluteTime();

// nanoseconds = ticks * numerator / denominator.
struct CTimebase {
  uint32_t numerator;
  uint32_t denominator;
};
inline CTimebase GetAbsoluteTimebase() { return CTimebase{1, 1}; }

}  // namespace System
}  // namespace Nimbal
