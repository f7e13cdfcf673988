/*
 * Reads the monotonic clock as one nanosecond count.
 */
#include "Nimbal/System/AbsoluteTime.h"

#include <time.h>

namespace Nimbal {
namespace System {

uint64_t GetAbsoluteTime() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying: 2 s and 5 ns give 2000000005.
  return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

}  // namespace System
}  // namespace Nimbal
