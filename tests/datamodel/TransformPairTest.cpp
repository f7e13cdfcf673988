/*
 * Checks the selection of a forward and an inverse function for a curve code, and the shape of the
 * curves themselves. The functions are shared objects compared by address, so selecting a code
 * twice must hand out the same pointers. Codes outside the known range give the identity in both
 * directions. The numeric tests then run both functions over 0 to 1 and beyond it, exactly where
 * the arithmetic allows it and with small tolerances where logarithms or exponentials are rounded.
 */
#include "Nimbal/Math/TransformPair.h"

#include <gtest/gtest.h>

#include <climits>

#include "Nimbal/DataModel/Objects/ParamValueCurve.h"
#include "Nimbal/Math/UnaryFunction.h"

using namespace Nimbal::Math;
using namespace Nimbal::DataModel::Objects;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

const float kRoundTrip = 1e-6f;    // inverse(forward(x)) over 0..1 in float
const float kEndRounding = 3e-7f;  // forward(1): a few roundings of ln and exp near 1
const float kLibmUlp = 2.5e-7f;    // one or two ulps of the platform's float maths

// One row of the table: a code with the exact objects that it must select.
struct CurveCase {
  int code;
  IFunction* forward;
  IFunction* inverse;
};

TEST(TransformPair, EachCurveHandsOutItsSharedPair) {
  IFunction* identity = TFunction<&FL::Identity>::GetInstance();
  // Beside the linear code, the two codes next to it on either side of the table's log and exp
  // groups that end in 0 also give the identity. The last four rows lie outside the range: 13 is
  // the first code past the end, and the INT limits would expose a table lookup without a range
  // check.
  const CurveCase cases[] = {
      {eParamValueCurveLog3, TFunction<&FL::NormLog3>::GetInstance(), TFunction<&FL::NormExp3>::GetInstance()},
      {eParamValueCurveLog2, TFunction<&FL::NormLog2>::GetInstance(), TFunction<&FL::NormExp2>::GetInstance()},
      {eParamValueCurveLog1, TFunction<&FL::NormLog1>::GetInstance(), TFunction<&FL::NormExp1>::GetInstance()},
      {eParamValueCurveLog0, identity, identity},
      {eParamValueCurveSquareRoot, TFunction<&FL::SquareRoot>::GetInstance(), TFunction<&FL::Square>::GetInstance()},
      {eParamValueCurveLog, TFunction<&FL::NormLog>::GetInstance(), TFunction<&FL::NormExp>::GetInstance()},
      {eParamValueCurveLinear, identity, identity},
      {eParamValueCurveExp, TFunction<&FL::NormExp>::GetInstance(), TFunction<&FL::NormLog>::GetInstance()},
      {eParamValueCurveSquare, TFunction<&FL::Square>::GetInstance(), TFunction<&FL::SquareRoot>::GetInstance()},
      {eParamValueCurveExp0, identity, identity},
      {eParamValueCurveExp1, TFunction<&FL::NormExp1>::GetInstance(), TFunction<&FL::NormLog1>::GetInstance()},
      {eParamValueCurveExp2, TFunction<&FL::NormExp2>::GetInstance(), TFunction<&FL::NormLog2>::GetInstance()},
      {eParamValueCurveExp3, TFunction<&FL::NormExp3>::GetInstance(), TFunction<&FL::NormLog3>::GetInstance()},
      {13, identity, identity},
      {-1, identity, identity},
      {INT_MIN, identity, identity},
      {INT_MAX, identity, identity},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.code);
    // Starting from null shows up a selection that leaves an output unwritten.
    IFunction* forward = nullptr;
    IFunction* inverse = nullptr;
    SelectTransformPair(c.code, forward, inverse);
    EXPECT_EQ(c.forward, forward);
    EXPECT_EQ(c.inverse, inverse);
    // Selecting again gives the very same objects.
    IFunction* forwardAgain = nullptr;
    IFunction* inverseAgain = nullptr;
    SelectTransformPair(c.code, forwardAgain, inverseAgain);
    EXPECT_EQ(forward, forwardAgain);
    EXPECT_EQ(inverse, inverseAgain);
  }
}

