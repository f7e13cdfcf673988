/*
 * Checks gain, pan and mute by comparing what the channel plays with gains worked out by hand.
 * Apart from the description test, each test builds a fixture, sets parameters by name and runs
 * single frames or a block through it. A block can carry variations: a row of start values, then a
 * row of steps per sample. An input reaches an output at its decibel gain times a pan factor, or
 * not at all when its mute is 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "PairMixerFixture.h"
#include "PluginsFilters/DualMixerChannel.h"

namespace {

using namespace FiltersTest;
using PluginsFilters::CDualMixerChannel;
using CFixture = TPairFixture<CDualMixerChannel>;

const float kGainAccuracy = 1e-6f;

TEST(DualMixerChannelTest, DescribesSevenParametersWithPansApartByDefault) {
  CDualMixerChannel channel;
  EXPECT_EQ((std::vector<std::string>{"Gain Ch1", "Gain Ch2", "Pan Ch1", "Pan Ch2", "Mute Ch1", "Mute Ch2",
                                      "Reset Max"}),
            ParamNames(channel));
  EXPECT_EQ((std::vector<float>{0.0f, 0.0f, -100.0f, 100.0f, 0.0f, 0.0f, 0.0f}), ReadValues(DefaultValues(channel)));
  EXPECT_EQ(3, channel.GetParamsInfo().GetAt(6).GetType());
  EXPECT_EQ("On", ValueText(channel.GetParamsInfo().GetAt(4), 1.0f));
  EXPECT_EQ((std::vector<std::string>{"Peak Ch1", "Peak Hold Ch1", "Max Peak Ch1", "Peak Ch2", "Peak Hold Ch2",
                                      "Max Peak Ch2"}),
            OutputNames(channel));
  EXPECT_STREQ("Dual Mixer Channel", channel.GetProductInfo().GetName());
}

TEST(DualMixerChannelTest, PanKeepsTheNearSideAtUnityAndLowersTheFarSide) {
  struct CCase {
    float pan, toOut1, toOut2;
  };
  // With p as pan / 100, the side panned towards stays at 1 and the other gets (1 - |p|) / (1 +
  // |p|): at 50 that is 0.5 / 1.5 = 1/3.
  const CCase cases[] = {{-100.0f, 1.0f, 0.0f},
                         {-50.0f, 1.0f, 1.0f / 3.0f},
                         {0.0f, 1.0f, 1.0f},
                         {50.0f, 1.0f / 3.0f, 1.0f},
                         {100.0f, 0.0f, 1.0f},
                         {25.0f, 0.75f / 1.25f, 1.0f}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.pan);
    CFixture one;  // channel 1 alone
    one.Set("Mute Ch2", 1.0f);
    one.Set("Pan Ch1", c.pan);
    // The muted channel is fed 5 so that a leak from it would stand out, while the input of 1
    // makes each output equal the gain.
    const auto a = one.Frame(1.0f, 5.0f);
    EXPECT_NEAR(c.toOut1, a.first, kGainAccuracy);
    EXPECT_NEAR(c.toOut2, a.second, kGainAccuracy);
    CFixture two;  // channel 2 alone, and its gain multiplies both sides
    two.Set("Mute Ch1", 1.0f);
    two.Set("Pan Ch2", c.pan);
    two.Set("Gain Ch2", 6.0f);
    // 6 dB is a factor of 10^(6/20) = 10^0.3, about 1.995, hence the doubled tolerance below.
    const float gain = std::pow(10.0f, 0.3f);
    const auto b = two.Frame(5.0f, 1.0f);
    EXPECT_NEAR(c.toOut1 * gain, b.first, kGainAccuracy * 2);
    EXPECT_NEAR(c.toOut2 * gain, b.second, kGainAccuracy * 2);
  }
}

TEST(DualMixerChannelTest, CentredPansSumAndCrossedPansSwap) {
  CFixture f;
  f.Set("Pan Ch1", 0.0f);
  f.Set("Pan Ch2", 0.0f);
  EXPECT_EQ(std::make_pair(0.75f, 0.75f), f.Frame(0.5f, 0.25f));
  f.Set("Pan Ch1", 100.0f);
  f.Set("Pan Ch2", -100.0f);
  EXPECT_EQ(std::make_pair(0.25f, 0.5f), f.Frame(0.5f, 0.25f));
}

TEST(DualMixerChannelTest, AMuteSwitchedWithinABlockFadesItsChannelLinearlyOverThatBlock) {
  CFixture f;
  const int n = 8;
  std::vector<float> start = ReadValues(f.values);
  std::vector<float> step(start.size(), 0.0f);
  // The mute rises by 1/8 per sample and everything else holds, so channel 1 plays 1 - i/8, from 1
  // down to 0.125; the full mute of 1 falls just past the block.
  step[CDualMixerChannel::kMute1] = 1.0f / n;
  const CDynamicParamsVariations fade = MakeVariations({start, step});
  CChannels out = f.Block(CChannels(2, n, 1.0f), &fade);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(1.0f - static_cast<float>(i) / n, out.At(0, i), kGainAccuracy) << i;
    EXPECT_EQ(1.0f, out.At(1, i)) << i;  // channel 2 unaffected
  }
  // The block's end value arrives as the next start: muted.
  f.Set("Mute Ch1", 1.0f);
  EXPECT_EQ(std::make_pair(0.0f, 0.5f), f.Frame(3.0f, 0.5f));
}

TEST(DualMixerChannelTest, GainAndPanRampLinearlyInDecibelsAndPercent) {
  CFixture f;
  std::vector<float> start = ReadValues(f.values);
  std::vector<float> step(start.size(), 0.0f);
  step[CDualMixerChannel::kGain2] = -1.0f;  // dB per sample
  step[CDualMixerChannel::kPan1] = 10.0f;   // % per sample
  const CDynamicParamsVariations ramp = MakeVariations({start, step});
  // Eleven samples take the pan from -100 to 0 and no further; past the centre, output 1 would
  // become the far side and drop below 1.
  CChannels out = f.Block(CChannels(2, 11, 1.0f), &ramp);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const float pan = -1.0f + 0.1f * i;
    const float far = (1.0f - std::fabs(pan)) / (1.0f + std::fabs(pan));
    EXPECT_NEAR(1.0f, out.At(0, i), 1e-5f);  // channel 1's near side
    // Channel 2, at pan 100, reaches only this output, and channel 1's far side adds to it. At i =
    // 5 that is 0.562 + 1/3, about 0.896.
    EXPECT_NEAR(std::pow(10.0f, -0.05f * i) + far, out.At(1, i), 1e-5f);
  }
}

TEST(DualMixerChannelTest, CurvesShowWhatPlaysEachTermMutedByItsOwnChannel) {
  struct CCase {
    float gain1, gain2, pan1, pan2, mute1, mute2;
  };
  // In the last case both pans are 30, so output 1 gets (0.501 + 1.995) * 0.7 / 1.3, about 1.344,
  // and output 2 the full 2.496.
  const CCase cases[] = {{0, 0, -100, 100, 0, 0}, {6, -6, -100, 100, 0, 0}, {0, 0, 0, 0, 1, 0},
                         {0, 0, 0, 0, 0, 1},      {3, 0, 50, -20, 1, 0},    {-6, 6, 30, 30, 0, 0}};
  for (const CCase& c : cases) {
    CFixture f;
    f.Set("Gain Ch1", c.gain1);
    f.Set("Gain Ch2", c.gain2);
    f.Set("Pan Ch1", c.pan1);
    f.Set("Pan Ch2", c.pan2);
    f.Set("Mute Ch1", c.mute1);
    f.Set("Mute Ch2", c.mute2);
    f.channel.UpdateOutputs();
    // Both inputs at 1: each output is the sum of the gains that reach it.
    const auto played = f.Frame(1.0f, 1.0f);
    EXPECT_NEAR(played.first, f.Curve(1), 1e-5f) << c.pan1 << " " << c.mute1;
    EXPECT_NEAR(played.second, f.Curve(2), 1e-5f) << c.pan1 << " " << c.mute1;
  }
  CFixture f;
  f.Set("Gain Ch1", 6.0f);
  f.Set("Gain Ch2", -6.0f);
  f.channel.UpdateOutputs();
  EXPECT_NEAR(1.0f, f.Curve(0), kGainAccuracy);  // the geometric mean
  EXPECT_NEAR(std::pow(10.0f, 0.3f), f.Curve(1), kGainAccuracy);
  f.Set("Mute Ch2", 1.0f);
  f.channel.UpdateOutputs();
  // One muted channel brings the mean to exactly 0, whatever the other's gain.
  EXPECT_EQ(0.0f, f.Curve(0));
  EXPECT_TRUE(f.channel.GetCurveOutputsDirty().GetAt(0).IsDirty());
}

}  // namespace
