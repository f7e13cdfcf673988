#pragma once
// Control values cross to the host as 32-bit integers spanning the whole int32
// range: a parameter's min is -2^31 and its max 2^31 - 1. Both conversions run
// in double precision; every exchange of a value with the host uses them.

#include <cstdint>

namespace PluginHost {

// x clamped to [min, max], then floor(4294967295 (x - min) / (max - min) - 2^31 + 0.5).
// An empty range (min == max) or a NaN gives -2^31.  [any]
int32_t ToControlValue(double x, double min, double max);
// min + (max - min) (c + 2^31) / 4294967295.  [any]
double FromControlValue(int32_t c, double min, double max);

// The two ends of the range and the on/off control's values (value > 0 is on).
constexpr int32_t kControlValueMin = INT32_MIN;
constexpr int32_t kControlValueMax = INT32_MAX;

}  // namespace PluginHost
