#pragma once
// Elementary functions on single-precision floats: plain, stateless functions that
// can be called directly (gains, meters, links) or used as template arguments of the
// function-object kinds. Every function computes in single precision with the
// platform's single-precision maths unless its comment says otherwise, and none
// checks its arguments: out-of-domain values give the float result (infinity or
// NaN), which is passed on. Truth values are 1.0 and 0.0; any operand other than
// 0.0 counts as true.
//
// All functions may be called from any thread, the audio thread included: they
// allocate nothing and take no lock. [any]

namespace Nimbal {
namespace Math {
namespace FunctionsLibrary {

// Single-precision natural logarithms of 2, 11, 101 and 1001, the scales of the
// NormLog / NormExp families (equal to the platform's logf of those values).
constexpr float kLn2 = 0x1.62e43p-1f;
constexpr float kLn11 = 0x1.32ee3cp+1f;
constexpr float kLn101 = 0x1.275e22p+2f;
constexpr float kLn1001 = 0x1.ba290ap+2f;

// ---- Functions of one variable ----
float Identity(float x);
float Negate(float x);      // flips the sign bit: 0 gives -0
float Square(float x);
float SquareRoot(float x);  // 0 for x <= 0; NaN stays NaN
float Exp(float x);
float Log(float x);         // natural logarithm

// ln(c x + 1) / ln(c + 1) and its inverse (e^(y ln(c + 1)) - 1) / c, for
// c = 1, 10, 100, 1000: shapings of a normalised value that keep 0 and 1.
float NormExp(float x);
float NormLog(float x);
float NormExp1(float x);
float NormLog1(float x);
float NormExp2(float x);
float NormLog2(float x);
float NormExp3(float x);
float NormLog3(float x);

float TodB(float x);    // 20 log10(x) in double precision, rounded to float once; TodB(0) = -inf
float FromdB(float x);  // 10^(0.05f * x)
float Not(float x);     // 1 when x == 0 (also -0 and NaN), else 0
float Cos(float x);
float Sin(float x);
float Tan(float x);
float Cosh(float x);
float Sinh(float x);
float Tanh(float x);
float Floor(float x);
float Ceil(float x);
// Halves away from zero through a signed 32-bit integer (x +/- 0.5 in double,
// truncated); -2147483648 when that is out of range or x is NaN.
float Round(float x);
float Abs(float x);     // clears the sign bit

// (x - minimum) / (maximum - minimum); x - minimum when the bounds are equal or
// either is NaN. No clamping: a reversed range is used as it is.
float Normalize(float x, float minimum, float maximum);
// (maximum - minimum) * x + minimum, no clamping.
float Denormalize(float x, float minimum, float maximum);
// A parameter value from outside held within [minimum, maximum]; a value that is
// not finite (NaN, either infinity) gives the fallback, the parameter's default.
float HoldInRange(float x, float minimum, float maximum, float fallback);

// ---- Functions of two variables ----
float X(float x, float y);
float Y(float x, float y);
float Sum(float x, float y);
float Difference(float x, float y);
float Product(float x, float y);
float Division(float x, float y);  // no test of y: IEEE infinities and NaN
float Power(float x, float y);
float Module(float x, float y);    // length of the vector (x, y), not a remainder
float Distance(float x, float y);  // |x - y|
float Min(float x, float y);       // x when x <= y, else y
float Max(float x, float y);       // x when x >= y, else y
float Average(float x, float y);   // (x + y) * 0.5, the sum rounded to float first
float Equality(float x, float y);
float NotEqual(float x, float y);
float LowerThan(float x, float y);
float LowerThanEqual(float x, float y);
float GreaterThan(float x, float y);
float GreaterThanEqual(float x, float y);
float And(float x, float y);
float Or(float x, float y);

}  // namespace FunctionsLibrary
}  // namespace Math
}  // namespace Nimbal
