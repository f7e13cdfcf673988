/*
 * Gives the arithmetic behind the function objects, each function computing its result from its
 * arguments alone. Much of the care goes into NaN, which fails every ordered comparison, so the
 * order and direction of the tests decide whether it is passed on, replaced or counted as true.
 * Keep that in mind before rewriting a condition into one that looks equivalent.
 */
#include "Nimbal/Math/FunctionsLibrary.h"

#include <cmath>

// Results are part of stored curves and of the signal path: they must not depend on
// optimisation. (Contraction into fused multiply-adds is switched off by the build.)
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the functions library must be built without fast or finite-only maths"
#endif

namespace Nimbal {
namespace Math {
namespace FunctionsLibrary {

namespace {
inline float Truth(bool b) { return b ? 1.0f : 0.0f; }
}  // namespace

float Identity(float x) { return x; }
float Negate(float x) { return -x; }
float Square(float x) { return x * x; }

float SquareRoot(float x) {
  if (x > 0.0f) return std::sqrt(x);
  // NaN fails this test as well as the one above, which is how it reaches the last return.
  if (x <= 0.0f) return 0.0f;
  return x;  // NaN
}

float Exp(float x) { return std::exp(x); }
float Log(float x) { return std::log(x); }

float NormExp(float x) { return std::exp(x * kLn2) - 1.0f; }
float NormLog(float x) { return std::log(x + 1.0f) / kLn2; }
// At x = 1 the exponential gives 11, and (11 - 1) * 0.1 is 1 again, up to rounding; NormLog1 goes
// back through ln(11) / ln(11).
float NormExp1(float x) { return (std::exp(x * kLn11) - 1.0f) * 0.1f; }
float NormLog1(float x) { return std::log(10.0f * x + 1.0f) / kLn11; }
float NormExp2(float x) { return (std::exp(x * kLn101) - 1.0f) * 0.01f; }
float NormLog2(float x) { return std::log(100.0f * x + 1.0f) / kLn101; }
float NormExp3(float x) { return (std::exp(x * kLn1001) - 1.0f) * 0.001f; }
float NormLog3(float x) { return std::log(1000.0f * x + 1.0f) / kLn1001; }

float TodB(float x) { return static_cast<float>(20.0 * std::log10(static_cast<double>(x))); }
float FromdB(float x) { return std::pow(10.0f, 0.05f * x); }

// NaN counts as equal to 0 here, unlike the truth test of And and Or.
float Not(float x) { return Truth(x == 0.0f || std::isnan(x)); }

float Cos(float x) { return std::cos(x); }
float Sin(float x) { return std::sin(x); }
float Tan(float x) { return std::tan(x); }
float Cosh(float x) { return std::cosh(x); }
float Sinh(float x) { return std::sinh(x); }
float Tanh(float x) { return std::tanh(x); }
float Floor(float x) { return std::floor(x); }
float Ceil(float x) { return std::ceil(x); }

float Round(float x) {
  // The sum is made in double because in float 0.49999997 + 0.5 would round up to 1. So 2.5
  // becomes 3.0 and gives 3, and -2.5 becomes -3.0 and gives -3.
  const double shifted = x > 0.0f ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5;
  // Truncation keeps the value in int range only strictly inside these bounds;
  // NaN fails both tests. Out of range gives the integer conversion's "indefinite" value.
  if (!(shifted > -2147483649.0 && shifted < 2147483648.0)) return -2147483648.0f;
  // Converting an out-of-range value to int is undefined in C++, so the range test must come
  // first.
  return static_cast<float>(static_cast<int>(shifted));
}

float Abs(float x) { return std::fabs(x); }

float Normalize(float x, float minimum, float maximum) {
  // Equal bounds would divide by zero: Normalize(5, 2, 2) gives 3 instead. A reversed range works
  // through the division, as (2, 10, 0) gives -8 / -10 = 0.8.
  if (minimum == maximum || std::isnan(minimum) || std::isnan(maximum)) return x - minimum;
  return (x - minimum) / (maximum - minimum);
}

float Denormalize(float x, float minimum, float maximum) { return (maximum - minimum) * x + minimum; }

float HoldInRange(float x, float minimum, float maximum, float fallback) {
  // Must precede the comparisons, since NaN would fail both and be returned unchanged. The
  // fallback itself is not clamped.
  if (!std::isfinite(x)) return fallback;
  return x < minimum ? minimum : (x > maximum ? maximum : x);
}

float X(float x, float) { return x; }
float Y(float, float y) { return y; }
float Sum(float x, float y) { return x + y; }
float Difference(float x, float y) { return x - y; }
float Product(float x, float y) { return x * y; }
float Division(float x, float y) { return x / y; }
float Power(float x, float y) { return std::pow(x, y); }
float Module(float x, float y) { return std::sqrt(x * x + y * y); }
float Distance(float x, float y) { return std::fabs(x - y); }
// With a NaN operand the comparison fails and y is returned, so Min(NaN, 1) is 1 but Min(1, NaN)
// is NaN. Max behaves the same way.
float Min(float x, float y) { return x <= y ? x : y; }
float Max(float x, float y) { return x >= y ? x : y; }
float Average(float x, float y) { return (x + y) * 0.5f; }
float Equality(float x, float y) { return Truth(x == y); }
// The one comparison here that gives 1 when an operand is NaN.
float NotEqual(float x, float y) { return Truth(x != y); }
float LowerThan(float x, float y) { return Truth(x < y); }
float LowerThanEqual(float x, float y) { return Truth(x <= y); }
float GreaterThan(float x, float y) { return Truth(x > y); }
float GreaterThanEqual(float x, float y) { return Truth(x >= y); }
// NaN differs from 0 and so counts as true: And(NaN, 1) is 1.
float And(float x, float y) { return Truth(x != 0.0f && y != 0.0f); }
float Or(float x, float y) { return Truth(x != 0.0f || y != 0.0f); }

}  // namespace FunctionsLibrary
}  // namespace Math
}  // namespace Nimbal
