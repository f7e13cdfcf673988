#include "Platform/PluginHost/ControlValue.h"

#include <cmath>

namespace PluginHost {

namespace {
const double kSpan = 4294967295.0;
const double kOffset = 2147483648.0;
}  // namespace

int32_t ToControlValue(double x, double min, double max) {
  // Converting NaN or an out-of-range double to int32 is undefined: both come
  // from an empty range or a NaN value, which read as the range's start.
  if (!(max != min) || std::isnan(x) || std::isnan(min) || std::isnan(max)) {
    return kControlValueMin;
  }
  double low = min < max ? min : max;
  double high = min < max ? max : min;
  if (x < low) x = low;
  if (x > high) x = high;
  double c = std::floor(kSpan * (x - min) / (max - min) - kOffset + 0.5);
  if (!(c > double(kControlValueMin))) return kControlValueMin;
  if (c > double(kControlValueMax)) return kControlValueMax;
  return int32_t(c);
}

double FromControlValue(int32_t c, double min, double max) {
  return min + (max - min) * ((double(c) + kOffset) / kSpan);
}

}  // namespace PluginHost
