/*
 * Compares the response curves of the mixer core with levels rebuilt from its crossover magnitudes
 * and band gains. A test edits the shared `values`, hands them over directly or with a block,
 * refreshes the outputs and then evaluates the curves or takes their dirty flags. The refresh
 * carries a change into the published curves, so it comes before the checks. Flags stay set until
 * they are cleared, which makes the flag tests depend on the order of their steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "MixerCoreFixture.h"
#include "Nimbal/Audio/DSP/BandResponses.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "PluginsFilters/MixerResponseCurves.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Nimbal::Audio::DSP;
using PluginsFilters::CMixerResponseCurves;

// Spread over the 20 to 22000 Hz axis, from the lowest band to the highest, so that different
// bands dominate at different probes.
const float kProbes[] = {30.0f, 200.0f, 1000.0f, 3000.0f, 5000.0f, 10000.0f, 19000.0f};
// dB of products of single-precision magnitudes.
constexpr float kdBTolerance = 1e-3f;

// The curves' decibels: limited to -200 … +200 dB.
float dB(double x) { return x > 0.0 ? static_cast<float>(std::max(-200.0, std::min(200.0, 20.0 * std::log10(x)))) : -200.0f; }

// The mono core's curves: total of channel 0, then one per band.
class MixerResponseCurvesTest : public FiltersTest::MixerCoreFixture {
protected:
  // The base class has already run Init and handed over the defaults; this first refresh publishes
  // curves for them.
  MixerResponseCurvesTest() { core.UpdateOutputs(); }

  // New values take effect (switches, crossovers, band gains) and the outputs are refreshed.
  void Apply() {
    core.SetParamsValues(values);
    core.UpdateOutputs();
  }

  // In decibels. Index 0 is the total, so band b is found at 1 + b.
  float Curve(int c, float f) const { return core.GetCurveOutputs().GetValue(c).Evaluate(f); }
  // Linear magnitude from the crossovers alone, without the band's gain or switches; the tests
  // multiply the gain in themselves.
  double Band(int b, float f) const { return core.GetBandResponses().GetBandResponse(b)->Evaluate(f); }

  // Reads and clears the flags in one go, so each call reports what was marked since the call
  // before. A test that skips a call sees older marks mixed with new ones.
  std::vector<bool> TakeFlags() {
    std::vector<bool> flags;
    auto& dirty = core.GetCurveOutputsDirty();
    for (int c = 0; c < dirty.GetCount(); ++c) {
      flags.push_back(dirty.GetAt(c).IsDirty());
      dirty.GetAt(c).ResetDirty();
    }
    return flags;
  }
};

TEST_F(MixerResponseCurvesTest, PublishesTheTotalThenOneCurvePerBandInDecibels) {
  ASSERT_EQ(8, core.GetCurveOutputs().GetCount());
  ASSERT_EQ(8, core.GetCurveOutputsInfo().GetCount());
  ASSERT_EQ(8, core.GetCurveOutputsDirty().GetCount());
  values.SetValue(Gain(2), -6.0f);
  Apply();
  for (float f : kProbes) {
    double sum = 0.0;
    for (int b = 0; b < kBands; ++b) {
      // -6 dB is 10^(-6/20) = 10^(-0.3), about 0.501; the other bands stay at 0 dB.
      const double gain = b == 2 ? std::pow(10.0, -0.3) : 1.0;
      EXPECT_NEAR(dB(gain * Band(b, f)), Curve(1 + b, f), kdBTolerance) << "band " << b << " at " << f;
      // The total adds linear magnitudes and goes to decibels only at the end. Adding the bands'
      // dB values would give a product instead.
      sum += gain * Band(b, f);
    }
    EXPECT_NEAR(dB(sum), Curve(0, f), kdBTolerance) << f;
  }
}

TEST_F(MixerResponseCurvesTest, SilentBandsReadMinus200dBAndBypassedBandsDrawTheirCrossoversOnly) {
  struct CCase {
    const char* name;
    int param;
    float value;
    int band;
    bool silent;
  };
  // Parameter 0 is the band count: with 3 bands, band 5 falls out. In the solo case band 4 is
  // soloed and band 1 is the one that goes silent.
  const CCase cases[] = {
      {"muted", Mute(1), 1.0f, 1, true},
      {"outsoloed", Solo(4), 1.0f, 1, true},
      {"above the band count", 0, 3.0f, 5, true},
      {"bypassed", Bypass(1), 1.0f, 1, false},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    const float saved = values.GetValue(c.param);
    // Both bands under test get a gain other than 0 dB. Otherwise a bypassed band would look the
    // same whether its gain was ignored or applied.
    values.SetValue(Gain(1), -12.0f);
    values.SetValue(Gain(5), -12.0f);
    values.SetValue(c.param, c.value);
    Apply();
    for (float f : kProbes) {
      if (c.silent) {
        EXPECT_EQ(-200.0f, Curve(1 + c.band, f)) << f;
      } else {
        // No factor for the -12 dB here: a bypassed band leaves its gain out of the curve.
        EXPECT_NEAR(dB(Band(c.band, f)), Curve(1 + c.band, f), kdBTolerance) << f;
      }
    }
    values.SetValue(c.param, saved);
    Apply();
    // With the switch back, the gain counts again: 10^(-12/20) = 0.25118864. This also keeps one
    // case from leaking into the next.
    EXPECT_NEAR(dB(0.25118864 * Band(c.band, 1000.0f)), Curve(1 + c.band, 1000.0f), kdBTolerance);
  }
}

TEST_F(MixerResponseCurvesTest, ThreeBandsShowTheirOwnCrossoversAndTheRestSilence) {
  values.SetValue(0, 3.0f);
  Apply();
  for (float f : kProbes) {
    for (int b = 3; b < kBands; ++b) EXPECT_EQ(-200.0f, Curve(1 + b, f));
    // The total holds the three active bands only; the others add nothing to it.
    EXPECT_NEAR(dB(Band(0, f) + Band(1, f) + Band(2, f)), Curve(0, f), kdBTolerance);
  }
}

TEST_F(MixerResponseCurvesTest, DirtyFlagsFollowSwitchesAndBandCurves) {
  // Connecting and the first refresh mark every curve.
  EXPECT_EQ(std::vector<bool>(8, true), TakeFlags());
  // Nothing changed: nothing marked.
  core.UpdateOutputs();
  EXPECT_EQ(std::vector<bool>(8, false), TakeFlags());

  // A band curve that changes by itself marks that band and the total it is in.
  CParamsValues own(2);
  // Goes straight to the band's channel, past the core's values, so no switch or crossover changes
  // with it.
  own.SetValue(0, -3.0f);
  core.GetBand(4).SetParamsValues(own);
  core.UpdateOutputs();
  // Band 4 sits at index 5; index 0 is the total.
  EXPECT_EQ((std::vector<bool>{true, false, false, false, false, true, false, false}), TakeFlags());
  // The refresh has consumed the band's own flag; left set, it would mark the curves again at the
  // next refresh.
  EXPECT_FALSE(core.GetBand(4).GetCurveOutputsDirty().GetAt(0).IsDirty());

  // Switching marks everything.
  values.SetValue(Mute(6), 1.0f);
  Apply();
  EXPECT_EQ(std::vector<bool>(8, true), TakeFlags());
}

// Blocks carry the values every time: the curves are marked only when the
// crossovers or the switching changed, or when a frequency moved in a block.
TEST_F(MixerResponseCurvesTest, BlocksMarkTheCurvesOnlyWhenCrossoversOrSwitchesChange) {
  FiltersTest::CChannels in(1, 64, 0.25f);
  FiltersTest::CChannels out(1, 64);
  // Drops the marks left from the set-up, so the first step starts clean.
  TakeFlags();
  struct CStep {
    const char* name;
    int param;  // -1: values unchanged
    float value;
    bool marked;
  };
  // The steps build on each other, since `values` keeps earlier changes: the second solo step
  // writes the value already there and must mark nothing.
  const CStep steps[] = {
      {"same values", -1, 0.0f, false},       {"same values again", -1, 0.0f, false},
      {"a slope", Slope(3), 9.0f, true},      {"then held", -1, 0.0f, false},
      {"a frequency", Freq(0), 95.0f, true},  {"the band count", 0, 5.0f, true},
      {"a solo", Solo(2), 1.0f, true},        {"the same solo", Solo(2), 1.0f, false},
      {"a band gain", Gain(2), -6.0f, false},
  };
  for (const CStep& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.param >= 0) values.SetValue(step.param, step.value);
    RunBlock(in, out);
    core.UpdateOutputs();
    const std::vector<bool> flags = TakeFlags();
    if (step.param == Gain(2)) {
      // The band's own curve changed: its band curve and the total only.
      EXPECT_EQ((std::vector<bool>{true, false, false, true, false, false, false, false}), flags);
    } else {
      EXPECT_EQ(std::vector<bool>(8, step.marked), flags);
    }
  }

  // A frequency moving within a block leaves new coefficients behind: marked,
  // and the next block, designed at its own start value again, too.
  std::vector<float> first(values.GetCount(), 0.0f);
  // Variation 1 carries the change: only the frequency of crossover 1 moves, all other entries
  // stay at 0.
  first[Freq(1)] = 2.0f;
  const CDynamicParamsVariations moving = FiltersTest::MakeVariations({FiltersTest::ReadValues(values), first});
  FiltersTest::ProcessBlock(core, in, out, &moving);
  core.UpdateOutputs();
  EXPECT_EQ(std::vector<bool>(8, true), TakeFlags());
  RunBlock(in, out);
  core.UpdateOutputs();
  EXPECT_EQ(std::vector<bool>(8, true), TakeFlags());
  // The block before already started from these values and did not move, so nothing is designed
  // anew.
  RunBlock(in, out);
  core.UpdateOutputs();
  EXPECT_EQ(std::vector<bool>(8, false), TakeFlags());
}

TEST_F(MixerResponseCurvesTest, ClonedCurvesStayAsTheyWereWhenTheMixerChanges) {
  std::unique_ptr<Nimbal::Math::IFunction> total(core.GetCurveOutputs().GetValue(0).Clone());
  // Index 3 is band 2, the band whose gain is changed below, so a clone that still looked at the
  // mixer would give itself away.
  std::unique_ptr<Nimbal::Math::IFunction> band(core.GetCurveOutputs().GetValue(3).Clone());
  const float totalBefore = total->Evaluate(2500.0f);
  const float bandBefore = band->Evaluate(2500.0f);
  values.SetValue(Gain(2), -20.0f);
  values.SetValue(Freq(2), 3000.0f);
  Apply();
  EXPECT_EQ(totalBefore, total->Evaluate(2500.0f));
  EXPECT_EQ(bandBefore, band->Evaluate(2500.0f));
  // Makes sure the live curve did move; without it the two checks above could pass with nothing
  // changed.
  EXPECT_NE(bandBefore, Curve(3, 2500.0f));
}

TEST_F(MixerResponseCurvesTest, DescribesFrequencyAndGainAxes) {
  const auto& infos = core.GetCurveOutputsInfo();
  ASSERT_EQ(8, infos.GetCount());
  for (int c = 0; c < 8; ++c) {
    const auto& info = infos.GetAt(c);
    EXPECT_EQ(nullptr, info.GetName());
    EXPECT_STREQ("Frequency", info.GetXInfo().GetName());
    EXPECT_STREQ("Hz", info.GetXInfo().GetUnit());
    EXPECT_EQ(20.0f, info.GetXInfo().GetMin());
    EXPECT_EQ(20.0f, info.GetXInfo().GetDefault());
    EXPECT_EQ(22000.0f, info.GetXInfo().GetMax());
    EXPECT_STREQ("Gain", info.GetYInfo().GetName());
    EXPECT_STREQ("dB", info.GetYInfo().GetUnit());
    EXPECT_EQ(-60.0f, info.GetYInfo().GetMin());
    EXPECT_EQ(60.0f, info.GetYInfo().GetMax());
    // The total rests at 0 dB, a band curve at the bottom of the axis.
    EXPECT_EQ(c == 0 ? 0.0f : -60.0f, info.GetYInfo().GetDefault());
  }
}

TEST(MixerCoreCurvesTest, EmptyChannelListsPublishNoCurveButStillRefreshTheBands) {
  FiltersTest::CMonoMixerCore::CSettings settings = PluginsFilters::CTarnixMixer::GetCoreSettings();
  // Both lists are emptied before the core is built from the settings.
  settings.bandCurveChannels.clear();
  settings.totalCurveChannels.clear();
  FiltersTest::CMonoMixerCore core(settings);
  bool ok = true;
  core.Init(44100.0, ok);
  FiltersTest::CChannels in(1, 4096, 0.5f);
  FiltersTest::CChannels out(1, 4096);
  FiltersTest::ProcessBlock(core, in, out);
  core.UpdateOutputs();
  EXPECT_EQ(0, core.GetCurveOutputs().GetCount());
  EXPECT_EQ(0, core.GetCurveOutputsInfo().GetCount());
  EXPECT_EQ(0, core.GetCurveOutputsDirty().GetCount());
  // A reading above the floor shows that the refresh reached the bands' meters although there is
  // no curve to publish.
  EXPECT_GT(core.GetOutputParamsValues().GetValue(0), -60.0f);
  EXPECT_NE(nullptr, core.GetBandResponses().GetBandResponse(0));
}

TEST_F(MixerResponseCurvesTest, RefreshingAllocatesNothing) {
  values.SetValue(Solo(3), 1.0f);
  values.SetValue(0, 5.0f);
  NimbalTest::CAllocationScope scope;
  // Solo and band count have both changed, so the first refresh has to rebuild the curves, while
  // the second finds nothing new. Neither path may allocate.
  core.SetParamsValues(values);
  core.UpdateOutputs();
  core.UpdateOutputs();
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
