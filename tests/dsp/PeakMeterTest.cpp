/*
 * Checks a level meter that turns sample blocks into dB readings and settings in ms or dB/s into
 * sample counts. Init supplies the rate and has to come before SetParamsValues; blocks then drive
 * a peak follower and a hold follower, and UpdateOutputs turns their state into the values that
 * are read back. The fixture wraps these steps in Feed, Apply and Output around one shared meter
 * and value list, so its tests are sequences in which earlier levels and settings still count.
 * Expected numbers follow from 44100 samples per second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/Filters/PeakMeter.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "support/AllocationCounter.h"
#include "support/AudioBuffers.h"
#include "support/FilterParams.h"

namespace {

using namespace Nimbal::Audio::DSP;
using NimbalTest::CAudioBuffers;
using Filters::CPeakMeter;

constexpr double kRate = 44100.0;
// dB read back from float envelopes after thousands of single-precision steps.
constexpr float kLevelTolerancedB = 0.05f;

std::string TextOf(const Nimbal::DataModel::Objects::IConstParamInfo& info, float value) {
  return NimbalTest::ValueText(info, value);
}

// A one-channel meter at 44.1 kHz with the mono chain's settings.
class PeakMeterTest : public testing::Test {
protected:
  PeakMeterTest() : values(NimbalTest::DefaultValues(meter)) {}

  void SetUp() override {
    bool ok = true;
    meter.Init(kRate, ok);
    ASSERT_TRUE(ok);
  }

  // n samples of a constant level through one block each of at most 4096.
  void Feed(float level, int n) {
    // 17640 samples become four blocks of 4096 and one of 1256, so long runs also show that the
    // envelopes carry over from block to block. The meter declares no output channel, but the
    // block call takes a buffer for one.
    while (n > 0) {
      const int block = n < 4096 ? n : 4096;
      CAudioBuffers in(1, block, level);
      CAudioBuffers out(1, block);
      NimbalTest::ProcessBlock(meter, in, out);
      n -= block;
    }
  }

  // The change stays in values, so later calls send it again along with their own; the reset
  // triggers depend on this, as they react to a change from the previous value.
  void Apply(int param, float value) {
    values.SetValue(param, value);
    meter.SetParamsValues(values);
  }

  float Output(int index) {
    meter.UpdateOutputs();
    return meter.GetOutputParamsValues().GetValue(index);
  }

  // Declared before values, because members are built in this order and the constructor reads the
  // meter's defaults to fill values.
  CPeakMeter meter;
  CParamsValues values;
};

TEST_F(PeakMeterTest, DescribesSevenParametersAndFourOutputsOfOneChannel) {
  struct CExpected {
    const char* name;
    int type;
    const char* unit;
    float max;
    float defaultValue;
    const char* comment;
    const char* text;  // of the value 12.4
  };
  const CExpected expected[] = {
      {"Attack", 2, "ms", 1000, 0, "", "12"},
      {"Hold", 2, "ms", 500, 0, "", "12"},
      {"Release", 2, "ms", 3000, 400, "", "12"},
      {"Meter Hold", 2, "ms", 3000, 1500, "", "12"},
      {"Hold Reset Speed", 2, "dB/s", 60, 15, "", "12"},
      {"Clip Reset", 3, "", 1, 0, "Resets the Clip Memory when value changes", "12"},
      {"Max Peak Reset", 3, "", 1, 0, "Resets the Max Value Memory when value changes", "12"},
  };
  const IFilter::ConstParamsInfo& params = meter.GetParamsInfo();
  ASSERT_EQ(7, params.GetCount());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(expected[i].name);
    const auto& info = params.GetAt(i);
    EXPECT_STREQ(expected[i].name, info.GetName());
    EXPECT_EQ(expected[i].type, info.GetType());
    EXPECT_STREQ(expected[i].unit, info.GetUnit());
    EXPECT_EQ(0.0f, info.GetMin());
    EXPECT_EQ(expected[i].max, info.GetMax());
    EXPECT_EQ(expected[i].defaultValue, info.GetDefault());
    EXPECT_STREQ(expected[i].comment, info.GetComment());
    EXPECT_EQ(expected[i].text, TextOf(info, 12.4f));
  }

  const IFilter::ConstParamsInfo& outputs = meter.GetOutputParamsInfo();
  ASSERT_EQ(4, outputs.GetCount());
  const char* names[] = {"Peak", "Peak Hold", "Peak Max", "Clipped"};
  // The maximum alone among the levels reaches above 0 dB, up to +10, so an overload can be read
  // there while the other two stop at full scale.
  const float maxima[] = {0.0f, 0.0f, 10.0f, 1.0f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_STREQ(names[k], outputs.GetAt(k).GetName());
    EXPECT_EQ(maxima[k], outputs.GetAt(k).GetMax());
  }
  EXPECT_EQ(-60.0f, outputs.GetAt(0).GetMin());
  EXPECT_EQ(-60.0f, outputs.GetAt(2).GetDefault());
  EXPECT_EQ("-6.0", TextOf(outputs.GetAt(0), -6.02f));
  EXPECT_EQ("Clip", TextOf(outputs.GetAt(3), 1.0f));
  EXPECT_EQ("No Clip", TextOf(outputs.GetAt(3), 0.0f));

  EXPECT_EQ(1, meter.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(0, meter.GetProcessInfo().GetOutputs().GetCount());
  EXPECT_STREQ("Peak Meter", meter.GetProductInfo().GetName());
  EXPECT_STREQ("1.0", meter.GetProductInfo().GetVersion());
  EXPECT_STREQ("Peak Level Meter", meter.GetProductInfo().GetComment());
}

TEST(PeakMeterChannelsTest, NamesEveryChannelsOutputsWithItsIndex) {
  CPeakMeter::CSettings settings;
  settings.channels = 2;
  settings.floor = -90.0f;
  const CPeakMeter meter(settings);
  // With more than one channel the names carry an index, and the outputs lie in groups of four:
  // index 5 is 4 * 1 + 1, the held peak of channel 1.
  const std::vector<std::string> expected = {"Peak(0)", "Peak Hold(0)", "Peak Max(0)", "Clipped(0)",
                                             "Peak(1)", "Peak Hold(1)", "Peak Max(1)", "Clipped(1)"};
  EXPECT_EQ(expected, NimbalTest::OutputNames(meter));
  // Each meter describes its outputs with its own floor.
  EXPECT_EQ(-90.0f, meter.GetOutputParamsInfo().GetAt(5).GetMin());
  EXPECT_EQ(2, meter.GetProcessInfo().GetInputs().GetCount());

  settings.channels = -3;
  const CPeakMeter none(settings);
  EXPECT_EQ(0, none.GetOutputParamsInfo().GetCount());
  EXPECT_EQ(0, none.GetOutputParamsValues().GetCount());
}

TEST_F(PeakMeterTest, StartsAtTheFloorWithoutClip) {
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeak));
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeakHold));
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeakMax));
  EXPECT_EQ(0.0f, Output(CPeakMeter::kClipped));
}

TEST_F(PeakMeterTest, FullScaleReadsZerodBAndOnlyAboveItClips) {
  Feed(-1.0f, 1000);
  EXPECT_EQ(0.0f, Output(CPeakMeter::kPeak));
  EXPECT_EQ(0.0f, Output(CPeakMeter::kPeakHold));
  EXPECT_EQ(0.0f, Output(CPeakMeter::kPeakMax));
  EXPECT_EQ(0.0f, Output(CPeakMeter::kClipped));

  Feed(1.0001f, 1);
  EXPECT_EQ(1.0f, Output(CPeakMeter::kClipped));
}

TEST_F(PeakMeterTest, LevelsAboveTheCeilingAreClamped) {
  struct CCase {
    float level_dB;
    float peak;
    float max;
  };
  // 8 dB passes the peak's ceiling of 0 but not the maximum's of 10; 15 dB passes both; -12 dB is
  // read unchanged; -75 dB is raised to the floor.
  const CCase cases[] = {{8.0f, 0.0f, 8.0f}, {15.0f, 0.0f, 10.0f}, {-12.0f, -12.0f, -12.0f}, {-75.0f, -60.0f, -60.0f}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.level_dB);
    bool ok = true;
    // Init clears both envelopes but not the maximum, so the trigger is flipped across one half as
    // well; otherwise the -12 dB case would still read the 10 dB of the case before.
    meter.Init(kRate, ok);
    Apply(CPeakMeter::kMaxPeakReset, values.GetValue(CPeakMeter::kMaxPeakReset) > 0.5f ? 0.0f : 1.0f);
    Feed(std::pow(10.0f, c.level_dB / 20.0f), 100);
    EXPECT_NEAR(c.peak, Output(CPeakMeter::kPeak), 1e-4f);
    EXPECT_NEAR(c.peak, Output(CPeakMeter::kPeakHold), 1e-4f);
    EXPECT_NEAR(c.max, Output(CPeakMeter::kPeakMax), 1e-4f);
  }
}

// With the defaults, 400 ms are 17640 samples and 1500 ms are 66150. The feeds add up: 2 * 17640 +
// 30870 = 66150 uses up the hold exactly, one more sample starts the fall, and 44099 more complete
// one second of falling, which is 15 dB.
TEST_F(PeakMeterTest, PeakFallsTwentydBPer400msAndTheHeldPeakWaitsThenFallsFifteendBPerSecond) {
  Feed(1.0f, 1);
  // The release falls 20 dB per 17640 samples.
  Feed(0.0f, 17640);
  EXPECT_NEAR(-20.0f, Output(CPeakMeter::kPeak), kLevelTolerancedB);
  Feed(0.0f, 17640);
  EXPECT_NEAR(-40.0f, Output(CPeakMeter::kPeak), kLevelTolerancedB);

  // The held peak stays for 66150 samples after the peak.
  Feed(0.0f, 66150 - 2 * 17640);
  EXPECT_EQ(0.0f, Output(CPeakMeter::kPeakHold));
  Feed(0.0f, 1);
  EXPECT_LT(Output(CPeakMeter::kPeakHold), 0.0f);

  // Then 15 dB per second, and never below the peak.
  Feed(0.0f, 44099);
  EXPECT_NEAR(-15.0f, Output(CPeakMeter::kPeakHold), kLevelTolerancedB);
  EXPECT_GE(Output(CPeakMeter::kPeakHold), Output(CPeakMeter::kPeak));
  EXPECT_EQ(0.0f, Output(CPeakMeter::kPeakMax));

  // Both stop at the floor.
  Feed(0.0f, 4 * 44100);
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeak));
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeakHold));
}

TEST_F(PeakMeterTest, HeldPeakNeverFallsWithoutResetSpeed) {
  Apply(CPeakMeter::kHoldResetSpeed, 0.0f);
  Feed(0.5f, 1);
  Feed(0.0f, 5 * 44100);
  EXPECT_NEAR(-6.0206f, Output(CPeakMeter::kPeakHold), 1e-3f);
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeak));
}

TEST_F(PeakMeterTest, AttackOf100msCoversNinetyPercentOfAStepIn4410Samples) {
  Apply(CPeakMeter::kAttack, 100.0f);
  Feed(0.5f, 4410);
  EXPECT_NEAR(0.45f, meter.GetPeakFollower().GetEnvelope(0), 1e-4f);
  EXPECT_NEAR(20.0f * std::log10(0.45f), Output(CPeakMeter::kPeak), 1e-3f);
}

TEST_F(PeakMeterTest, ResetTriggersClearOnEveryCrossingOfOneHalf) {
  Feed(2.0f, 10);
  Feed(0.1f, 10);
  ASSERT_EQ(1.0f, Output(CPeakMeter::kClipped));
  ASSERT_NEAR(6.0206f, Output(CPeakMeter::kPeakMax), 1e-3f);

  // Up: cleared; the maximum restarts from the envelope of what follows.
  Apply(CPeakMeter::kMaxPeakReset, 1.0f);
  Apply(CPeakMeter::kClipReset, 0.9f);
  // The envelope is still near 2 here, yet the maximum reads the floor: clearing does not take
  // over the current envelope, and the next sample starts the new maximum.
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeakMax));
  EXPECT_EQ(0.0f, Output(CPeakMeter::kClipped));

  // Held high: no further clearing.
  Feed(2.0f, 1);
  Apply(CPeakMeter::kMaxPeakReset, 1.0f);
  Apply(CPeakMeter::kClipReset, 0.9f);
  EXPECT_NEAR(6.0206f, Output(CPeakMeter::kPeakMax), 1e-3f);
  EXPECT_EQ(1.0f, Output(CPeakMeter::kClipped));

  // Down: cleared again.
  Apply(CPeakMeter::kMaxPeakReset, 0.0f);
  // 0.5 itself counts as low, so going from 0.9 to 0.5 is a crossing and clears.
  Apply(CPeakMeter::kClipReset, 0.5f);
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeakMax));
  EXPECT_EQ(0.0f, Output(CPeakMeter::kClipped));
}

TEST_F(PeakMeterTest, ParametersOfABlockComeFromItsFirstVariation) {
  // The speed is put in values but not sent with SetParamsValues, so it can reach the meter only
  // through the variations of the block.
  values.SetValue(CPeakMeter::kHoldResetSpeed, 0.0f);
  CDynamicParamsVariations variations = NimbalTest::HoldValues(values);
  CAudioBuffers in(1, 64, 0.0f);
  in.At(0, 0) = 1.0f;
  CAudioBuffers out(1, 64);
  NimbalTest::ProcessBlock(meter, in, out, &variations);
  EXPECT_EQ(0, meter.GetHoldFollower().GetReleaseSamples());
  EXPECT_EQ(1.0f, meter.GetHoldFollower().GetReleaseCoefficient());
}

TEST_F(PeakMeterTest, ReinitialisingKeepsTheMaximumAndTheClipFlag) {
  Feed(1.5f, 10);
  bool ok = true;
  meter.Init(kRate, ok);
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeak));
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeakHold));
  EXPECT_NEAR(3.5218f, Output(CPeakMeter::kPeakMax), 1e-3f);
  EXPECT_EQ(1.0f, Output(CPeakMeter::kClipped));
}

TEST_F(PeakMeterTest, TailIsTheTimeToFallThroughTheRangeAtMostTenSeconds) {
  // Held part: 66150 samples of hold, then 3 release lengths of about 58800.
  const int release = meter.GetHoldFollower().GetReleaseSamples();
  // At 15 dB/s a fall of 20 dB takes 4/3 s, or 58800 samples. The tail check below uses the
  // reported length, not 58800, so a difference of one sample from rounding does no harm.
  EXPECT_NEAR(58800, release, 1);
  // The factor 0.05 turns dB into release lengths of 20 dB: 60 * 0.05 = 3, so the tail is close to
  // 66150 + 3 * 58800 = 242550 samples.
  EXPECT_EQ(66150 + static_cast<int>(release * 0.05 * 60.0), meter.GetTailSize());
  EXPECT_NEAR(5.5, meter.GetTailSize() / kRate, 0.01);

  // Without a fall the peak part counts: 17640 · 0.05 · 70.
  Apply(CPeakMeter::kHoldResetSpeed, 0.0f);
  Apply(CPeakMeter::kMeterHold, 0.0f);
  // 70 dB is the span from the +10 dB ceiling of the maximum to the floor, or 3.5 release lengths
  // of 17640.
  EXPECT_EQ(61740, meter.GetTailSize());

  Apply(CPeakMeter::kMeterHold, 3000.0f);
  // At 0.5 dB/s the fall through 60 dB would take 120 s, so the limit of 10 s, or 441000 samples,
  // applies.
  Apply(CPeakMeter::kHoldResetSpeed, 0.5f);
  EXPECT_EQ(441000, meter.GetTailSize());
}

TEST_F(PeakMeterTest, OutOfRangeAndMissingNumbersStayWithinTheParameterRanges) {
  const float nan = std::nanf("");
  for (int i = 0; i < CPeakMeter::kParamsCount; ++i) values.SetValue(i, nan);
  meter.SetParamsValues(values);
  EXPECT_EQ(17640, meter.GetPeakFollower().GetReleaseSamples());
  EXPECT_EQ(66150, meter.GetHoldFollower().GetHoldSamples());

  // Holds are limited to their ranges: 500 ms are 22050 samples and 3000 ms are 132300. The last
  // two entries are the reset triggers.
  const float huge[] = {1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 0.0f, 0.0f};
  for (int i = 0; i < CPeakMeter::kParamsCount; ++i) values.SetValue(i, huge[i]);
  meter.SetParamsValues(values);
  EXPECT_EQ(22050, meter.GetPeakFollower().GetHoldSamples());
  EXPECT_EQ(132300, meter.GetHoldFollower().GetHoldSamples());
  EXPECT_LE(meter.GetTailSize(), 441000);

  // A falling speed below 0 would make the held peak grow without end.
  Apply(CPeakMeter::kHoldResetSpeed, -30.0f);
  EXPECT_EQ(1.0f, meter.GetHoldFollower().GetReleaseCoefficient());
  Feed(0.5f, 1);
  // 200000 silent samples outlast the hold of 132300, so a coefficient above 1 would get time to
  // show.
  Feed(0.0f, 200000);
  EXPECT_LE(Output(CPeakMeter::kPeakHold), -6.0f);
}

TEST_F(PeakMeterTest, FollowsTheSignalAgainAfterANonFiniteSample) {
  for (float notFinite : {std::nanf(""), INFINITY, -INFINITY}) {
    Feed(0.5f, 1000);
    CAudioBuffers hostile(1, 64, 0.5f);
    hostile.At(0, 10) = notFinite;
    CAudioBuffers out(1, 64);
    NimbalTest::ProcessBlock(meter, hostile, out);
    // 512 samples of release would bring 0.5 down by about 0.6 dB. Reading -12 dB this soon
    // therefore means that the block with the bad sample left neither envelope standing, not even
    // from the 0.5 samples after it.
    Feed(0.25f, 512);
    const float minus12dB = 20.0f * std::log10(0.25f);
    EXPECT_NEAR(minus12dB, Output(CPeakMeter::kPeak), kLevelTolerancedB) << notFinite;
    EXPECT_NEAR(minus12dB, Output(CPeakMeter::kPeakHold), kLevelTolerancedB) << notFinite;
    // The trigger reacts to a crossing, so each round flips it from whichever side it was left on.
    Apply(CPeakMeter::kMaxPeakReset, values.GetValue(CPeakMeter::kMaxPeakReset) > 0.5f ? 0.0f : 1.0f);
    Feed(0.25f, 64);
    EXPECT_NEAR(minus12dB, Output(CPeakMeter::kPeakMax), kLevelTolerancedB) << notFinite;
  }
}

TEST_F(PeakMeterTest, ShortValueListsAndMissingInputsChangeNothing) {
  CPeakMeter fresh;
  CParamsValues defaults = NimbalTest::DefaultValues(fresh);
  fresh.SetParamsValues(defaults);  // not initialised: no rate yet
  EXPECT_EQ(0, fresh.GetPeakFollower().GetReleaseSamples());

  CParamsValues six(6);
  meter.SetParamsValues(six);
  EXPECT_EQ(17640, meter.GetPeakFollower().GetReleaseSamples());

  CAudioBuffers none(0, 16);
  CAudioBuffers out(1, 16);
  NimbalTest::ProcessBlock(meter, none, out);
  EXPECT_EQ(-60.0f, Output(CPeakMeter::kPeak));
}

TEST_F(PeakMeterTest, CloneCarriesTheStateAndThenGoesItsOwnWay) {
  Feed(0.5f, 100);
  std::unique_ptr<IFilter> clone(meter.Clone());
  clone->UpdateOutputs();
  EXPECT_EQ(Output(CPeakMeter::kPeak), clone->GetOutputParamsValues().GetValue(CPeakMeter::kPeak));

  CAudioBuffers loud(1, 8, 0.9f);
  CAudioBuffers out(1, 8);
  NimbalTest::ProcessBlock(*clone, loud, out);
  clone->UpdateOutputs();
  EXPECT_NEAR(20.0f * std::log10(0.9f), clone->GetOutputParamsValues().GetValue(CPeakMeter::kPeakMax), 1e-3f);
  EXPECT_NEAR(-6.0206f, Output(CPeakMeter::kPeakMax), 1e-3f);
}

TEST_F(PeakMeterTest, ReadsStridedChannelsAndAllocatesNothingPerBlock) {
  std::vector<float> interleaved(2 * 256, 0.0f);
  // The samples sit at even positions, two floats apart. The one at position 200 sets the maximum:
  // 20 * log10(0.25) = -12.04 dB.
  for (int i = 0; i < 256; ++i) interleaved[2 * i] = i == 100 ? 0.25f : 0.0f;
  CAudioStream stream;
  stream.Set(interleaved.data(), 512, 2, false);
  CAudioStreams inputs(1, &stream, false);
  CAudioBuffers out(1, 256);
  CDynamicParamsVariations variations = NimbalTest::HoldValues(values);
  CProcessContext context;
  context.inputs = &inputs;
  context.outputs = &out.Streams();
  context.samplesCount = 256;
  context.variations = &variations;

  // Counting starts after the buffers, streams and variations are built, so their allocations stay
  // out of the count.
  NimbalTest::CAllocationScope scope;
  meter.Process(context);
  meter.UpdateOutputs();
  EXPECT_EQ(0, scope.GetCount());
  EXPECT_NEAR(-12.0412f, meter.GetOutputParamsValues().GetValue(CPeakMeter::kPeakMax), 1e-3f);
}

}  // namespace
