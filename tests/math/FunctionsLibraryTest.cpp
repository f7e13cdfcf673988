/*
 * Checks a library of plain float functions, first against a table of single calls and then by
 * sweeps over many inputs. The small builders turn a function pointer, its arguments and the
 * expected value into one table row; the first test calls whichever pointer is set and picks its
 * comparison from the expected value and the tolerance. The sweeps check properties instead of
 * listed values: truth functions return exactly one or zero, the logarithm constants equal what
 * the platform computes, and each shaping curve rises and is undone by its partner. The tests
 * share only constants, so they can run in any order.
 */
#include "Nimbal/Math/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Tolerances, named for what they cover.
const float kExact = 0.0f;
// Floats between 1 and 2 are about 1.2e-7 apart, so this admits two steps. Rows whose result lies
// between 2 and 4, where the spacing doubles, pass twice this value.
const float kLibmUlp = 2.5e-7f;  // one or two ulps of the platform's float maths near 1..2
const float kEndRounding = 3e-7f;  // NormLog / NormExp ends: a few roundings of ln and exp

// One library call: a function of one, two or three floats (the others null).
struct LibraryCase {
  const char* label;
  // Exactly one of the three pointers is set in a row, and that choice alone decides how many of
  // x, y and z are passed on.
  float (*unary)(float);
  float (*binary)(float, float);
  float (*ternary)(float, float, float);
  float x, y, z;
  float expected;  // NaN: any NaN; zero with kExact: the sign must match too
  float tolerance;
};

// The braces fill the fields by position, so the three builders must be changed together with the
// field order of LibraryCase. Unused arguments are zero and never reach the function. Without a
// tolerance, the row demands a bit-exact result.
LibraryCase U(const char* label, float (*f)(float), float x, float expected, float tolerance = kExact) {
  return {label, f, nullptr, nullptr, x, 0, 0, expected, tolerance};
}
LibraryCase B(const char* label, float (*f)(float, float), float x, float y, float expected,
              float tolerance = kExact) {
  return {label, nullptr, f, nullptr, x, y, 0, expected, tolerance};
}
// Takes no tolerance, so each three-argument row is compared bit for bit. The bounds travel in y
// and z and are passed in the order value, minimum, maximum.
LibraryCase T(const char* label, float (*f)(float, float, float), float x, float mn, float mx, float expected) {
  return {label, nullptr, nullptr, f, x, mn, mx, expected, kExact};
}

