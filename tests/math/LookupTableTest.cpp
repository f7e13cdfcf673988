/*
 * Pins down the lookup table with its nearest, linear and constrained spline interpolators, mostly
 * by exact comparison. Tables are either filled by hand through MakeTable or sampled from a
 * function by the constructor, and Storage exposes the pads next to the values. The cases cover
 * the shape of the curves, the sampling formula and the scale, which is the number of steps per
 * unit of x. They also cover resizing, copying and bounds or positions that are empty, infinite or
 * NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "Nimbal/Math/LookupTable.h"

namespace {

using Nimbal::Core::TConstrainedSplineInterpolator;
using Nimbal::Core::TLinearInterpolator;
using Nimbal::Core::TLookupTable;
using Nimbal::Core::TNearestInterpolator;

using NearestTable = TLookupTable<float, TNearestInterpolator<float, float> >;
using LinearTable = TLookupTable<float, TLinearInterpolator<float, float> >;
using SplineTable = TLookupTable<float, TConstrainedSplineInterpolator<float, float> >;

template <class Table>
Table MakeTable(std::initializer_list<float> values, float min, float max) {
  Table table(static_cast<int>(values.size()), nullptr, min, max);
  // Writing through the raw pointer leaves the pads as they were, so UpdatePads has to follow
  // before the table is interpolated.
  float* target = table.GetValues();
  for (float v : values) *target++ = v;
  table.UpdatePads();
  return table;
}

// The storage entries from the first pad before to the last pad after.
template <class Table>
std::vector<float> Storage(const Table& table) {
  const float* start = table.GetValues() - Table::InterpolatorType::kPadsBefore;
  return std::vector<float>(start, start + table.GetCount() + Table::kPads);
}

float Identity(float x) { return x; }

// Collects the arguments in call order. It outlives a single test, so it has to be cleared before
// a table is built with RecordingIdentity.
std::vector<float> g_calls;
float RecordingIdentity(float x) {
  g_calls.push_back(x);
  return x;
}

struct SPointCase {
  float x;
  float expected;
};

TEST(LookupTable, NearestTakesTheClosestValueWithHalvesGoingUp) {
  const NearestTable table = MakeTable<NearestTable>({0, 10, 20}, 0, 2);
  // With a scale of 1, x = 0.49 rounds to value 0 and x = 0.5 to value 1. Positions outside the
  // bounds take the nearer end, and NaN takes the first value.
  const SPointCase cases[] = {{0.49f, 0}, {0.5f, 10}, {1.7f, 20}, {-5, 0}, {7, 20}, {NAN, 0}};
  for (const SPointCase& c : cases) EXPECT_EQ(c.expected, table.Interpolate(c.x)) << "x = " << c.x;
}

TEST(LookupTable, LinearInterpolatesAndReadsItsPadAtTheLastValue) {
  const LinearTable table = MakeTable<LinearTable>({0, 10, 20}, 0, 2);
  // At x = 0.25 the result is 0 + 0.25 * 10 = 2.5. At x = 2 there is no further value to blend
  // with, so the pad, a copy of the last value, stands in for it.
  const SPointCase cases[] = {{0.25f, 2.5f}, {1.5f, 15}, {2, 20}, {3, 20}, {-1, 0}, {NAN, 0}};
  for (const SPointCase& c : cases) EXPECT_EQ(c.expected, table.Interpolate(c.x)) << "x = " << c.x;
}

TEST(LookupTable, SplineKeepsStraightDataStraightAndFlattensTowardsTheEnds) {
  const SplineTable table = MakeTable<SplineTable>({0, 1, 2, 3}, 0, 3);
  // A pad repeats its end value, so the slope at either end is 0, while the inner slopes are 1. At
  // x = 2.5 the cubic gives the midpoint 2.5 plus (1 - 0) / 8 = 2.625, and at x = 0.5 it gives 0.5
  // - 1 / 8 = 0.375.
  const SPointCase cases[] = {{1.5f, 1.5f}, {2.5f, 2.625f}, {0.5f, 0.375f}, {0, 0}, {1, 1}, {3, 3}, {9, 3}, {-9, 0}};
  for (const SPointCase& c : cases) EXPECT_EQ(c.expected, table.Interpolate(c.x)) << "x = " << c.x;
}

TEST(LookupTable, SplineNeverOvershootsAPeak) {
  const SplineTable table = MakeTable<SplineTable>({0, 1, 0}, 0, 2);
  EXPECT_EQ(0.5f, table.Interpolate(0.5f));
  EXPECT_EQ(1.0f, table.Interpolate(1.0f));
  // Steps of 0.001 sweep the whole range from 0 to 2, since an overshoot would lie between the
  // stored values.
  for (int i = 0; i <= 2000; ++i) {
    const float y = table.Interpolate(i * 0.001f);
    EXPECT_GE(y, 0.0f);
    EXPECT_LE(y, 1.0f);
  }
  // Flat at the peak: both sides come down symmetrically.
  const float roundingTolerance = 1e-6f;
  EXPECT_NEAR(table.Interpolate(0.9f), table.Interpolate(1.1f), roundingTolerance);
}

TEST(LookupTable, SplineSlopeAtAMiddleValueIsTheHarmonicMeanOfItsSecants) {
  const SplineTable table = MakeTable<SplineTable>({0, 1, 4}, 0, 2);
  // A power of two keeps 1 + h, 1 - h and 2 * h exact in float, so the difference quotient loses
  // no accuracy in its positions.
  const float h = 1.0f / 1024;
  const float slopeTolerance = 0.01f;  // finite difference over a small step
  // The secants on the two sides of x = 1 are 1 and 3, and their harmonic mean is 2 * 1 * 3 / (1 +
  // 3) = 1.5.
  EXPECT_NEAR(1.5f, (table.Interpolate(1 + h) - table.Interpolate(1 - h)) / (2 * h), slopeTolerance);
  float previous = table.Interpolate(0);
  for (int i = 1; i <= 200; ++i) {
    const float y = table.Interpolate(i * 0.01f);
    EXPECT_GE(y, previous) << "monotone data gives a monotone curve";
    previous = y;
  }
}

TEST(LookupTable, BuiltFromAFunctionHoldsItsValuesAndPadsWhateverTheInterpolator) {
  const std::vector<float> values = {0, 0.25f, 0.5f, 0.75f, 1};
  EXPECT_EQ(values, Storage(NearestTable(5, &Identity, 0, 1)));
  EXPECT_EQ(std::vector<float>({0, 0.25f, 0.5f, 0.75f, 1, 1}), Storage(LinearTable(5, &Identity, 0, 1)));
  EXPECT_EQ(std::vector<float>({0, 0, 0.25f, 0.5f, 0.75f, 1, 1, 1}), Storage(SplineTable(5, &Identity, 0, 1)));

  g_calls.clear();
  SplineTable table(5, &RecordingIdentity, 0, 1);
  // Eight calls for five values: the function is also called for the pads, with min for the one
  // before and max for the two after.
  EXPECT_EQ(std::vector<float>({0, 0, 0.25f, 0.5f, 0.75f, 1, 1, 1}), g_calls) << "called in storage order";
  // Four steps over a range of 1 give a scale of 4.
  EXPECT_EQ(4.0f, table.GetScale());
}

TEST(LookupTable, ValuesFollowTheSinglePrecisionStepFormula) {
  // ((max - min) * inv) * k + min, each step rounded to float.
  const int count = 7;
  // These bounds have no exact float form, so a different order of operations can change the last
  // bit and fail the exact comparison.
  const float min = 0.1f, max = 0.73f;
  const LinearTable table(count, &Identity, min, max);
  const float inv = 1.0f / static_cast<float>(count - 1);
  for (int k = 0; k < count; ++k) {
    const float step = (max - min) * inv;
    const float scaled = step * static_cast<float>(k);
    EXPECT_EQ(scaled + min, table.GetValues()[k]) << "k = " << k;
  }
}

TEST(LookupTable, OneValueFromAFunctionHoldsTheFunctionAtMin) {
  const SplineTable table(1, &Identity, 2, 5);
  // The pads after the value come from the function at max, here 5, and not from the stored value
  // as UpdatePads would have it.
  EXPECT_EQ(std::vector<float>({2, 2, 5, 5}), Storage(table));
  EXPECT_EQ(2.0f, table.Interpolate(2));
  // A single value spans no steps, so the scale is (1 - 1) / (5 - 2) = 0 and x = 5 still reads the
  // value 2, not the pads.
  EXPECT_EQ(2.0f, table.Interpolate(5));
  EXPECT_EQ(2.0f, LinearTable(1, &Identity, 2, 5).Interpolate(4));
  EXPECT_EQ(2.0f, NearestTable(1, &Identity, 2, 5).Interpolate(4));
}

TEST(LookupTable, EmptyTablesEvaluateToZero) {
  EXPECT_EQ(0.0f, NearestTable(0, nullptr, 0, 0).Interpolate(1));
  EXPECT_EQ(0.0f, LinearTable(0, nullptr, 0, 1).Interpolate(0.5f));
  EXPECT_EQ(0.0f, SplineTable(0, &Identity, 0, 1).Interpolate(0.5f));
  EXPECT_EQ(0, NearestTable(-4, &Identity, 0, 1).GetCount()) << "negative counts make empty tables";
  EXPECT_EQ(0.0f, NearestTable(-4, &Identity, 0, 1).Interpolate(0.5f));
}

TEST(LookupTable, WithoutAFunctionEveryEntryIsZero) {
  const SplineTable table(3, nullptr, 1, 2);
  // Three values and three pads make the six zero entries.
  EXPECT_EQ(std::vector<float>(6, 0.0f), Storage(table));
  EXPECT_EQ(1.0f, table.GetMin());
  EXPECT_EQ(2.0f, table.GetMax());
  EXPECT_EQ(2.0f, table.GetScale());
}

TEST(LookupTable, ScaleFollowsCountAndBoundsButStaysWhenTheyMeet) {
  SplineTable table(0, nullptr, 0, 0);
  EXPECT_EQ(0.0f, table.GetScale());
  table.SetCount(5);
  EXPECT_EQ(0.0f, table.GetScale()) << "min equals max";
  table.SetMax(2);
  // The scale is (count - 1) / (max - min): here 4 / 2 = 2, and with nine values below 8 / 2 = 4.
  EXPECT_EQ(2.0f, table.GetScale());
  table.SetCount(9);
  EXPECT_EQ(4.0f, table.GetScale());
  table.SetMin(2);
  EXPECT_EQ(4.0f, table.GetScale()) << "kept while min equals max";
  // Nine different values make a read from another entry visible in the result.
  for (int i = 0; i < 9; ++i) table.GetValues()[i] = static_cast<float>(i + 1);
  table.UpdatePads();
  EXPECT_EQ(1.0f, table.Interpolate(7)) << "every position then reads value 0";
}

TEST(LookupTable, SetCountKeepsTheLeadingEntries) {
  LinearTable table = MakeTable<LinearTable>({1, 2, 3}, 0, 2);
  table.SetCount(5);
  EXPECT_EQ(5, table.GetCount());
  EXPECT_EQ(1.0f, table.GetValues()[0]);
  EXPECT_EQ(3.0f, table.GetValues()[2]);
  // Five values over a range of 2 give a scale of 2, so half of it is 1.
  EXPECT_EQ(1.0f, table.GetScale() * 0.5f);
  table.SetCount(-1);
  EXPECT_EQ(0, table.GetCount());
  EXPECT_EQ(0.0f, table.Interpolate(1));
}

TEST(LookupTable, CopiesOwnTheirStorage) {
  SplineTable original = MakeTable<SplineTable>({0, 1, 2, 3}, 0, 3);
  SplineTable copy(original);
  // The original is changed and then resized after the copy was made, so a buffer shared between
  // them would show in the copy.
  original.GetValues()[1] = 100;
  original.SetCount(50);
  // The pads are copied along with the values; no call to UpdatePads is needed on the copy.
  EXPECT_EQ(std::vector<float>({0, 0, 1, 2, 3, 3, 3}), Storage(copy));
  EXPECT_EQ(1.5f, copy.Interpolate(1.5f));
  SplineTable assigned(0, nullptr, 0, 0);
  assigned = copy;
  EXPECT_EQ(Storage(copy), Storage(assigned));
  EXPECT_EQ(copy.GetScale(), assigned.GetScale());
}

TEST(LookupTable, ExtremeBoundsNeverReadOutsideTheStorage) {
  const float inf = std::numeric_limits<float>::infinity();
  const float huge = std::numeric_limits<float>::max();
  const struct {
    float min, max, x;
  } cases[] = {{0, 1e-39f, 1e-40f}, {0, 1e-39f, 0}, {-inf, inf, 0}, {-huge, huge, 1}, {NAN, 1, 0.5f}, {0, NAN, 0.5f}};
  for (const auto& c : cases) {
    const NearestTable nearest = MakeTable<NearestTable>({1, 2, 3}, c.min, c.max);
    const LinearTable linear = MakeTable<LinearTable>({1, 2, 3}, c.min, c.max);
    const SplineTable spline = MakeTable<SplineTable>({1, 2, 3}, c.min, c.max);
    for (float y : {nearest.Interpolate(c.x), linear.Interpolate(c.x), spline.Interpolate(c.x)}) {
      // Written as a condition that must hold, so a NaN result fails as well as one outside the
      // stored 1 to 3.
      EXPECT_TRUE(y >= 1 && y <= 3) << "min " << c.min << " max " << c.max << " x " << c.x << " gives " << y;
    }
  }
  const SplineTable spline = MakeTable<SplineTable>({1, 2, 3}, 0, 2);
  // InterpolateSteps takes a position in steps, not an x. The value 1e30 does not fit an int, so
  // it must be limited before it can become an index.
  EXPECT_EQ(3.0f, spline.InterpolateSteps(1e30f));
  EXPECT_EQ(1.0f, spline.InterpolateSteps(-inf));
  EXPECT_EQ(1.0f, spline.InterpolateSteps(NAN));
}

}  // namespace
