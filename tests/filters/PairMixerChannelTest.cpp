// What the dual and the stereo channel share: pass-through at their defaults,
// the meters on both outputs, the reset rule, the tail, copies.
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "PairMixerFixture.h"
#include "PluginsFilters/DualMixerChannel.h"
#include "PluginsFilters/StereoMixerChannel.h"
#include "support/AllocationCounter.h"

namespace {

using namespace FiltersTest;
using PluginsFilters::CDualMixerChannel;
using PluginsFilters::CStereoMixerChannel;

// Meter readings go through a 2048-point table of 20·log10(x).
const float kTableAccuracy = 0.01f;
// Single-precision exponential decays over tens of thousands of samples.
const float kDecayAccuracy = 0.05f;

// The meter outputs in published order. Channel 2's three follow channel 1's, so adding 3 to a
// channel 1 index reads the same meter of channel 2.
enum { kPeak1, kHold1, kMax1, kPeak2, kHold2, kMax2 };

template <class T>
class PairMixerChannelTest : public testing::Test {};
using PairChannels = testing::Types<CDualMixerChannel, CStereoMixerChannel>;
TYPED_TEST_SUITE(PairMixerChannelTest, PairChannels);

TYPED_TEST(PairMixerChannelTest, PassesBothChannelsThroughAtItsDefaults) {
  TPairFixture<TypeParam> f;
  const CChannels in = CChannels::Ramp(2, 256, -0.75f, 0.3f, 0.005f);
  CChannels out = f.Block(in);
  // Compared exactly, not within a tolerance: at the defaults the gain, spread and pan arithmetic
  // may not change a single sample.
  EXPECT_EQ(CChannels(in).Channel(0), out.Channel(0));
  EXPECT_EQ(CChannels(in).Channel(1), out.Channel(1));
  EXPECT_EQ(2, f.channel.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(2, f.channel.GetProcessInfo().GetOutputs().GetCount());
  EXPECT_EQ(3, f.channel.GetCurveOutputsInfo().GetCount());
  EXPECT_STREQ("Frequency Response (Gain) 2", f.channel.GetCurveOutputsInfo().GetAt(2).GetName());
}

TYPED_TEST(PairMixerChannelTest, MetersReadEachOutputInDecibelsWithinTheirRanges) {
  struct CCase {
    float amplitude, peak, maxPeak;
  };
  // 0.0005 is about -66 dB and is held at the -60 dB floor. 2.0 is +6.02 dB: the peak and the held
  // peak stop at 0 dB while the maximum still shows it, and 4.0, +12.04 dB, stops the maximum at
  // its own top of 10 dB.
  for (const CCase& c : {CCase{0.0005f, -60.0f, -60.0f}, CCase{0.5f, -6.0206f, -6.0206f}, CCase{2.0f, 0.0f, 6.0206f},
                         CCase{4.0f, 0.0f, 10.0f}}) {
    // A new channel for each amplitude, since a held peak or maximum of the case before would
    // otherwise show in the reading.
    TPairFixture<TypeParam> f;
    CChannels in(2, 8);
    for (int i = 0; i < 8; ++i) in.At(0, i) = c.amplitude;  // channel 2 silent
    f.Block(in);
    f.channel.UpdateOutputs();
    EXPECT_NEAR(c.peak, f.Output(kPeak1), kTableAccuracy) << c.amplitude;
    EXPECT_NEAR(c.peak, f.Output(kHold1), kTableAccuracy) << c.amplitude;
    EXPECT_NEAR(c.maxPeak, f.Output(kMax1), kTableAccuracy) << c.amplitude;
    for (int i : {kPeak2, kHold2, kMax2}) EXPECT_FLOAT_EQ(-60.0f, f.Output(i)) << c.amplitude;
  }
}

TYPED_TEST(PairMixerChannelTest, PeakFallsAtOnceHoldWaitsOneAndAHalfSecondsMaxStays) {
  TPairFixture<TypeParam> f;
  f.Feed(1.0f, 1);
  f.Feed(0.0f, 26460);  // 0.6 s
  for (int base : {0, 3}) {
    // A fall of 20 dB in 0.6 s is about 33 dB per second, so the peak is near -50 dB when the hold
    // ends.
    EXPECT_NEAR(-20.0f, f.Output(base + kPeak1), kDecayAccuracy);
    EXPECT_FLOAT_EQ(0.0f, f.Output(base + kHold1));
  }
  f.Feed(0.0f, 66150 - 26460);  // the hold's 1.5 s are over
  EXPECT_FLOAT_EQ(0.0f, f.Output(kHold2));
  // By now the falling peak is so low that it hardly slows the held peak's own release, which
  // takes 0.8 s for the 20 dB that the peak lost in 0.6 s.
  f.Feed(0.0f, 35280);  // 0.8 s of release towards the falling peak
  EXPECT_NEAR(-20.0f, f.Output(kHold1), 0.1f);
  EXPECT_NEAR(-20.0f, f.Output(kHold2), 0.1f);
  EXPECT_FLOAT_EQ(0.0f, f.Output(kMax1));
  EXPECT_FLOAT_EQ(0.0f, f.Output(kMax2));
  // 189630 samples are 4.3 s at 44.1 kHz.
  EXPECT_EQ(189630, f.channel.GetTailSize());
}

TYPED_TEST(PairMixerChannelTest, ResetMaxClearsOnBothEdgesAndOnlyFromABlocksStartingValue) {
  TPairFixture<TypeParam> f;
  f.Feed(0.5f, 4);
  // About 1.6 s of silence takes the peak far below -6 dB, so that a later reading of -6.02 dB can
  // only be the stored maximum.
  f.Feed(0.0f, 70000);
  ASSERT_NEAR(-6.02f, f.Output(kMax1), kTableAccuracy);

  // A rising increment within a block does nothing.
  const int reset = ParamIndex(f.channel, "Reset Max");
  std::vector<float> start = ReadValues(f.values);
  std::vector<float> step(start.size(), 0.0f);
  // Adds 1 to the reset value in four samples, so it climbs well within the eight-sample block
  // that follows.
  step[reset] = 0.25f;
  const CDynamicParamsVariations ramp = MakeVariations({start, step});
  f.Block(CChannels(2, 8), &ramp);
  f.channel.UpdateOutputs();
  EXPECT_NEAR(-6.02f, f.Output(kMax1), kTableAccuracy);

  f.Set("Reset Max", 1.0f);  // rising edge
  f.channel.UpdateOutputs();
  // No block runs between the new value and the refresh, so this reads the cleared maximum itself,
  // before a sample can raise it.
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kMax1));
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kMax2));
  f.Feed(0.25f, 4);
  f.Set("Reset Max", 1.0f);  // held: the new maximum stays
  f.channel.UpdateOutputs();
  EXPECT_NEAR(-12.04f, f.Output(kMax2), kTableAccuracy);
  f.Feed(0.0f, 70000);
  f.Set("Reset Max", 0.0f);  // falling edge
  f.channel.UpdateOutputs();
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kMax1));
  EXPECT_FLOAT_EQ(-60.0f, f.Output(kMax2));
}