// Comparing bytes tells 0 from -0, which == treats as equal. It would also tell apart two NaNs
// with different payloads, so NaN results must not be checked with it.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FunctionsLibrary, ComputesEachCaseInSinglePrecision) {
  // The smallest float above 1, namely 1 + 2^-23. Equality and NotEqual must already see it as
  // different from 1.
  const float nextAfterOne = std::nextafter(1.0f, 2.0f);
  // Some rows worked out: Normalize(3, 2, 4) is (3 - 2) / (4 - 2) = 0.5, and reversed bounds give
  // (3 - 4) / (2 - 4) = 0.5 as well. NormLog3(0.5) is ln(1 + 1000 * 0.5) / ln 1001, about 0.8998;
  // at -0.002 the logarithm's argument is 1 - 2 = -1, hence NaN. Module(1e20, 1e20) is infinite
  // because each square, 1e40, exceeds the float range before the root is taken. Halves round away
  // from zero, so 2.5 gives 3 and -2.5 gives -3.
  const LibraryCase cases[] = {
      U("Identity(1.5)", FL::Identity, 1.5f, 1.5f),
      U("Negate(0) is -0", FL::Negate, 0.0f, -0.0f),
      U("Negate(-2)", FL::Negate, -2.0f, 2.0f),
      U("Square(-3)", FL::Square, -3.0f, 9.0f),
      U("SquareRoot(0.25)", FL::SquareRoot, 0.25f, 0.5f),
      U("SquareRoot(-4) is 0", FL::SquareRoot, -4.0f, 0.0f),
      U("SquareRoot(-0) is +0", FL::SquareRoot, -0.0f, 0.0f),
      U("SquareRoot(NaN)", FL::SquareRoot, kNaN, kNaN),
      U("Exp(0)", FL::Exp, 0.0f, 1.0f),
      U("Exp(1)", FL::Exp, 1.0f, 2.71828183f, 2 * kLibmUlp),
      U("Log(1)", FL::Log, 1.0f, 0.0f),
      U("Log(0)", FL::Log, 0.0f, -kInf),
      U("Log(-1)", FL::Log, -1.0f, kNaN),
      U("NormLog(0.5) = ln 1.5 / ln 2", FL::NormLog, 0.5f, 0.5849625f, kLibmUlp),
      U("NormLog3(0.5)", FL::NormLog3, 0.5f, 0.8998157f, kLibmUlp),
      U("NormExp3(0.5)", FL::NormExp3, 0.5f, 0.03063858f, 1e-8f),
      U("NormLog(3) is not clamped", FL::NormLog, 3.0f, 2.0f, 2 * kLibmUlp),
      U("NormLog(-2) is NaN", FL::NormLog, -2.0f, kNaN),
      U("NormLog3(-0.002) is NaN", FL::NormLog3, -0.002f, kNaN),
      U("TodB(1)", FL::TodB, 1.0f, 0.0f),
      U("TodB(10)", FL::TodB, 10.0f, 20.0f),
      U("TodB(0) is -inf", FL::TodB, 0.0f, -kInf),
      U("TodB(-1) is NaN", FL::TodB, -1.0f, kNaN),
      U("TodB(0.1f), one rounding from double", FL::TodB, 0.1f, -20.0f),
      // 0.05f * -20 rounds to -1 exactly; the platform powf is correctly rounded there.
      U("FromdB(-20) is 0.1f", FL::FromdB, -20.0f, 0.1f),
      U("FromdB(0)", FL::FromdB, 0.0f, 1.0f),
      U("FromdB(6)", FL::FromdB, 6.0f, 1.9952623f, 2 * kLibmUlp),
      U("FromdB(-inf) is 0", FL::FromdB, -kInf, 0.0f),
      U("Not(0)", FL::Not, 0.0f, 1.0f),
      U("Not(-0)", FL::Not, -0.0f, 1.0f),
      U("Not(NaN) counts NaN as 0", FL::Not, kNaN, 1.0f),
      U("Not(0.001)", FL::Not, 0.001f, 0.0f),
      U("Not(-inf)", FL::Not, -kInf, 0.0f),
      U("Cos(0)", FL::Cos, 0.0f, 1.0f),
      U("Sin(0)", FL::Sin, 0.0f, 0.0f),
      U("Sin(pi/2)", FL::Sin, 1.57079633f, 1.0f, kLibmUlp),
      U("Tan(pi/4)", FL::Tan, 0.785398163f, 1.0f, kLibmUlp),
      U("Cosh(0)", FL::Cosh, 0.0f, 1.0f),
      U("Sinh(-0)", FL::Sinh, -0.0f, -0.0f),
      U("Tanh(20)", FL::Tanh, 20.0f, 1.0f),
      U("Floor(-1.5)", FL::Floor, -1.5f, -2.0f),
      U("Ceil(-1.5) is -1", FL::Ceil, -1.5f, -1.0f),
      U("Ceil(-0.5) is -0", FL::Ceil, -0.5f, -0.0f),
      U("Round(2.5)", FL::Round, 2.5f, 3.0f),
      U("Round(-2.5)", FL::Round, -2.5f, -3.0f),
      U("Round(0.49)", FL::Round, 0.49f, 0.0f),
      U("Round(-0.4) is +0", FL::Round, -0.4f, 0.0f),
      U("Round(-0) is +0", FL::Round, -0.0f, 0.0f),
      U("Round(2147483520) keeps the largest float below 2^31", FL::Round, 2147483520.0f, 2147483520.0f),
      U("Round(-2^31) is in range", FL::Round, -2147483648.0f, -2147483648.0f),
      U("Round(2^31) is out of range", FL::Round, 2147483648.0f, -2147483648.0f),
      U("Round(3e9) is out of range", FL::Round, 3e9f, -2147483648.0f),
      U("Round(-3e9) is out of range", FL::Round, -3e9f, -2147483648.0f),
      U("Round(NaN) is written as the out-of-range integer", FL::Round, kNaN, -2147483648.0f),
      U("Round(inf)", FL::Round, kInf, -2147483648.0f),
      U("Abs(-0) is +0", FL::Abs, -0.0f, 0.0f),
      U("Abs(-3)", FL::Abs, -3.0f, 3.0f),

      T("Normalize(3, 2, 4)", FL::Normalize, 3.0f, 2.0f, 4.0f, 0.5f),
      T("Normalize(5, 2, 2): equal bounds give x - minimum", FL::Normalize, 5.0f, 2.0f, 2.0f, 3.0f),
      T("Normalize(3, 4, 2): reversed range", FL::Normalize, 3.0f, 4.0f, 2.0f, 0.5f),
      T("Normalize(4, 4, 2) is 0 / -2 = -0", FL::Normalize, 4.0f, 4.0f, 2.0f, -0.0f),
      T("Normalize(12, 0, 10) is not clamped", FL::Normalize, 12.0f, 0.0f, 10.0f, 1.2f),
      T("Normalize(3, 2, NaN): x - minimum", FL::Normalize, 3.0f, 2.0f, kNaN, 1.0f),
      T("Normalize(3, NaN, 4)", FL::Normalize, 3.0f, kNaN, 4.0f, kNaN),
      T("Denormalize(0.5, 2, 4)", FL::Denormalize, 0.5f, 2.0f, 4.0f, 3.0f),
      T("Denormalize(1.5, 0, 10) is not clamped", FL::Denormalize, 1.5f, 0.0f, 10.0f, 15.0f),
      T("Denormalize(0.5, 4, 2): reversed range", FL::Denormalize, 0.5f, 4.0f, 2.0f, 3.0f),
      // A fused multiply-add would round once and give 0x1.026cb2p+0.
      T("Denormalize rounds the product before the sum", FL::Denormalize, 0x1.9dcb56p-9f, 1.0f, 4.0f,
        0x1.026cbp+0f),

      B("X(3, 4)", FL::X, 3.0f, 4.0f, 3.0f),
      B("X(3, NaN)", FL::X, 3.0f, kNaN, 3.0f),
      B("Y(3, 4)", FL::Y, 3.0f, 4.0f, 4.0f),
      B("Y(NaN, 4)", FL::Y, kNaN, 4.0f, 4.0f),
      B("Sum(FLT_MAX, FLT_MAX)", FL::Sum, FLT_MAX, FLT_MAX, kInf),
      B("Difference(3, 5)", FL::Difference, 3.0f, 5.0f, -2.0f),
      B("Product(1e30, 1e30)", FL::Product, 1e30f, 1e30f, kInf),
      B("Division(1, 0)", FL::Division, 1.0f, 0.0f, kInf),
      B("Division(-1, 0)", FL::Division, -1.0f, 0.0f, -kInf),
      B("Division(0, 0)", FL::Division, 0.0f, 0.0f, kNaN),
      B("Power(2, 10)", FL::Power, 2.0f, 10.0f, 1024.0f),
      B("Power(-8, 1/3) is NaN", FL::Power, -8.0f, 1.0f / 3.0f, kNaN),
      B("Power(0, -1)", FL::Power, 0.0f, -1.0f, kInf),
      B("Module(3, 4) is the vector length", FL::Module, 3.0f, 4.0f, 5.0f),
      B("Module(-3, 4)", FL::Module, -3.0f, 4.0f, 5.0f),
      B("Module(0, 0)", FL::Module, 0.0f, 0.0f, 0.0f),
      B("Module(1e20, 1e20) squares in float", FL::Module, 1e20f, 1e20f, kInf),
      // Each square rounded before the sum; fused, the result would be 0x1.0b471p+0.
      B("Module rounds each square", FL::Module, 0x1.0000cep+0f, 0x1.333cep-2f, 0x1.0b470ep+0f),
      B("Distance(3, -4)", FL::Distance, 3.0f, -4.0f, 7.0f),
      B("Min(2, 3)", FL::Min, 2.0f, 3.0f, 2.0f),
      B("Min(0, -0) returns the first", FL::Min, 0.0f, -0.0f, 0.0f),
      B("Max(3, 2)", FL::Max, 3.0f, 2.0f, 3.0f),
      B("Max(-0, 0) returns the first", FL::Max, -0.0f, 0.0f, -0.0f),
      B("Average(1, 2)", FL::Average, 1.0f, 2.0f, 1.5f),
      B("Average(FLT_MAX, FLT_MAX) overflows in the float sum", FL::Average, FLT_MAX, FLT_MAX, kInf),
      B("Equality(0.1, 0.1)", FL::Equality, 0.1f, 0.1f, 1.0f),
      B("Equality(1, next float) has no tolerance", FL::Equality, 1.0f, nextAfterOne, 0.0f),
      B("Equality(0, -0)", FL::Equality, 0.0f, -0.0f, 1.0f),
      B("NotEqual(1, next float)", FL::NotEqual, 1.0f, nextAfterOne, 1.0f),
      B("NotEqual(2, 2)", FL::NotEqual, 2.0f, 2.0f, 0.0f),
      B("LowerThan(2, 2)", FL::LowerThan, 2.0f, 2.0f, 0.0f),
      B("LowerThan(1, 2)", FL::LowerThan, 1.0f, 2.0f, 1.0f),
      B("LowerThanEqual(2, 2)", FL::LowerThanEqual, 2.0f, 2.0f, 1.0f),
      B("LowerThanEqual(3, 2)", FL::LowerThanEqual, 3.0f, 2.0f, 0.0f),
      B("GreaterThan(3, 2)", FL::GreaterThan, 3.0f, 2.0f, 1.0f),
      B("GreaterThan(2, 2)", FL::GreaterThan, 2.0f, 2.0f, 0.0f),
      B("GreaterThanEqual(2, 3)", FL::GreaterThanEqual, 2.0f, 3.0f, 0.0f),
      B("GreaterThanEqual(2, 2)", FL::GreaterThanEqual, 2.0f, 2.0f, 1.0f),
      B("And(2, -3)", FL::And, 2.0f, -3.0f, 1.0f),
      B("And(0, 5)", FL::And, 0.0f, 5.0f, 0.0f),
      B("And(-0, 1): -0 is false", FL::And, -0.0f, 1.0f, 0.0f),
      B("And(1, -0)", FL::And, 1.0f, -0.0f, 0.0f),
      B("Or(0, 0.5)", FL::Or, 0.0f, 0.5f, 1.0f),
      B("Or(0, 0)", FL::Or, 0.0f, 0.0f, 0.0f),
      B("Or(-0, 0)", FL::Or, -0.0f, 0.0f, 0.0f),
  };
  for (const LibraryCase& c : cases) {
    float result;
    if (c.unary != nullptr) {
      result = c.unary(c.x);
    } else if (c.binary != nullptr) {
      result = c.binary(c.x, c.y);
    } else {
      // Reached when the other two pointers are null, and called without a further test; the
      // builders guarantee that this pointer is then set.
      result = c.ternary(c.x, c.y, c.z);
    }
    // Names the row in any failure reported during this pass of the loop, since the checks below
    // are shared by all rows.
    SCOPED_TRACE(c.label);
    // NaN has to be handled first: it compares unequal to everything, so EXPECT_NEAR would fail on
    // a correct result, and its bit pattern is not fixed.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(result)) << result;
    } else if (c.tolerance == kExact) {
      // The values are streamed by hand because EXPECT_TRUE would otherwise report only that the
      // comparison was false.
      EXPECT_TRUE(SameBits(c.expected, result)) << "expected " << c.expected << ", got " << result;
    } else {
      EXPECT_NEAR(c.expected, result, c.tolerance);
    }
  }
}

