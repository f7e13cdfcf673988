/*
 * Checks the containers that carry parameter values into a filter, and the counter that decides
 * when outputs are refreshed. Variations are rows: entry 0 holds the values at the start of a
 * block and the later entries how they move per sample. SetRamp fills them from a current and a
 * target list, trimming removes trailing entries that are all zero, and a window shows one slice
 * of them in place. The tests also hold on to buffer addresses and capacities, because reusing
 * storage is what lets these steps run without allocating.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/OutputDataSync.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::MakeVariations;
using DSPTest::ReadValues;
using DSPTest::ReadVariations;
using Rows = std::vector<std::vector<float>>;

TEST(ParamsValuesTest, FixedListReadsZeroOutsideItsRangeAndIgnoresWritesThere) {
  // A count of zero goes with a null source, and reads and writes on such a list are still
  // allowed.
  CParamsValues empty(0, nullptr);
  EXPECT_EQ(0, empty.GetCount());
  EXPECT_EQ(nullptr, empty.GetBuffer());
  empty.SetValue(0, 1.0f);
  EXPECT_EQ(0.0f, empty.GetValue(0));

  CParamsValues zeros(3);
  EXPECT_EQ(ReadValues(zeros), (std::vector<float>{0, 0, 0}));

  const float source[4] = {1, 2, 3, 4};
  // Takes only the first three of the four source values, so index 3 is outside the list although
  // the array goes on.
  CParamsValues values(3, source);
  EXPECT_EQ(ReadValues(values), (std::vector<float>{1, 2, 3}));
  values.SetValue(-1, 9.0f);
  values.SetValue(3, 9.0f);
  EXPECT_EQ(0.0f, values.GetValue(-1));
  EXPECT_EQ(0.0f, values.GetValue(3));
  EXPECT_EQ(ReadValues(CParamsValues(values)), (std::vector<float>{1, 2, 3}));

  // From any value list, read through its interface.
  CDynamicParamsValues dynamic(2, source);
  // The cast makes the call go through the interface type and not through the concrete list.
  EXPECT_EQ(ReadValues(CParamsValues(static_cast<const Nimbal::Containers::IConstValueVector<float>&>(dynamic))),
            (std::vector<float>{1, 2}));
}

TEST(ParamsValuesTest, DeMuxShowsAWindowAndNeverWrites) {
  const float source[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  CParamsValues values(8, source);
  CConstParamsValuesDeMux window(values);
  EXPECT_EQ(8, window.GetCount());
  window.SetRange(4, 2);
  EXPECT_EQ(ReadValues(window), (std::vector<float>{4, 5}));
  // The source has 6 just after the window and 3 just before it. Reading 0 shows that neighbouring
  // values do not leak in.
  EXPECT_EQ(0.0f, window.GetValue(2));
  EXPECT_EQ(0.0f, window.GetValue(-1));
  window.SetValue(0, 99.0f);
  EXPECT_EQ(4.0f, values.GetValue(4));
}

TEST(ParamsVariationsTest, EntriesHoldOneValuePerParameter) {
  // The first argument is the number of entries, the second the number of values in each.
  CDynamicParamsVariations variations(2, 4);
  ASSERT_EQ(2, variations.GetCount());
  EXPECT_EQ(4, variations.GetAt(0).GetCount());
  EXPECT_EQ(4, variations.GetAt(1).GetCount());
}

TEST(ParamsVariationsTest, SetParamsCountKeepsTheFirstValuesAndTheStorage) {
  CDynamicParamsVariations variations = MakeVariations({{1, 2, 3}, {4, 5, 6}});
  // Growing from 3 to 5 keeps the old values in front. The two new ones are not checked, so code
  // should set them before reading them.
  variations.SetParamsCount(5, false);
  EXPECT_EQ(5, variations.GetAt(1).GetCount());
  EXPECT_EQ(4.0f, variations.GetAt(1).GetValue(0));
  EXPECT_EQ(6.0f, variations.GetAt(1).GetValue(2));
  // Taken after the growth, which may move the buffer. Shrinking afterwards must change neither
  // the address nor the capacity.
  const float* storage = variations.GetAt(0).GetBuffer();
  const int capacity = variations.GetAt(0).GetCapacity();
  variations.SetParamsCount(2, false);
  EXPECT_EQ(2, variations.GetAt(0).GetCount());
  EXPECT_EQ(storage, variations.GetAt(0).GetBuffer());
  EXPECT_EQ(capacity, variations.GetAt(0).GetCapacity());
  EXPECT_EQ(ReadVariations(variations), (Rows{{1, 2}, {4, 5}}));
}

TEST(ParamsVariationsTest, EntriesThatComeBackAreEmptyButKeepTheirStorage) {
  CDynamicParamsVariations variations(3, 8);
  const float* storage = variations.GetAt(2).GetBuffer();
  variations.Resize(1);
  variations.Resize(3);
  // An entry that was cut off comes back with 0 values and not its former 8, so SetParamsCount has
  // to be called before it is filled again.
  EXPECT_EQ(0, variations.GetAt(2).GetCount());
  variations.SetParamsCount(8);
  // The same address shows that cutting entries off and bringing them back costs no new buffer.
  EXPECT_EQ(storage, variations.GetAt(2).GetBuffer());
}

struct TrimCase {
  // Becomes part of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  Rows before;
  Rows after;
};

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, DropsTrailingAllZeroEntriesButNeverEntryZero) {
  CDynamicParamsVariations variations = MakeVariations(GetParam().before);
  // Trimming may lower the count only; the capacity has to stay for the next ramp.
  const int capacity = variations.GetCapacity();
  variations.TrimTrailingZeroVariations();
  EXPECT_EQ(GetParam().after, ReadVariations(variations));
  EXPECT_EQ(capacity, variations.GetCapacity());
}

// Fit for input rows only: NaN is not equal to itself, so an expected row holding it could not
// match.
const float kNaN = std::nanf("");

// Trimming works from the end and stops at the first entry with a non-zero value: {1}, {0.5}, {0}
// loses only its last one. An entry without values counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTest,
    testing::Values(TrimCase{"ZeroIncrements", {{1, 2}, {0, 0}, {0, 0}}, {{1, 2}}},
                    TrimCase{"EntryZeroAlwaysStays", {{0, 0}}, {{0, 0}}},
                    TrimCase{"NonZeroIncrementStays", {{1, 2}, {0, 0.5f}}, {{1, 2}, {0, 0.5f}}},
                    TrimCase{"OnlyTheTrailingOnes", {{1}, {0.5f}, {0}}, {{1}, {0.5f}}},
                    TrimCase{"NegativeZeroIsZero", {{1}, {-0.0f}}, {{1}}},
                    TrimCase{"EntryWithoutValues", {{1}, {}}, {{1}}},
                    TrimCase{"NoEntries", {}, {}}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

TEST(ParamsVariationsTest, TrimCountsANaNAsZero) {
  CDynamicParamsVariations variations = MakeVariations({{1, 2}, {kNaN, 0}});
  variations.TrimTrailingZeroVariations();
  EXPECT_EQ(1, variations.GetCount());
}

// The slice starts at parameter first and is count values wide; shown is what a reader of the
// window should see.
struct WindowCase {
  const char* name;
  Rows source;
  int first;
  int count;
  Rows shown;
};

class WindowTest : public testing::TestWithParam<WindowCase> {};

// What a filter reading its slice in place sees is what a copy of the slice,
// trimmed, would give it.
TEST_P(WindowTest, ShowsTheSliceOfEachEntryWithTrailingZeroEntriesDropped) {
  const WindowCase& c = GetParam();
  // The window reads this object in place and holds no copy, so the source has to outlive it.
  const CDynamicParamsVariations source = MakeVariations(c.source);
  CParamsVariationsWindow window;
  ASSERT_TRUE(window.Set(&source, c.first, c.count));
  EXPECT_EQ(c.shown, ReadVariations(window));
}

// In MovingOnlyOutsideIt the slice is parameter 1 alone: it holds 2 and the later entries have 0
// there, so one entry is left. A slice beyond the source still shows one entry of zeros, since
// entry 0 is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTest,
    testing::Values(WindowCase{"Held", {{1, 2, 3, 4}}, 1, 2, {{2, 3}}},
                    WindowCase{"MovingInsideTheSlice", {{1, 2, 3}, {0, 0.5f, 0}}, 1, 2, {{2, 3}, {0.5f, 0}}},
                    WindowCase{"MovingOnlyOutsideIt", {{1, 2, 3}, {0.5f, 0, 0}, {0, 0, 0.25f}}, 1, 1, {{2}}},
                    WindowCase{"AMiddleZeroEntryStays", {{1, 2}, {0, 0}, {0, 1}}, 0, 2, {{1, 2}, {0, 0}, {0, 1}}},
                    WindowCase{"NaNAndNegativeZeroCountAsZero", {{1, 2}, {kNaN, -0.0f}}, 0, 2, {{1, 2}}},
                    WindowCase{"AShortEntryReadsZeroPastItsEnd", {{1, 2, 3}, {0, 7}}, 1, 2, {{2, 3}, {7, 0}}},
                    WindowCase{"ASliceBeyondTheSource", {{1, 2}}, 3, 2, {{0, 0}}},
                    WindowCase{"NoEntries", {}, 0, 2, {}}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST(ParamsVariationsTest, AWindowRefusesMoreEntriesThanReadersUse) {
  // The fourth entry is not zero, so trimming cannot bring the list down to the three entries a
  // window accepts.
  const CDynamicParamsVariations source = MakeVariations({{1}, {0}, {0}, {1}});
  CParamsVariationsWindow window;
  EXPECT_FALSE(window.Set(&source, 0, 1));
  EXPECT_EQ(0, window.GetCount());
  // A null source is accepted and gives an empty window. A refusal leaves the window empty too, so
  // only the return value tells the two apart.
  EXPECT_TRUE(window.Set(nullptr, 0, 1));
  EXPECT_EQ(0, window.GetCount());
}

// A parameter moving from 0 to 1 in a block of 4: value 0 with increment 0.25;
// the next block holds 1 alone.
TEST(ParamsVariationsTest, RampStartsAtTheCurrentValueAndReachesTheTargetAtTheBlockEnd) {
  CParamsValues current(2);
  const float targets[2] = {1.0f, 0.0f};
  CParamsValues target(2, targets);
  CDynamicParamsVariations variations(2, 2);
  // Returns true because a value moves. The increment is (1 - 0) / 4 = 0.25, and the second
  // parameter keeps an increment of 0.
  EXPECT_TRUE(variations.SetRamp(current, target, 4));
  variations.TrimTrailingZeroVariations();
  EXPECT_EQ(ReadVariations(variations), (Rows{{0.0f, 0.0f}, {0.25f, 0.0f}}));
  // The current list already holds the target, although no samples have been processed yet.
  EXPECT_EQ(1.0f, current.GetValue(0));

  // Nothing is left to move, so the result is false and trimming leaves just the held values.
  EXPECT_FALSE(variations.SetRamp(current, target, 4));
  variations.TrimTrailingZeroVariations();
  EXPECT_EQ(ReadVariations(variations), (Rows{{1.0f, 0.0f}}));
}

TEST(ParamsVariationsTest, AnEmptyBlockRampsNothingAndTheNextBlockRampsInstead) {
  CParamsValues current(1);
  const float one = 1.0f;
  CParamsValues target(1, &one);
  CDynamicParamsVariations variations;
  // With no samples there is nothing to divide the distance by. The entries show the target with
  // increment 0, while current stays at 0 so that the move is not lost.
  EXPECT_FALSE(variations.SetRamp(current, target, 0));
  EXPECT_EQ(0.0f, current.GetValue(0));
  EXPECT_EQ(ReadVariations(variations), (Rows{{1.0f}, {0.0f}}));
  for (int i = 0; i < variations.GetCount(); ++i) {
    for (int j = 0; j < variations.GetAt(i).GetCount(); ++j) EXPECT_FALSE(std::isnan(variations.GetAt(i).GetValue(j)));
  }

  EXPECT_TRUE(variations.SetRamp(current, target, 8));
  // The move put off by the empty block now happens: 0 to 1 in 8 samples is 0.125 each.
  EXPECT_EQ(ReadVariations(variations), (Rows{{0.0f}, {0.125f}}));
}

TEST(ParamsVariationsTest, RampIncrementIsComputedInDoublePrecision) {
  const float from = 0.1f;
  const float to = 0.7f;
  CParamsValues current(1, &from);
  CParamsValues target(1, &to);
  CDynamicParamsVariations variations;
  variations.SetRamp(current, target, 3);
  // Subtracts and divides in double and rounds once at the end. Doing it in float rounds at each
  // step and can differ in the last bit.
  EXPECT_EQ(static_cast<float>((static_cast<double>(to) - static_cast<double>(from)) / 3),
            variations.GetAt(1).GetValue(0));
}

struct PeriodCase {
  double refreshRate;
  int period;
};

class OutputPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(OutputPeriodTest, PeriodIsTheSampleRateOverTheRefreshRateTruncated) {
  COutputDataSync sync;
  sync.SetRefreshRate(GetParam().refreshRate);
  sync.SetSampleRate(44100.0);
  EXPECT_EQ(GetParam().period, sync.GetPeriod());
  EXPECT_TRUE(sync.IsTimeToUpdate());
}

// 44100 / 1000 is 44.1 and is cut to 44. A refresh rate of 0 gives period 0 instead of a division
// by zero, and 1e-9 gives a quotient far beyond the int range, which is held at INT_MAX.
INSTANTIATE_TEST_SUITE_P(Rates, OutputPeriodTest,
                         testing::Values(PeriodCase{50.0, 882}, PeriodCase{30.0, 1470}, PeriodCase{7.0, 6300},
                                         PeriodCase{1000.0, 44}, PeriodCase{0.0, 0}, PeriodCase{1e-9, INT_MAX}));

TEST(OutputDataSyncTest, FirstCheckAfterARateChangeIsDueThenEveryPeriod) {
  COutputDataSync fresh;
  EXPECT_TRUE(fresh.IsTimeToUpdate());

  COutputDataSync sync;
  sync.SetRefreshRate(50.0);
  sync.SetSampleRate(44100.0);
  // Setting the sample rate fills the counter with a whole period, 44100 / 50 = 882, which makes
  // the first check due at once.
  EXPECT_EQ(882, sync.GetCounter());
  EXPECT_TRUE(sync.IsTimeToUpdate());
  sync.Reset();
  // After Reset the count starts at 0: 512 is below 882, while 1024 after the second block has
  // passed it.
  sync.AddProcessedSamples(512);
  EXPECT_FALSE(sync.IsTimeToUpdate());
  sync.AddProcessedSamples(512);
  EXPECT_TRUE(sync.IsTimeToUpdate());

  // A new refresh rate changes the period, not the count.
  sync.SetRefreshRate(25.0);
  // The period becomes 44100 / 25 = 1764 and the count stays at 1024, so a refresh that was due no
  // longer is.
  EXPECT_EQ(1764, sync.GetPeriod());
  EXPECT_EQ(1024, sync.GetCounter());
  EXPECT_FALSE(sync.IsTimeToUpdate());
}

TEST(OutputDataSyncTest, RefreshRateZeroRefreshesAfterEveryBlockAndTheCountNeverWraps) {
  COutputDataSync sync;
  sync.SetSampleRate(48000.0);
  sync.Reset();
  // The count is 0 after Reset, and a period of 0 is already reached.
  EXPECT_TRUE(sync.IsTimeToUpdate());

  sync.SetRefreshRate(1e-9);
  sync.Reset();
  // The second call would overflow a plain int sum, which is undefined for signed values. The
  // count has to stop at INT_MAX, which equals the period here, so the refresh still comes due.
  sync.AddProcessedSamples(INT_MAX);
  sync.AddProcessedSamples(INT_MAX);
  EXPECT_EQ(INT_MAX, sync.GetCounter());
  EXPECT_TRUE(sync.IsTimeToUpdate());
}

}  // namespace