TYPED_TEST(PairMixerChannelTest, ACopyMadeBeforeItsFirstParametersSoundsLikeItsSource) {
  TPairFixture<TypeParam> f;
  f.Set("Reset Max", 0.0f);
  SetParam(f.values, f.channel, TypeParam::kParamsCount == 7 ? "Gain Ch1" : "Gain", 6.0f);
  f.channel.SetParamsValues(f.values);
  f.Feed(0.5f, 16);
  // The copy gets neither Init nor values of its own. Equal output therefore shows that Clone
  // carries the gain over, and equal meters that it carries the levels left by the 16 samples fed
  // before.
  std::unique_ptr<Nimbal::Audio::DSP::IFilter> copy(f.channel.Clone());
  const CChannels in = CChannels::Ramp(2, 32, 0.1f, 0.2f, 0.01f);
  CChannels a = f.Block(in);
  CChannels b(2, 32);
  CChannels input(in);
  ProcessBlock(*copy, input, b);
  EXPECT_EQ(a.Channel(0), b.Channel(0));
  EXPECT_EQ(a.Channel(1), b.Channel(1));
  copy->UpdateOutputs();
  f.channel.UpdateOutputs();
  EXPECT_EQ(ReadValues(f.channel.GetOutputParamsValues()), ReadValues(copy->GetOutputParamsValues()));
}

TYPED_TEST(PairMixerChannelTest, SkipsBlocksWithoutTwoStreamsAndIgnoresValuesOfAnotherShape) {
  TPairFixture<TypeParam> f;
  CChannels in(1, 4, 1.0f);
  CChannels out(2, 4, 7.0f);
  ProcessBlock(f.channel, in, out);
  EXPECT_EQ(std::vector<float>(4, 7.0f), out.Channel(0));
  // One value is too few for either channel. Had it been taken as the first parameter, a gain of
  // -60 dB, the next frame would come out almost silent.
  f.channel.SetParamsValues(MakeValues({-60.0f}));
  EXPECT_EQ(std::make_pair(0.5f, 0.25f), f.Frame(0.5f, 0.25f));
  TypeParam fresh;  // before Init
  // The count is right here, but the values come before Init. The sample passing unchanged
  // afterwards shows that none of them survives it.
  fresh.SetParamsValues(MakeValues(std::vector<float>(TypeParam::kParamsCount, -60.0f)));
  bool ok = true;
  fresh.Init(44100.0, ok);
  CChannels one(2, 1, 0.5f);
  CChannels result(2, 1);
  ProcessBlock(fresh, one, result);
  EXPECT_EQ(0.5f, result.At(0, 0));
}

TYPED_TEST(PairMixerChannelTest, RampsAndMetersAllocateNothing) {
  TPairFixture<TypeParam> f;
  std::vector<float> start = ReadValues(f.values);
  std::vector<float> step(start.size(), 0.001f);
  // Start values, a step per sample and a change of that step, so both the first and the second
  // order of the ramp run inside the counted blocks.
  const CDynamicParamsVariations ramp = MakeVariations({start, step, step});
  CChannels in(2, 512, 0.3f);
  CChannels out(2, 512);
  // Opened only after the buffers and variations exist, so their own allocations are not counted.
  NimbalTest::CAllocationScope scope;
  ProcessBlock(f.channel, in, out, &ramp);
  ProcessBlock(f.channel, in, out);
  f.channel.UpdateOutputs();
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