// Callers can multiply or add truth values only if they are exactly 1 or +0, so the bits are
// compared and a result of -0 fails. The test does not say which of the two is right for a given
// pair; the table above does that for selected inputs.
TEST(FunctionsLibrary, TruthResultsAreExactlyOneOrZero) {
  float (*const binary[])(float, float) = {FL::Equality, FL::NotEqual,    FL::LowerThan,
                                            FL::LowerThanEqual, FL::GreaterThan, FL::GreaterThanEqual,
                                            FL::And,      FL::Or};
  // Both zeros, both infinities and NaN are included because they are the inputs most likely to
  // slip through a comparison. Each of the eight functions sees all 64 ordered pairs.
  const float values[] = {-kInf, -2.0f, -0.0f, 0.0f, 0.5f, 3.0f, kInf, kNaN};
  for (auto f : binary) {
    for (float x : values) {
      for (float y : values) {
        const float r = f(x, y);
        EXPECT_TRUE(SameBits(r, 1.0f) || SameBits(r, 0.0f)) << x << ", " << y << " -> " << r;
      }
    }
  }
  for (float x : values) {
    const float r = FL::Not(x);
    EXPECT_TRUE(SameBits(r, 1.0f) || SameBits(r, 0.0f)) << x;
  }
}

TEST(FunctionsLibrary, LogarithmConstantsAreThePlatformSinglePrecisionValues) {
  // Volatile keeps the compiler from working out the logarithms at build time, so the constants
  // are compared with what the platform's library returns at run time.
  volatile float arguments[] = {2.0f, 11.0f, 101.0f, 1001.0f};
  const float constants[] = {FL::kLn2, FL::kLn11, FL::kLn101, FL::kLn1001};
  // The comparison is exact. The arguments are 1 + 1, 1 + 10, 1 + 100 and 1 + 1000, the values
  // whose logarithms scale the four curves so that an input of 1 maps to 1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(constants[i], std::log(static_cast<float>(arguments[i]))) << i;
}

