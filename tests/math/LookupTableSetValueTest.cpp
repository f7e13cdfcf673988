/*
 * Checks that SetValue on a lookup table also refreshes the padding entries around the values, by
 * comparing the whole storage and then interpolating outside the bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Nimbal/Math/LookupTable.h"

namespace {

using SplineTable = Nimbal::Core::TLookupTable<float, Nimbal::Core::TConstrainedSplineInterpolator<float, float> >;
using LinearTable = Nimbal::Core::TLookupTable<float, Nimbal::Core::TLinearInterpolator<float, float> >;

template <class Table>
std::vector<float> Storage(const Table& table) {
  // The spline table keeps one pad before its values and two after them, so three values occupy
  // six entries.
  const float* start = table.GetValues() - Table::InterpolatorType::kPadsBefore;
  return std::vector<float>(start, start + table.GetCount() + Table::kPads);
}

}  // namespace

TEST(LookupTableSetValue, WritingAnEndValueKeepsItsPadsInStep) {
  SplineTable table(3, nullptr, 0.0f, 2.0f);
  table.SetValue(1, 5.0f);
  // A middle value touches no pad: the 5 lands at entry 2, behind the leading pad and value 0.
  EXPECT_EQ((std::vector<float>{0, 0, 5, 0, 0, 0}), Storage(table));
  table.SetValue(0, 1.0f);
  table.SetValue(2, 4.0f);
  EXPECT_EQ((std::vector<float>{1, 1, 5, 4, 4, 4}), Storage(table));
  EXPECT_EQ(1.0f, table.Interpolate(-1.0f));
  EXPECT_EQ(4.0f, table.Interpolate(3.0f));
  EXPECT_EQ(5.0f, table.Interpolate(1.0f));

  LinearTable linear(2, nullptr, 0.0f, 1.0f);
  linear.SetValue(1, 2.0f);
  EXPECT_EQ((std::vector<float>{0, 2, 2}), Storage(linear));
}

TEST(LookupTableSetValue, AOneValueTableSetsEveryPad) {
  SplineTable table(1, nullptr, 0.0f, 0.0f);
  table.SetValue(0, 7.0f);
  // The only value is both first and last, so one write fills all four entries.
  EXPECT_EQ((std::vector<float>{7, 7, 7, 7}), Storage(table));
}
