/*
 * Checks that the curve codes 0 to 12 and their stored names translate into each other. A code is
 * the name's position in the list, so reordering or inserting entries would change what a stored
 * code or name means.
 */
#include "Nimbal/DataModel/Objects/ParamValueCurve.h"

#include <gtest/gtest.h>

using namespace Nimbal::DataModel::Objects;

namespace {

TEST(ParamValueCurve, StoredNamesMapToTheirCodesAndBack) {
  const char* const names[] = {"Log3", "Log2", "Log1", "Log0", "Square Root", "Log", "Linear",
                               "Exp",  "Square", "Exp0", "Exp1", "Exp2", "Exp3"};
  ASSERT_EQ(kParamValueCurveCount, static_cast<int>(sizeof names / sizeof names[0]));
  for (int code = 0; code < kParamValueCurveCount; ++code) {
    EXPECT_STREQ(names[code], GetParamValueCurveName(code));
    EParamValueCurve found = eParamValueCurveLinear;
    EXPECT_TRUE(FindParamValueCurve(names[code], &found));
    EXPECT_EQ(code, static_cast<int>(found));
  }
  EXPECT_EQ(12, eParamValueCurveExp3);
  EXPECT_EQ(6, eParamValueCurveLinear);
}

TEST(ParamValueCurve, UnknownCodesAndNamesFindNothing) {
  EXPECT_EQ(nullptr, GetParamValueCurveName(-1));
  EXPECT_EQ(nullptr, GetParamValueCurveName(13));
  // Starts from a curve other than linear, so the last check shows that a failed lookup leaves the
  // output untouched.
  EParamValueCurve curve = eParamValueCurveExp;
  EXPECT_FALSE(FindParamValueCurve(nullptr, &curve));
  EXPECT_FALSE(FindParamValueCurve("log3", &curve));  // names are case-sensitive
  EXPECT_FALSE(FindParamValueCurve("SquareRoot", &curve));
  EXPECT_EQ(eParamValueCurveExp, curve);
}

}  // namespace
