#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "MixerCoreFixture.h"

namespace {

using namespace Nimbal::Audio::DSP;
using FiltersTest::CChannels;

constexpr int kRamp = 441;  // 10 ms at 44.1 kHz
// Linear ramps in single precision over a few hundred samples.
constexpr float kRampTolerance = 2e-5f;

class BandSwitchingTest : public FiltersTest::MixerCoreFixture {};

// Noise that reaches every band's range.
void FillNoise(CChannels& channels, unsigned seed) {
  for (int i = 0; i < channels.GetSamples(); ++i) {
    seed = seed * 1103515245u + 12345u;
    channels.At(0, i) = static_cast<float>((seed >> 9) & 0xffff) / 65536.0f - 0.5f;
  }
}

// With one band active, band 0 carries the whole input: a constant 1 comes out
// as the band gain (processed), 1 (bypassed) or 0 (silenced), with 441-sample
// linear ramps between them.
TEST_F(BandSwitchingTest, SwitchesRampOver441SamplesBetweenProcessedUnprocessedAndSilent) {
  struct CSwitches {
    bool bypass, mute, solo, otherSolo;
  };
  struct CCase {
    const char* name;
    CSwitches from;
    CSwitches to;
  };
  const CCase cases[] = {
      {"bypass", {false, false, false, false}, {true, false, false, false}},
      {"unbypass", {true, false, false, false}, {false, false, false, false}},
      {"mute", {false, false, false, false}, {false, true, false, false}},
      {"unmute", {false, true, false, false}, {false, false, false, false}},
      {"outsoloed by an inactive band", {false, false, false, false}, {false, false, false, true}},
      {"soloed itself", {false, false, false, false}, {false, false, true, false}},
      {"bypassed and soloed", {false, false, false, false}, {true, false, true, true}},
      {"muted though soloed", {false, false, true, false}, {false, true, true, false}},
      {"mute while bypassed", {true, false, false, false}, {true, true, false, false}},
  };
  const float processed = 0.1f;  // -20 dB
  // Weights of the processed signal and of the silence a state asks for.
  auto weights = [](const CSwitches& s) {
    const bool silent = s.mute || (s.otherSolo && !s.solo);
    const bool bypassed = s.bypass || silent;
    return std::make_pair(bypassed ? 0.0f : 1.0f, silent ? 1.0f : 0.0f);
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto apply = [&](const CSwitches& s) {
      values.SetValue(0, 1.0f);
      values.SetValue(Gain(0), -20.0f);
      values.SetValue(Bypass(0), s.bypass);
      values.SetValue(Mute(0), s.mute);
      values.SetValue(Solo(0), s.solo);
      values.SetValue(Solo(5), s.otherSolo);
    };
    // Settle in the starting state, then switch and watch one block of 600.
    apply(c.from);
    CChannels in(1, 600, 1.0f);
    CChannels out(1, 600);
    RunBlock(in, out);
    RunBlock(in, out);
    apply(c.to);
    RunBlock(in, out);

    const auto start = weights(c.from);
    const auto end = weights(c.to);
    for (int i = 0; i < 600; i += 20) {
      const float t = i < kRamp ? static_cast<float>(i) / kRamp : 1.0f;
      const float processing = start.first + (end.first - start.first) * t;
      const float silencing = start.second + (end.second - start.second) * t;
      const float expected = (1.0f + (processed - 1.0f) * processing) * (1.0f - silencing);
      EXPECT_NEAR(expected, out.At(0, i), kRampTolerance) << "sample " << i;
    }
    EXPECT_FALSE(core.GetBypassManager(0).IsFading());
    EXPECT_FALSE(core.GetCrossFader(0).IsFading());
  }
}

TEST_F(BandSwitchingTest, SoloFadesTheOtherBandsOutAndBypassesTheirFilters) {
  values.SetValue(Solo(2), 1.0f);
  values.SetValue(Bypass(2), 1.0f);
  CChannels in(1, 1024);
  FillNoise(in, 7);
  CChannels out(1, 1024);
  RunBlock(in, out);
  for (int b = 0; b < kBands; ++b) {
    SCOPED_TRACE(b);
    EXPECT_FALSE(core.GetBypassManager(b).IsActive());
    EXPECT_EQ(b != 2, core.GetCrossFader(b).IsSecondSelected());
  }
  // Unchanged values start no new ramp.
  RunBlock(in, out);
  core.SetParamsValues(values);
  EXPECT_FALSE(core.GetCrossFader(0).IsFading());
  EXPECT_FALSE(core.GetBypassManager(2).IsFading());
}

TEST_F(BandSwitchingTest, SoloOfABandOutsideTheActiveOnesSilencesTheOutput) {
  values.SetValue(0, 3.0f);
  values.SetValue(Solo(6), 1.0f);
  CChannels in(1, 1024, 0.25f);
  CChannels out(1, 1024);
  RunBlock(in, out);
  RunBlock(in, out);
  // Only the summing all-passes still ring out what the fade let through.
  for (int i = 0; i < 1024; i += 97) EXPECT_NEAR(0.0f, out.At(0, i), 1e-6f);
  for (int b = 0; b < 3; ++b) EXPECT_TRUE(core.GetCrossFader(b).IsSecondSelected());
  EXPECT_TRUE(core.GetBypassManager(6).IsActive());
}

TEST_F(BandSwitchingTest, BandsAboveTheActiveCountAreLeftUntouched) {
  for (int active : {1, 3}) {
    SCOPED_TRACE(active);
    values.SetValue(0, 7.0f);
    Reset();
    CChannels noise(1, 2048);
    FillNoise(noise, 12345);
    CChannels out(1, 2048);
    RunBlock(noise, out);
    std::vector<float> before;
    for (int b = 0; b < kBands; ++b) before.push_back(BandPeak(b));

    // Idle bands do not run: their meters neither rise nor fall.
    values.SetValue(0, static_cast<float>(active));
    CChannels silence(1, 2048);
    RunBlock(silence, out);
    RunBlock(silence, out);
    // Other noise: a running band reads differently from its first reading,
    // also now that Init starts every band from clean state.
    CChannels other(1, 2048);
    FillNoise(other, 54321);
    RunBlock(other, out);
    EXPECT_EQ(active, core.GetActiveBandCount());
    EXPECT_EQ(active - 1, core.GetCrossovers().GetBank(0).GetActiveCrossoverCount());
    for (int b = 0; b < kBands; ++b) {
      SCOPED_TRACE(b);
      EXPECT_GT(before[b], -60.0f);
      if (b < active) {
        EXPECT_NE(before[b], BandPeak(b));
      } else {
        EXPECT_EQ(before[b], BandPeak(b));
      }
    }
  }
}

TEST_F(BandSwitchingTest, TailReportsRingingBandsAndEndsInSilence) {
  CChannels in(1, 512);
  for (int i = 0; i < 512; ++i) in.At(0, i) = 0.8f * std::sin(2.0 * 3.14159265 * 1000.0 * i / kRate);
  CChannels out(1, 512);
  RunBlock(in, out);

  CChannels tail(1, 4096, 7.0f);
  int ringing = 0;
  while (RunTail(tail)) {
    ++ringing;
    ASSERT_LT(ringing, 200) << "the tail never ends";
  }
  // The band meters ring for about 4.3 s after their band's input fell
  // silent, which the crossovers ringing out below -200 dBFS delay by a
  // fraction of a second.
  const double meters = 189630.0 / 4096.0;
  EXPECT_GE(ringing, meters - 1.0);
  EXPECT_LE(ringing, meters + 0.5 * kRate / 4096.0);
  for (int i = 0; i < 4096; i += 101) EXPECT_EQ(0.0f, tail.At(0, i));

  // From then on: silence and false, while the band filters keep decaying.
  tail.Channel(0).assign(4096, 3.0f);
  EXPECT_FALSE(RunTail(tail));
  EXPECT_EQ(0.0f, tail.At(0, 17));
  EXPECT_FALSE(core.IsTailActive());
}

}  // namespace