// Each pair of (shaping, inverse) of the same scale.
struct ShapingPair {
  const char* label;
  float (*forward)(float);
  float (*inverse)(float);
};

// Every scale appears twice with the roles exchanged, so the round trip is checked both as
// logarithm then exponential and as exponential then logarithm.
const ShapingPair kShapingPairs[] = {
    {"NormLog", FL::NormLog, FL::NormExp},    {"NormLog1", FL::NormLog1, FL::NormExp1},
    {"NormLog2", FL::NormLog2, FL::NormExp2}, {"NormLog3", FL::NormLog3, FL::NormExp3},
    {"NormExp", FL::NormExp, FL::NormLog},    {"NormExp1", FL::NormExp1, FL::NormLog1},
    {"NormExp2", FL::NormExp2, FL::NormLog2}, {"NormExp3", FL::NormExp3, FL::NormLog3},
};

TEST(FunctionsLibrary, ShapingsKeepTheEndsAndInvertEachOther) {
  const float kRoundTrip = 1e-6f;  // forward then inverse over 0..1, in float
  for (const ShapingPair& p : kShapingPairs) {
    SCOPED_TRACE(p.label);
    // The lower end must be exactly +0: ln(1 + 0) and exp(0) - 1 are both zero without rounding.
    // The upper end passes through several roundings and so gets a tolerance.
    EXPECT_TRUE(SameBits(0.0f, p.forward(0.0f)));
    EXPECT_NEAR(1.0f, p.forward(1.0f), kEndRounding);
    // Lies below the first result, which is 0, so the first comparison passes without a special
    // case.
    float previous = -1.0f;
    for (int i = 0; i <= 4096; ++i) {
      // Dividing by a power of two is exact here, so the 4097 points are evenly spaced and include
      // both 0 and 1.
      const float x = static_cast<float>(i) / 4096.0f;
      const float y = p.forward(x);
      // Equal neighbours are accepted because rounding may merge them; a drop, or a NaN, fails.
      EXPECT_GE(y, previous) << x;
      // The inverse receives the rounded float y, so the tolerance has to cover the errors of both
      // directions.
      EXPECT_NEAR(x, p.inverse(y), kRoundTrip) << x;
      previous = y;
    }
  }
}

}  // namespace