TEST(TransformPair, EveryCurveMapsTheUnitRangeOntoItselfAndBack) {
  for (int code = 0; code < kParamValueCurveCount; ++code) {
    SCOPED_TRACE(GetParamValueCurveName(code));
    IFunction* forward = nullptr;
    IFunction* inverse = nullptr;
    SelectTransformPair(code, forward, inverse);
    ASSERT_NE(nullptr, forward);
    ASSERT_NE(nullptr, inverse);
    // Zero must come out exactly, while 1 may be off by a few roundings.
    EXPECT_EQ(0.0f, forward->Evaluate(0.0f));
    EXPECT_NEAR(1.0f, forward->Evaluate(1.0f), kEndRounding);
    EXPECT_EQ(0.0f, inverse->Evaluate(0.0f));
    EXPECT_NEAR(1.0f, inverse->Evaluate(1.0f), kEndRounding);
    // Lies below every expected output, so the first comparison passes. The comparison allows
    // equality, because neighbouring inputs may round to the same float.
    float previous = -1.0f;
    for (int i = 0; i <= 2000; ++i) {
      // Computed from the integer counter and not by adding steps, so no error builds up and both
      // ends are exactly 0 and 1.
      const float x = static_cast<float>(i) / 2000.0f;
      const float y = forward->Evaluate(x);
      EXPECT_GE(y, previous) << x;
      EXPECT_NEAR(x, inverse->Evaluate(y), kRoundTrip) << x;
      previous = y;
    }
  }
}

TEST(TransformPair, CurvesShapeAsTheirNamesSay) {
  IFunction* forward[kParamValueCurveCount];
  IFunction* inverse[kParamValueCurveCount];
  for (int code = 0; code < kParamValueCurveCount; ++code) SelectTransformPair(code, forward[code], inverse[code]);

  // These inputs and results are powers of two, so the square and the square root are exact and
  // need no tolerance.
  EXPECT_EQ(0.5f, forward[eParamValueCurveSquareRoot]->Evaluate(0.25f));
  EXPECT_EQ(0.25f, inverse[eParamValueCurveSquareRoot]->Evaluate(0.5f));
  EXPECT_EQ(0.25f, forward[eParamValueCurveSquare]->Evaluate(0.5f));
  EXPECT_EQ(forward[eParamValueCurveSquareRoot], inverse[eParamValueCurveSquare]);
  EXPECT_NEAR(0.8998157f, forward[eParamValueCurveLog3]->Evaluate(0.5f), kLibmUlp);
  // The result is much smaller than 1, where floats lie closer together, so a tighter tolerance is
  // used.
  EXPECT_NEAR(0.03063858f, forward[eParamValueCurveExp3]->Evaluate(0.5f), 1e-8f);
  EXPECT_NEAR(0.5f, forward[eParamValueCurveExp3]->Evaluate(forward[eParamValueCurveLog3]->Evaluate(0.5f)),
              kRoundTrip);
  EXPECT_NEAR(0.5849625f, forward[eParamValueCurveLog]->Evaluate(0.5f), kLibmUlp);  // ln 1.5 / ln 2
  // Code k and code 12 - k swap forward and inverse.
  for (int code = 0; code < kParamValueCurveCount; ++code) {
    // Code 0 pairs with 12, 1 with 11, and 6 with itself. The mirrored index stays inside the
    // arrays only while there are exactly 13 codes.
    EXPECT_EQ(forward[code], inverse[12 - code]) << code;
  }
  // Concave below the middle code, convex above: compare with the straight line at 0.5.
  for (int code = 0; code < kParamValueCurveCount; ++code) {
    const float y = forward[code]->Evaluate(0.5f);
    // The three identity codes are exactly straight, so they are taken out before the strict
    // comparisons.
    if (code == eParamValueCurveLog0 || code == eParamValueCurveLinear || code == eParamValueCurveExp0) {
      EXPECT_EQ(0.5f, y) << code;
    } else if (code < eParamValueCurveLinear) {
      EXPECT_GT(y, 0.5f) << code;
    } else {
      EXPECT_LT(y, 0.5f) << code;
    }
  }
}

TEST(TransformPair, ValuesOutsideTheUnitRangeAreNotClamped) {
  IFunction* forward = nullptr;
  IFunction* inverse = nullptr;
  SelectTransformPair(eParamValueCurveSquare, forward, inverse);
  EXPECT_EQ(4.0f, forward->Evaluate(2.0f));
  EXPECT_EQ(0.0f, inverse->Evaluate(-1.0f));  // the square root gives 0 below 0
  SelectTransformPair(eParamValueCurveLog, forward, inverse);
  // ln(1 + 3) / ln 2 = 2. Floats near 2 are spaced twice as wide as those just below, hence the
  // doubled tolerance.
  EXPECT_NEAR(2.0f, forward->Evaluate(3.0f), 2 * kLibmUlp);
  SelectTransformPair(eParamValueCurveLinear, forward, inverse);
  EXPECT_EQ(-7.5f, forward->Evaluate(-7.5f));
}

}  // namespace
