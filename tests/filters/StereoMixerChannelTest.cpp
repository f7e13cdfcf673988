/*
 * Pins down the arithmetic of the stereo channel by sending short constant blocks through it and
 * comparing them with closed formulas. With s and p as spread and pan divided by 100, a side
 * becomes (itself − s · other) / (1 + |s|), and pan then scales the side it turns away from by (1
 * − |p|) / (1 + |p|). The fixture hands a value to the channel as soon as it is set, but curves
 * change only with UpdateOutputs. Ramps go in as variations of a block: start values, steps, and
 * changes of the steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "PairMixerFixture.h"
#include "PluginsFilters/StereoMixerChannel.h"

namespace {

using namespace FiltersTest;
using PluginsFilters::CStereoMixerChannel;
using CFixture = TPairFixture<CStereoMixerChannel>;

// A few rounding steps of single precision for values up to 2.
const float kGainAccuracy = 1e-6f;

TEST(StereoMixerChannelTest, DescribesGainSpreadPanAndResetMax) {
  CStereoMixerChannel channel;
  EXPECT_EQ((std::vector<std::string>{"Gain", "Spread", "Pan", "Reset Max"}), ParamNames(channel));
  EXPECT_EQ((std::vector<std::string>{"Peak(L)", "Peak Hold(L)", "Max Peak(L)", "Peak(R)", "Peak Hold(R)",
                                      "Max Peak(R)"}),
            OutputNames(channel));
  EXPECT_EQ(-100.0f, channel.GetParamsInfo().GetAt(1).GetMin());
  EXPECT_EQ(3, channel.GetParamsInfo().GetAt(3).GetType());
}

TEST(StereoMixerChannelTest, SpreadAndPanFollowTheirLaws) {
  struct CCase {
    float gain, spread, pan, l, r;  // outputs for L = 0.5, R = 0.25
  };
  // 6 dB as a factor, 10^(6/20), about 1.995.
  const float g6 = std::pow(10.0f, 0.3f);
  // The last row traced: a spread of 50 takes half of the other side away and divides by 1.5, so
  // left is (0.5 − 0.125) / 1.5 = 0.25 and right (0.25 − 0.25) / 1.5 = 0.
  const CCase cases[] = {
      {0, 0, 0, 0.5f, 0.25f},
      {0, 100, 0, (0.5f - 0.25f) / 2, (0.25f - 0.5f) / 2},  // the difference
      {0, -100, 0, 0.375f, 0.375f},                         // the mono sum
      {0, 0, 100, 0.0f, 0.25f},
      {0, 0, -100, 0.5f, 0.0f},
      {0, 0, 50, 0.5f / 3, 0.25f},
      {6, 0, 0, 0.5f * g6, 0.25f * g6},
      {6, 0, 100, 0.0f, 0.25f * g6},
      {0, 50, 0, (0.5f - 0.125f) / 1.5f, (0.25f - 0.25f) / 1.5f},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gain << " " << c.spread << " " << c.pan);
    CFixture f;
    f.Set("Gain", c.gain);
    f.Set("Spread", c.spread);
    f.Set("Pan", c.pan);
    const auto out = f.Frame(0.5f, 0.25f);
    EXPECT_NEAR(c.l, out.first, kGainAccuracy);
    EXPECT_NEAR(c.r, out.second, kGainAccuracy);
  }
}

TEST(StereoMixerChannelTest, MixGainDividesByBothWidths) {
  CFixture f;
  f.Set("Gain", 6.0f);
  f.Set("Spread", -40.0f);
  f.Set("Pan", 25.0f);
  // The widths count without their signs: -40 gives 1.4 and 25 gives 1.25, so the factor is 1.995
  // / 1.75, about 1.14.
  EXPECT_NEAR(std::pow(10.0f, 0.3f) / (1.4f * 1.25f), f.channel.GetMixGain(), kGainAccuracy);
  f.Set("Spread", 0.0f);
  f.Set("Pan", 0.0f);
  EXPECT_NEAR(std::pow(10.0f, 0.3f), f.channel.GetMixGain(), kGainAccuracy);
}

TEST(StereoMixerChannelTest, ARampStepsGainByAFactorAndSpreadAndPanByAStepFromTheFirstSample) {
  CFixture f;
  std::vector<float> start = ReadValues(f.values);
  std::vector<float> step(start.size(), 0.0f);
  step[CStereoMixerChannel::kGain] = -0.5f;
  step[CStereoMixerChannel::kPan] = 10.0f;
  const CDynamicParamsVariations ramp = MakeVariations({start, step});
  CChannels out = f.Block(CChannels(2, 10, 1.0f), &ramp);
  for (int i = 0; i < 10; ++i) {
    // Sample 0 still has the start values. At sample 5 the gain is -2.5 dB, a factor of 0.75, and
    // the pan 0.5, so left is 0.75 · 0.5 / 1.5 = 0.25 and right 0.75.
    const float gain = std::pow(10.0f, -0.025f * i);
    const float pan = 0.1f * i;
    EXPECT_NEAR(gain * (1.0f - pan) / (1.0f + pan), out.At(0, i), 1e-5f) << i;
    EXPECT_NEAR(gain, out.At(1, i), 1e-5f) << i;
  }
  // A third set moves the step itself, from the top down: the spread's step
  // grows by 0.1 before each of its steps.
  CFixture g;
  std::vector<float> spreadStep(start.size(), 0.0f);
  spreadStep[CStereoMixerChannel::kSpread] = 10.0f;
  std::vector<float> spreadBend(start.size(), 0.0f);
  spreadBend[CStereoMixerChannel::kSpread] = 10.0f;
  const CDynamicParamsVariations curve = MakeVariations({start, spreadStep, spreadBend});
  // Silent input will do, because only the spread reached after the block is read. Growing the
  // step after its use instead of before would give 0.1 + 0.2 + 0.3 = 0.6.
  g.Block(CChannels(2, 3, 0.0f), &curve);
  // After 3 samples: 0.2 + 0.3 + 0.4.
  EXPECT_NEAR(0.9f, g.channel.GetSpread(), kGainAccuracy);
}

TEST(StereoMixerChannelTest, CurvesFollowGainAndPanButNotSpread) {
  CFixture f;
  f.Set("Pan", 100.0f);
  f.Set("Spread", 60.0f);
  f.channel.UpdateOutputs();
  // Curve 0 is the gain alone, curve 1 the left side and curve 2 the right side after the pan.
  EXPECT_EQ(1.0f, f.Curve(0));
  EXPECT_EQ(0.0f, f.Curve(1));
  EXPECT_EQ(1.0f, f.Curve(2));
  f.Set("Pan", -50.0f);
  f.Set("Gain", 6.0f);
  f.channel.UpdateOutputs();
  const float g = std::pow(10.0f, 0.3f);
  EXPECT_NEAR(g, f.Curve(0), kGainAccuracy);
  EXPECT_NEAR(g, f.Curve(1), kGainAccuracy);
  // (1 − 0.5) / (1 + 0.5) = 1/3 of the gain is left on the side that the pan turns away from.
  EXPECT_NEAR(g / 3.0f, f.Curve(2), kGainAccuracy);
}

}  // namespace
