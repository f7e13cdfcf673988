/*
 * Defines the counters shared by all CLiveObject instances, starting at zero.
 */
#include "support/LiveObjectCounter.h"

namespace NimbalTest {
int CLiveObject::s_constructed = 0;
int CLiveObject::s_destroyed = 0;
int CLiveObject::s_assigned = 0;
}  // namespace NimbalTest
