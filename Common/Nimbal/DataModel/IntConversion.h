#pragma once
// Float to int conversions that are defined for every input: the plain cast is
// undefined for NaN and for values outside the int range.

#include <climits>
#include <cmath>

namespace Nimbal {
namespace DataModel {

// x truncated toward zero, saturated to the int range; NaN gives nanValue.  [any]
inline int TruncateToInt(double x, int nanValue) {
  if (std::isnan(x)) return nanValue;
  if (x >= 2147483647.0) return INT_MAX;
  if (x <= -2147483648.0) return INT_MIN;
  return static_cast<int>(x);
}

}  // namespace DataModel
}  // namespace Nimbal
