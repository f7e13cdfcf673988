/*
 * Pins down how the mixer channel applies gain, follows ramps, meters levels, publishes its gain
 * curve and runs its tail. Most tests take an initialised channel from the fixture, feed it blocks
 * of constant samples and read the published meter values. Those readings change on a refresh or
 * an Init, so gain, followers and curve are queried directly where the state in between matters.
 * Expected values come from the sample rate and from dB arithmetic. They are compared exactly
 * where no rounding builds up, and with a tolerance where a decay or a ramp is a running product.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FiltersTestHelpers.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "PluginsFilters/MixerChannel.h"
#include "support/AllocationCounter.h"

namespace {

using namespace FiltersTest;
using Nimbal::DataModel::Objects::IConstCurveInfo;
using Nimbal::DataModel::Objects::IConstParamInfo;
using PluginsFilters::CMixerChannel;

// Meter readings go through a 2048-point table of 20·log10(x): between its
// points the dB value is interpolated in linear amplitude.
const float kTableAccuracy = 0.01f;
// Exponential decays computed in single precision over tens of thousands of
// samples drift from the exact curve by a fraction of a percent.
const float kDecayAccuracy = 0.05f;

// Positions of the meters in the channel's output list, in the order the descriptor test expects.
// If the channel reordered its outputs, the readings below would be compared with the wrong meter.
enum { kPeak = 0, kPeakHold = 1, kMaxPeak = 2 };

// A channel that has been through Init and is ready for blocks. Tests make a new one for each
// independent case, because envelopes, maximum and the last Reset Max value carry over from block
// to block.
struct CChannelFixture {
  explicit CChannelFixture(double rate = 44100.0) {
    bool ok = true;
    channel.Init(rate, ok);
    // EXPECT records a failed Init but lets the test run on, so later failures may only be
    // consequences of this one.
    EXPECT_TRUE(ok);
  }
  // Feeds `count` samples of a constant in blocks of 512 and refreshes the outputs.
  void Feed(float value, int count) {
    while (count > 0) {
      // The last block takes what is left: 1000 samples run as 512 and 488.
      const int n = count < 512 ? count : 512;
      CChannels in(1, n, value);
      CChannels out(1, n);
      ProcessBlock(channel, in, out);
      count -= n;
    }
    // One refresh after the last block: the readings show the state at the end of the feed, not
    // that of the blocks in between.
    channel.UpdateOutputs();
  }
  // Returns what the last Init or refresh published, which can lag behind the followers.
  float Output(int index) const { return channel.GetOutputParamsValues().GetValue(index); }

  CMixerChannel channel;
};

void ExpectParam(const IConstParamInfo& info, const char* name, int type, const char* unit, float min, float max,
                 float defaultValue) {
  // The helper runs for many parameters, so the trace puts the parameter's name into a failure
  // message.
  SCOPED_TRACE(name);
  EXPECT_STREQ(name, info.GetName());
  EXPECT_EQ(type, info.GetType());
  EXPECT_STREQ(unit, info.GetUnit());
  // Exact comparison is fine for the limits and defaults passed here: they are whole numbers that
  // a float holds without rounding.
  EXPECT_EQ(min, info.GetMin());
  EXPECT_EQ(max, info.GetMax());
  EXPECT_EQ(defaultValue, info.GetDefault());
}

TEST(MixerChannelTest, DescribesItsParametersOutputsCurveAndChannels) {
  CMixerChannel channel;
  const auto& params = channel.GetParamsInfo();
  ASSERT_EQ(2, params.GetCount());
  ExpectParam(params.GetAt(0), "Gain", 2, "dB", -60.0f, 60.0f, 0.0f);
  ExpectParam(params.GetAt(1), "Reset Max", 3, "", 0.0f, 1.0f, 0.0f);
  // The gain text carries a plus sign and one decimal, the switch neither: 3.0 reads "+3.0", 1.0
  // reads "1".
  EXPECT_EQ("+3.0", ValueText(params.GetAt(0), 3.0f));
  EXPECT_EQ("-12.5", ValueText(params.GetAt(0), -12.5f));
  EXPECT_EQ("1", ValueText(params.GetAt(1), 1.0f));

  const auto& outputs = channel.GetOutputParamsInfo();
  ASSERT_EQ(3, outputs.GetCount());
  ExpectParam(outputs.GetAt(0), "Peak", 2, "dB", -60.0f, 0.0f, 0.0f);
  ExpectParam(outputs.GetAt(1), "Peak Hold", 2, "dB", -60.0f, 0.0f, 0.0f);
  // Max Peak goes up to 10 dB while the other two stop at 0 dB, so it alone can show how far a
  // signal went over full scale.
  ExpectParam(outputs.GetAt(2), "Max Peak", 2, "dB", -60.0f, 10.0f, 0.0f);
  EXPECT_EQ("-6.0", ValueText(outputs.GetAt(2), -6.02f));

  ASSERT_EQ(1, channel.GetCurveOutputsInfo().GetCount());
  const IConstCurveInfo& curve = channel.GetCurveOutputsInfo().GetAt(0);
  EXPECT_STREQ("Frequency Response (Gain)", curve.GetName());
  ExpectParam(curve.GetXInfo(), "Frequency", 2, "Hz", 20.0f, 22000.0f, 20.0f);
  EXPECT_STREQ("Gain", curve.GetYInfo().GetName());
  EXPECT_STREQ("dB", curve.GetYInfo().GetUnit());
  // The unit says dB, but these limits are linear factors: 0.001 is -60 dB, 1 is 0 dB and 1000 is
  // +60 dB, the same span as the Gain parameter.
  EXPECT_FLOAT_EQ(0.001f, curve.GetYInfo().GetMin());
  EXPECT_FLOAT_EQ(1000.0f, curve.GetYInfo().GetMax());
  EXPECT_FLOAT_EQ(1.0f, curve.GetYInfo().GetDefault());
  // One curve value and one dirty flag stand beside the single description, so index 0 means the
  // same curve in all three lists.
  EXPECT_EQ(1, channel.GetCurveOutputs().GetCount());
  EXPECT_EQ(1, channel.GetCurveOutputsDirty().GetCount());

  EXPECT_STREQ("Mixer Channel", channel.GetProductInfo().GetName());
  EXPECT_STREQ("1", channel.GetProductInfo().GetVersion());
  EXPECT_EQ(1, channel.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(1, channel.GetProcessInfo().GetOutputs().GetCount());
  EXPECT_STREQ("In", channel.GetProcessInfo().GetInputs().GetAt(0).GetName());
  EXPECT_STREQ("Out", channel.GetProcessInfo().GetOutputs().GetAt(0).GetName());
  EXPECT_EQ(0, channel.GetLatency());
}

TEST(MixerChannelTest, InitSetsMeterTimingsAndTailFromTheSampleRate) {
  struct Case {
    double rate;
    int hold;
    int tail;
  };
  // The hold lasts 1.5 s and the tail 4.3 s: 44100 · 1.5 = 66150 and 44100 · 4.3 = 189630 samples.
  // A rate of 0 gives lengths of 0, and Init must still report success, which the fixture checks.
  for (const Case& c : {Case{44100.0, 66150, 189630}, Case{48000.0, 72000, 206400}, Case{0.0, 0, 0}}) {
    CChannelFixture f(c.rate);
    EXPECT_EQ(c.hold, f.channel.GetHoldFollower().GetHoldSamples()) << c.rate;
    EXPECT_EQ(0, f.channel.GetPeakFollower().GetHoldSamples()) << c.rate;
    EXPECT_EQ(c.tail, f.channel.GetTailSize()) << c.rate;
    // With an attack of 0 an envelope jumps to a louder sample at once. The tests below rely on
    // this when they set a level with a single sample.
    EXPECT_EQ(0.0f, f.channel.GetPeakFollower().GetAttackCoefficient());
    EXPECT_EQ(0.0f, f.channel.GetHoldFollower().GetAttackCoefficient());
  }
  CChannelFixture f;
  // The release coefficient is the factor per sample that loses 20 dB over the release time:
  // 10^(-1/35280) = 0.99993473 for 0.8 s and 10^(-1/26460) = 0.99991298 for 0.6 s.
  EXPECT_FLOAT_EQ(0.99993473f, f.channel.GetHoldFollower().GetReleaseCoefficient());
  EXPECT_FLOAT_EQ(0.99991298f, f.channel.GetPeakFollower().GetReleaseCoefficient());
  EXPECT_EQ(35280, f.channel.GetHoldFollower().GetReleaseSamples());
  EXPECT_EQ(26460, f.channel.GetPeakFollower().GetReleaseSamples());
}

TEST(MixerChannelTest, InitPublishesUnityCurveAndFloorMeters) {
  CMixerChannel channel;
  // Until Init the curve reads 0 at this frequency, not unity.
  EXPECT_EQ(0.0f, channel.GetCurveOutputs().GetValue(0).Evaluate(1000.0f));
  bool ok = true;
  channel.Init(44100.0, ok);
  EXPECT_EQ(1.0f, channel.GetGain());
  EXPECT_EQ(1.0f, channel.GetCurveOutputs().GetValue(0).Evaluate(1000.0f));
  EXPECT_TRUE(channel.GetCurveOutputsDirty().GetAt(0).IsDirty());
  // Init publishes the floor by itself; no refresh is called before this check.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(-60.0f, channel.GetOutputParamsValues().GetValue(i)) << i;
}

TEST(MixerChannelTest, ConstantHalfAmplitudeReadsMinusSixDbOnAllMetersAndPassesUnchanged) {
  CChannelFixture f;
  CChannels in(1, 1000, 0.5f);
  CChannels out(1, 1000);
  ProcessBlock(f.channel, in, out);
  f.channel.UpdateOutputs();
  // At 0 dB the factor is exactly 1, so the output must equal the input without any tolerance.
  EXPECT_EQ(in.Channel(0), out.Channel(0));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(-6.0206f, f.Output(i), kTableAccuracy) << i;
}

TEST(MixerChannelTest, MetersFallAfterTheInputStops) {
  CChannelFixture f;
  // One peak: the hold counts from the last rise.
  f.Feed(1.0f, 1);
  // Peak: 20 dB per 0.6 s at once. Peak Hold: 1.5 s, then about 20 dB per 0.8 s.
  f.Feed(0.0f, 26460);
  // 26460 samples are 0.6 s at 44.1 kHz, one release of the Peak meter and so 20 dB down, while
  // the other meter is still holding.
  EXPECT_NEAR(-20.0f, f.Output(kPeak), kDecayAccuracy);
  EXPECT_FLOAT_EQ(0.0f, f.Output(kPeakHold));
  f.Feed(0.0f, 26460);
  EXPECT_NEAR(-40.0f, f.Output(kPeak), kDecayAccuracy);
  EXPECT_FLOAT_EQ(0.0f, f.Output(kPeakHold));
  // 52920 samples of the hold have passed; this feeds the remaining 13230 of its 66150, so the
  // meter is at the very end of the hold and must not have moved.
  f.Feed(0.0f, 66150 - 2 * 26460);
  EXPECT_FLOAT_EQ(0.0f, f.Output(kPeakHold));
  f.Feed(0.0f, 35280);
  // The hold meter releases towards the falling peak meter, not towards
  // silence, so it lands a little above -20 dB.
  EXPECT_NEAR(-20.0f, f.Output(kPeakHold), 0.1f);
  EXPECT_GT(f.Output(kPeakHold), -20.0f);
  EXPECT_FLOAT_EQ(0.0f, f.Output(kMaxPeak));
  // Twenty steps of 0.1 s follow both meters down. Once both are clamped to the floor they are
  // equal, hence "greater or equal".
  for (int step = 0; step < 20; ++step) {
    f.Feed(0.0f, 4410);
    EXPECT_GE(f.Output(kPeakHold), f.Output(kPeak)) << step;
  }
  // The silence now adds up to 66150 + 35280 + 88200 = 189630 samples, the length of the tail.
  // Peak has lost over 140 dB by then and is shown at its floor.
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kPeak));
  EXPECT_FLOAT_EQ(0.0f, f.Output(kMaxPeak));
}

TEST(MixerChannelTest, MetersAreClampedToTheirRanges) {
  struct Case {
    float amplitude;
    float peak;
    float maxPeak;
  };
  // An amplitude of 2 is +6.02 dB: Peak stops at 0 dB, Max Peak shows it. An amplitude of 4 is
  // +12.04 dB and stops at 10 dB; 0.0001 is -80 dB and is lifted to the floor of -60 dB.
  for (const Case& c : {Case{2.0f, 0.0f, 6.0206f}, Case{4.0f, 0.0f, 10.0f}, Case{1.0f, 0.0f, 0.0f},
                        Case{0.0001f, -60.0f, -60.0f}}) {
    CChannelFixture f;
    f.Feed(c.amplitude, 1);
    EXPECT_NEAR(c.peak, f.Output(kPeak), kTableAccuracy) << c.amplitude;
    EXPECT_NEAR(c.peak, f.Output(kPeakHold), kTableAccuracy) << c.amplitude;
    EXPECT_NEAR(c.maxPeak, f.Output(kMaxPeak), kTableAccuracy) << c.amplitude;
  }
}

TEST(MixerChannelTest, ResetMaxClearsOnceOnEveryCrossingOfOneHalf) {
  CChannelFixture f;
  f.Feed(0.5f, 100);
  // Three releases of silence bring the Peak envelope to about -66 dB. A louder envelope would
  // feed the maximum again right after the clear and hide it.
  f.Feed(0.0f, 26460 * 3);
  ASSERT_NEAR(-6.02f, f.Output(kMaxPeak), kTableAccuracy);

  // Upwards: cleared; the next refresh in silence shows the floor.
  f.channel.SetParamsValues(MakeValues({0.0f, 1.0f}));
  f.channel.UpdateOutputs();
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kMaxPeak));

  // Held at 1: a new maximum is kept.
  f.Feed(0.25f, 10);
  // From 1.0 to 0.9 the value stays above one half, so there is no crossing and the maximum of
  // 0.25, -12.04 dB, survives.
  f.channel.SetParamsValues(MakeValues({0.0f, 0.9f}));
  f.channel.UpdateOutputs();
  EXPECT_NEAR(-12.04f, f.Output(kMaxPeak), kTableAccuracy);

  // Downwards: cleared again, here through the block's variations; the
  // maximum is then the highest envelope since the clear.
  CChannels in(1, 4, 0.0f);
  CChannels out(1, 4);
  // The last value handed over was 0.9, so a block that starts at 0.2 crosses one half downwards.
  const CDynamicParamsVariations variations = MakeVariations({{0.0f, 0.2f}});
  ProcessBlock(f.channel, in, out, &variations);
  f.channel.UpdateOutputs();
  // The envelope stood at 0.25 when the maximum was cleared. The first silent sample lowers it by
  // one release step before the maximum takes it, hence 0.25 times the coefficient and not 0.25.
  EXPECT_EQ(0.25f * f.channel.GetPeakFollower().GetReleaseCoefficient(), f.channel.GetPeakFollower().GetMax(0));
}

TEST(MixerChannelTest, GainRampFollowsAStraightLineInDbAndTheNextBlockContinuesExactly) {
  CChannelFixture f;
  CChannels in(1, 100, 1.0f);
  CChannels out(1, 100);
  // Variation 0 holds the start values and variation 1 the change per sample, each as Gain and
  // Reset Max: here 0 dB, falling by 0.2 dB per sample.
  const CDynamicParamsVariations ramp = MakeVariations({{0.0f, 0.0f}, {-0.2f, 0.0f}});
  ProcessBlock(f.channel, in, out, &ramp);
  // One float multiplication per sample: the rounding of up to 100 products.
  const double kRampAccuracy = 2e-5;
  for (int i = 0; i < 100; ++i) {
    // -0.2 · i dB as a factor is 10^(-0.01 · i): 1 at sample 0, about 0.316 at sample 50.
    const double expected = std::pow(10.0, -0.01 * i);
    ASSERT_NEAR(expected, out.At(0, i), expected * kRampAccuracy) << i;
  }
  // The gain left behind is the one for sample 100, a step past the last output: -20 dB, or 0.1.
  EXPECT_NEAR(0.1, f.channel.GetGain(), 0.1 * kRampAccuracy);

  // Next block: starts at its own variation 0 (-20 dB) and, without
  // increments, stays there.
  const CDynamicParamsVariations hold = MakeVariations({{-20.0f, 0.0f}});
  ProcessBlock(f.channel, in, out, &hold);
  // Compared exactly, so the expected value is computed in single precision; a double-precision
  // power could differ in the last bit.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(std::pow(10.0f, 0.05f * -20.0f), out.At(0, i)) << i;
}

TEST(MixerChannelTest, SecondDifferenceBendsTheRamp) {
  CChannelFixture f;
  CChannels in(1, 64, 1.0f);
  CChannels out(1, 64);
  const CDynamicParamsVariations ramp = MakeVariations({{-6.0f, 0.0f}, {0.1f, 0.0f}, {-0.01f, 0.0f}});
  ProcessBlock(f.channel, in, out, &ramp);
  // The factor is itself a running product: rounding grows with i².
  const double kRampAccuracy = 1e-4;
  for (int i = 0; i < 64; ++i) {
    // The second difference is added to the step before the step is applied: sample 1 is at -6 +
    // 0.1 - 0.01 = -5.91 dB, sample 2 at -5.83 dB.
    const double dB = -6.0 + 0.1 * i - 0.01 * i * (i + 1) / 2.0;
    const double expected = std::pow(10.0, dB / 20.0);
    ASSERT_NEAR(expected, out.At(0, i), expected * kRampAccuracy) << i;
  }
}

TEST(MixerChannelTest, GainStaysConstantWithoutVariations) {
  CChannelFixture f;
  f.channel.SetParamsValues(MakeValues({6.0f, 0.0f}));
  CChannels in(1, 50, 0.25f);
  ProcessBlock(f.channel, in, in);  // in place
  const float gain = std::pow(10.0f, 0.05f * 6.0f);
  // 6 dB is a factor of about 1.995, which turns 0.25 into about 0.499. With one buffer for both
  // sides, each sample must be read before it is overwritten.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(gain * 0.25f, in.At(0, i)) << i;
}

TEST(MixerChannelTest, CurveFollowsTheGainAndIsDirtyOnlyAfterAChange) {
  CChannelFixture f;
  Nimbal::Core::IDirty& dirty = f.channel.GetCurveOutputsDirty().GetAt(0);
  // Init leaves the flag set, so it is cleared first; otherwise the check for an unchanged curve
  // would fail.
  dirty.ResetDirty();
  f.channel.UpdateOutputs();
  EXPECT_FALSE(dirty.IsDirty());
  f.channel.SetParamsValues(MakeValues({-20.0f, 0.0f}));
  f.channel.UpdateOutputs();
  EXPECT_TRUE(dirty.IsDirty());
  EXPECT_FLOAT_EQ(0.1f, f.channel.GetCurveOutputs().GetValue(0).Evaluate(440.0f));
}

TEST(MixerChannelTest, ParametersOfAnUnexpectedShapeOrBeforeInitChangeNothing) {
  CMixerChannel channel;
  channel.SetParamsValues(MakeValues({-20.0f, 0.0f}));
  EXPECT_EQ(1.0f, channel.GetGain());

  CChannelFixture f;
  // The channel takes exactly two values, Gain and Reset Max. A list of one or of three is ignored
  // as a whole, even though its first entry would be a valid gain.
  f.channel.SetParamsValues(MakeValues({-20.0f}));
  EXPECT_EQ(1.0f, f.channel.GetGain());
  f.channel.SetParamsValues(MakeValues({-20.0f, 0.0f, 0.0f}));
  EXPECT_EQ(1.0f, f.channel.GetGain());

  // Values from stored states or controllers: held within the gain range; a
  // value that is not finite gives the default, 0 dB.
  f.channel.SetParamsValues(MakeValues({500.0f, 0.0f}));
  // 500 dB is held at the upper limit of 60 dB, a factor of 1000; -500 dB ends at -60 dB, a factor
  // of 0.001.
  EXPECT_FLOAT_EQ(1000.0f, f.channel.GetGain());
  f.channel.SetParamsValues(MakeValues({-500.0f, 0.0f}));
  EXPECT_FLOAT_EQ(0.001f, f.channel.GetGain());
  for (float notFinite : {-INFINITY, INFINITY, NAN}) {
    // Moves the gain away from unity first, so that unity afterwards proves the default was
    // applied and not that the bad value was ignored.
    f.channel.SetParamsValues(MakeValues({-20.0f, 0.0f}));
    f.channel.SetParamsValues(MakeValues({notFinite, 0.0f}));
    EXPECT_EQ(1.0f, f.channel.GetGain()) << notFinite;
  }
}

// Automation steps from a caller: 2 dB per sample over a long block, huge and
// non-finite steps, rising and falling, first and second differences.
TEST(MixerChannelTest, AGainRampNeverLeavesTheGainRange) {
  struct Case {
    float start, step, bend;
  };
  // At 2 dB per sample from 0 dB the limit is reached at sample 30, so nearly the whole block runs
  // against it. The last two rows start on a limit and push outwards.
  const Case cases[] = {{0.0f, 2.0f, 0.0f},   {0.0f, -2.0f, 0.0f},  {50.0f, 1e30f, 0.0f}, {-50.0f, -1e30f, 0.0f},
                        {0.0f, INFINITY, 0.0f}, {0.0f, NAN, 0.0f},    {0.0f, 0.0f, 0.5f},   {0.0f, 1.0f, -1e30f},
                        {60.0f, 120.0f, 120.0f}, {-60.0f, -120.0f, -120.0f}};
  for (const Case& c : cases) {
    CChannelFixture f;
    CChannels in(1, 4096, 1.0f);
    CChannels out(1, 4096);
    const CDynamicParamsVariations ramp = MakeVariations({{c.start, 0.0f}, {c.step, 0.0f}, {c.bend, 0.0f}});
    ProcessBlock(f.channel, in, out, &ramp);
    for (int i = 0; i < 4096; ++i) {
      ASSERT_GE(out.At(0, i), 0.001f) << c.step << " " << c.bend << " at " << i;
      ASSERT_LE(out.At(0, i), 1000.0f) << c.step << " " << c.bend << " at " << i;
    }
    EXPECT_TRUE(std::isfinite(f.channel.GetGain()));
  }
  // A ramp held at the top comes back down with the next falling ramp.
  CChannelFixture f;
  CChannels in(1, 100, 1.0f);
  CChannels out(1, 100);
  const CDynamicParamsVariations up = MakeVariations({{0.0f, 0.0f}, {2.0f, 0.0f}});
  ProcessBlock(f.channel, in, out, &up);
  EXPECT_FLOAT_EQ(1000.0f, f.channel.GetGain());
}

// One non-finite sample in a block: the meters read the following blocks as
// they would after Init, and "Reset Max" then clears the maximum.
TEST(MixerChannelTest, MetersRecoverFromANonFiniteSample) {
  for (float notFinite : {NAN, INFINITY, -INFINITY}) {
    CChannelFixture f;
    f.Feed(0.5f, 1000);
    CChannels hostile(1, 64, 0.5f);
    hostile.At(0, 10) = notFinite;
    CChannels out(1, 64);
    ProcessBlock(f.channel, hostile, out);
    // Had only the bad sample been skipped, the 0.5 samples after it would still show: Peak near
    // -6.4 dB after these 512 samples, Peak Hold at -6.02 dB. Reading -12.04 dB means both
    // envelopes started afresh.
    f.Feed(0.25f, 512);
    const float minus12dB = 20.0f * std::log10(0.25f);
    EXPECT_NEAR(minus12dB, f.Output(kPeak), kTableAccuracy) << notFinite;
    EXPECT_NEAR(minus12dB, f.Output(kPeakHold), kTableAccuracy) << notFinite;
    f.channel.SetParamsValues(MakeValues({0.0f, 1.0f}));
    f.Feed(0.25f, 512);
    EXPECT_NEAR(minus12dB, f.Output(kMaxPeak), kTableAccuracy) << notFinite;
  }
}

TEST(MixerChannelTest, EmptyStreamVectorsProcessNothingAndTakeNoVariations) {
  CChannelFixture f;
  CChannels none(0, 0);
  // The output is filled with 3.0 beforehand, so a write by the channel would be noticed.
  CChannels out(1, 8, 3.0f);
  const CDynamicParamsVariations variations = MakeVariations({{-20.0f, 1.0f}});
  CProcessContext context;
  context.inputs = &none.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = 8;
  context.variations = &variations;
  f.channel.Process(context);
  // Unity shows that the -20 dB in the variations was not taken either.
  EXPECT_EQ(1.0f, f.channel.GetGain());
  EXPECT_EQ(3.0f, out.At(0, 0));
  f.channel.UpdateOutputs();
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kMaxPeak));
}

TEST(MixerChannelTest, ResetClearsTheEnvelopesButKeepsTheMaximum) {
  CChannelFixture f;
  f.Feed(0.5f, 10);
  bool ok = true;
  f.channel.Init(44100.0, ok);
  // Read without a refresh: the second Init publishes the cleared envelopes itself.
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kPeak));
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kPeakHold));
  EXPECT_NEAR(-6.02f, f.Output(kMaxPeak), kTableAccuracy);
}

TEST(MixerChannelTest, CopyStartsFreshMetersAndUnityGainUntilItsInit) {
  CChannelFixture f;
  f.channel.SetParamsValues(MakeValues({-20.0f, 1.0f}));
  f.Feed(0.5f, 10);
  // Clone hands over an object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<Nimbal::Audio::DSP::IFilter> clone(f.channel.Clone());
  CMixerChannel& copy = dynamic_cast<CMixerChannel&>(*clone);
  EXPECT_EQ(1.0f, copy.GetGain());
  EXPECT_EQ(0.0f, copy.GetPeakFollower().GetEnvelope(0));
  EXPECT_EQ(0.0f, copy.GetPeakFollower().GetMax(0));
  EXPECT_EQ(0.0f, copy.GetCurveOutputs().GetValue(0).Evaluate(100.0f));
  // The published readings are copied although the followers are not: the copy shows the
  // original's levels while its own envelopes are 0.
  EXPECT_EQ(ReadValues(f.channel.GetOutputParamsValues()), ReadValues(copy.GetOutputParamsValues()));
  EXPECT_EQ(2, copy.GetParamsInfo().GetCount());
  bool ok = true;
  copy.Init(48000.0, ok);
  EXPECT_EQ(206400, copy.GetTailSize());
  EXPECT_EQ(1.0f, copy.GetCurveOutputs().GetValue(0).Evaluate(100.0f));
  // Each channel needs its own curve object, or a gain change in one would show in the other.
  EXPECT_NE(&f.channel.GetCurveOutputs().GetValue(0), &copy.GetCurveOutputs().GetValue(0));
}

TEST(MixerChannelTest, TailRunsUntilTheMetersHaveFallenBelowTheFloor) {
  CChannelFixture f;
  f.Feed(1.0f, 100);
  CChannels out(1, 4096);
  CProcessContext context;
  // The context gets outputs only; the tail runs without an input.
  context.outputs = &out.Streams();
  context.samplesCount = 4096;
  int blocks = 0;
  while (f.channel.ProcessTail(context)) ++blocks;
  // 189630 / 4096 is about 46.3, and a block that is only partly needed counts in full: 47 blocks.
  EXPECT_EQ((189630 + 4095) / 4096, blocks);
  f.channel.UpdateOutputs();
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kPeak));
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kPeakHold));
}

TEST(MixerChannelTest, ProcessingAllocatesNothing) {
  CChannelFixture f;
  CChannels in(1, 512, 0.3f);
  CChannels out(1, 512);
  // Up to about +125 dB: the meters reach their upper table too.
  const CDynamicParamsVariations ramp = MakeVariations({{0.0f, 1.0f}, {-0.01f, 0.0f}, {0.001f, 0.0f}});
  // Opened after the buffers and the variations exist, so that their own allocations are not
  // counted.
  NimbalTest::CAllocationScope scope;
  ProcessBlock(f.channel, in, out, &ramp);
  ProcessBlock(f.channel, in, out);
  f.channel.UpdateOutputs();
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
