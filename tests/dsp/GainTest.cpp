/*
 * Tests CGain, which multiplies channel 0 by a gain given in dB and publishes that gain as a flat
 * magnitude curve. The gain can be set through SetParamsValues or by the variations of a block,
 * where row 0 is the start value, row 1 the change per sample and row 2 the change of that change.
 * It persists in the filter between blocks, so tests read it back with GetGain or from the next
 * output. Init has to come before parameter values take effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/Filters/Gain.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace {

using namespace Nimbal::Audio::DSP;
using Nimbal::Audio::DSP::Filters::CGain;
using Nimbal::Math::FunctionsLibrary::FromdB;
using DSPTest::CBuffers;
using DSPTest::MakeVariations;

// Holds one initialised filter for a test. Run and SetdB act on the same object, so a gain set by
// one is the starting state of the other.
class GainTest : public testing::Test {
protected:
  void SetUp() override {
    bool ok = true;
    gain.Init(44100.0, ok);
    // A fatal assertion in SetUp keeps the test body from running on a filter that failed to
    // initialise.
    ASSERT_TRUE(ok);
  }
  // One block of input 1.0 (or the given ramp); returns the output.
  std::vector<float> Run(int samples, const IParamsVariations* variations) {
    // The input is constantly 1.0, so the returned samples are the applied gains themselves.
    // Buffers are new in each call; only the filter carries state from one block to the next.
    CBuffers in(1, samples, 1.0f), out(1, samples);
    CProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &out.Streams();
    context.samplesCount = samples;
    context.variations = variations;
    gain.Process(context);
    return out.Channel(0);
  }
  void SetdB(float dB) { gain.SetParamsValues(CParamsValues(1, &dB)); }

  CGain gain;
};

TEST_F(GainTest, OneVariationSetsTheGainForTheWholeBlock) {
  EXPECT_EQ(1.0f, gain.GetGain());
  CDynamicParamsVariations six = MakeVariations({{6.0f}});
  const std::vector<float> out = Run(8, &six);
  EXPECT_EQ(out, std::vector<float>(8, FromdB(6.0f)));
  EXPECT_NEAR(1.99526f, out[0], 1e-5f);
}

TEST_F(GainTest, TwoVariationsRampGeometricallyAndTheRampCarriesIntoTheNextBlock) {
  // Start at 0 dB and add 0.1 dB per sample, which in linear terms is one multiplication by
  // FromdB(0.1) per sample.
  CDynamicParamsVariations ramp = MakeVariations({{0.0f}, {0.1f}});
  const std::vector<float> first = Run(16, &ramp);
  // The expected gain is built by repeated float multiplication, not by a power, so that its
  // rounding matches the filter's and exact comparison holds.
  float expected = 1.0f;
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(expected, first[n]) << n;
    expected *= FromdB(0.1f);
  }
  // Linear in dB: sample n sits at n * 0.1 dB.
  EXPECT_NEAR(1.5f, Nimbal::Math::FunctionsLibrary::TodB(first[15]), 1e-4f);
  // No variations: the reached gain holds.
  const std::vector<float> next = Run(4, nullptr);
  // The loop multiplied 16 times, so expected is now the gain after the last sample, about 1.6 dB,
  // one step beyond first[15]. That is where the next block has to start.
  EXPECT_EQ(next, std::vector<float>(4, expected));
  EXPECT_EQ(expected, gain.GetGain());
}

TEST_F(GainTest, ThreeVariationsChangeTheFactorGeometricallyToo) {
  // The step starts at 0 dB and grows by 0.5 dB per sample. In dB the four outputs are 0, 0.5, 1.5
  // and 3.
  CDynamicParamsVariations curve = MakeVariations({{0.0f}, {0.0f}, {0.5f}});
  const std::vector<float> out = Run(4, &curve);
  float g = 1.0f, f = 1.0f;
  const float ff = FromdB(0.5f);
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(g, out[n]) << n;
    // The step is updated before it is applied. Swapping these two lines would delay the curve by
    // one sample and give 0, 0, 0.5, 1.5 dB.
    f *= ff;
    g *= f;
  }
}

TEST_F(GainTest, EntriesWithoutExactlyOneValueKeepTheGain) {
  SetdB(-6.0f);
  const float before = gain.GetGain();
  // One row with two values does not match the single parameter, so the block plays at the earlier
  // -6 dB and neither value is used.
  CDynamicParamsVariations wide = MakeVariations({{1.0f, 2.0f}});
  EXPECT_EQ(Run(2, &wide), std::vector<float>(2, before));
  SetdB(0.0f);
  gain.SetParamsValues(CParamsValues(2));
  EXPECT_EQ(1.0f, gain.GetGain());
}

// Values from stored states, hosts and automation: the gain stays within
// -60 ... +60 dB whatever arrives, and a value that is not finite gives 0 dB.
TEST_F(GainTest, ValuesFromOutsideAreHeldToTheRange) {
  struct Case {
    float dB;
    float expected;
  };
  const Case cases[] = {{1000.0f, FromdB(60.0f)}, {-1000.0f, FromdB(-60.0f)}, {12.0f, FromdB(12.0f)},
                        {INFINITY, 1.0f},          {-INFINITY, 1.0f},         {NAN, 1.0f}};
  for (const Case& c : cases) {
    // Starting from -6 dB makes a value that was merely ignored visible: the gain would stay near
    // 0.5 instead of becoming the limit or 1.0.
    SetdB(-6.0f);
    SetdB(c.dB);
    EXPECT_EQ(c.expected, gain.GetGain()) << c.dB;
    SetdB(-6.0f);
    CDynamicParamsVariations block = MakeVariations({{c.dB}});
    EXPECT_EQ(Run(2, &block), std::vector<float>(2, c.expected)) << c.dB;
  }
  // Ramps: 2 dB per sample for a long block, huge and non-finite steps.
  const std::vector<std::vector<float>> ramps[] = {
      {{0.0f}, {2.0f}},  {{0.0f}, {-2.0f}}, {{0.0f}, {1e30f}},       {{0.0f}, {NAN}},
      {{0.0f}, {0.0f}, {1.0f}}, {{60.0f}, {120.0f}, {120.0f}}, {{0.0f}, {1.0f}, {-INFINITY}}};
  for (const auto& rows : ramps) {
    SetdB(0.0f);
    CDynamicParamsVariations ramp = MakeVariations(rows);
    // At 2 dB per sample, 4096 samples would add up to 8192 dB, so the limits must hold during the
    // ramp and not just for its start value. The comparisons also fail for NaN, which catches a
    // non-finite step that leaks into the gain.
    for (float v : Run(4096, &ramp)) {
      ASSERT_GE(v, FromdB(-60.0f)) << rows[1][0];
      ASSERT_LE(v, FromdB(60.0f)) << rows[1][0];
    }
  }
}

TEST_F(GainTest, AnEmptyBlockRampsNothing) {
  CDynamicParamsVariations ramp = MakeVariations({{0.0f}, {0.1f}});
  // With no samples the step is never applied, so only the start value of 0 dB remains and the
  // gain is 1.
  Run(0, &ramp);
  EXPECT_EQ(1.0f, gain.GetGain());
}

TEST_F(GainTest, StreamVectorsWithoutChannelsAreLeftUntouched) {
  CBuffers none(0, 4), out(1, 4, 7.0f);
  CProcessContext context;
  context.inputs = &none.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = 4;
  gain.Process(context);
  EXPECT_EQ(out.Channel(0), std::vector<float>(4, 7.0f));
  context.inputs = &out.Streams();
  context.outputs = &none.Streams();
  // With no output channel there is nothing to compare; the check is that the call returns without
  // touching a missing stream.
  gain.Process(context);
}

TEST_F(GainTest, OnlyChannelZeroIsProcessed) {
  SetdB(6.0f);
  CBuffers in(2, 4, 1.0f), out(2, 4, 9.0f);
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = 4;
  gain.Process(context);
  EXPECT_EQ(out.Channel(0), std::vector<float>(4, FromdB(6.0f)));
  // The 9.0 was put there by the test, so finding it again shows that channel 1 is neither
  // processed nor cleared nor copied from the input.
  EXPECT_EQ(out.Channel(1), std::vector<float>(4, 9.0f));
}

TEST_F(GainTest, TheMagnitudeCurveIsDirtyOnlyAfterAChange) {
  IFilter::DirtyFlags& flags = gain.GetCurveOutputsDirty();
  ASSERT_EQ(2, flags.GetCount());
  // Init moved the curve from 0 to unity.
  EXPECT_TRUE(flags.GetAt(0).IsDirty());
  EXPECT_EQ(1.0f, gain.GetCurveOutputs().GetValue(0).Evaluate(1000.0f));
  // Reset the flag first, so that UpdateOutputs with an unchanged gain can be seen to leave it
  // clear.
  flags.GetAt(0).ResetDirty();
  gain.UpdateOutputs();
  EXPECT_FALSE(flags.GetAt(0).IsDirty());

  SetdB(-20.0f);
  gain.UpdateOutputs();
  EXPECT_TRUE(flags.GetAt(0).IsDirty());
  // The curve holds the linear gain, here 0.1, whatever the frequency. Curve 1, the phase, stays
  // at 0 and so never becomes dirty in this test.
  EXPECT_EQ(FromdB(-20.0f), gain.GetCurveOutputs().GetValue(0).Evaluate(50.0f));
  EXPECT_EQ(0.0f, gain.GetCurveOutputs().GetValue(1).Evaluate(50.0f));
  EXPECT_FALSE(flags.GetAt(1).IsDirty());
}

TEST_F(GainTest, DescriptionsShowTheGainWithItsSignAndOneDecimal) {
  ASSERT_EQ(1, gain.GetParamsInfo().GetCount());
  const Nimbal::DataModel::Objects::IConstParamInfo& info = gain.GetParamsInfo().GetAt(0);
  EXPECT_STREQ("Gain", info.GetName());
  EXPECT_STREQ("dB", info.GetUnit());
  EXPECT_EQ(2, info.GetType());
  EXPECT_EQ(-60.0f, info.GetMin());
  EXPECT_EQ(60.0f, info.GetMax());
  EXPECT_EQ(0.0f, info.GetDefault());
  for (const auto& c : std::vector<std::pair<float, std::string>>{{3.0f, "+3.0"}, {-6.04f, "-6.0"}, {0.0f, "+0.0"}}) {
    char* text = nullptr;
    // ToText allocates the string and the caller must release it with delete[]. The sign is
    // printed for zero as well, and -6.04 is rounded to one decimal.
    info.GetValueToText()->ToText(c.first, &text);
    EXPECT_EQ(c.second, text);
    delete[] text;
  }

  ASSERT_EQ(2, gain.GetCurveOutputsInfo().GetCount());
  const Nimbal::DataModel::Objects::IConstCurveInfo& magnitude = gain.GetCurveOutputsInfo().GetAt(0);
  EXPECT_STREQ("Frequency Response (Gain)", magnitude.GetName());
  EXPECT_EQ(22000.0f, magnitude.GetXInfo().GetMax());
  // The display range of the curve ends at 40 dB, a factor of 100, although the parameter itself
  // reaches 60 dB.
  EXPECT_EQ(FromdB(40.0f), magnitude.GetYInfo().GetMax());
  EXPECT_STREQ("Frequency Response (Phase)", gain.GetCurveOutputsInfo().GetAt(1).GetName());
  EXPECT_STREQ("Gain", gain.GetProductInfo().GetName());
  EXPECT_EQ(1, gain.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(1, gain.GetProcessInfo().GetOutputs().GetCount());
  EXPECT_EQ(0, gain.GetOutputParamsInfo().GetCount());
}

TEST_F(GainTest, ACopyStartsAtUnityWithCleanCurvesOfItsOwn) {
  SetdB(12.0f);
  std::unique_ptr<IFilter> clone(gain.Clone());
  CGain& copy = dynamic_cast<CGain&>(*clone);
  // Clone does not carry over the 12 dB. The copy is in the state before Init, with unity gain and
  // a curve still at 0, but it has its own parameter description and can already process.
  EXPECT_EQ(1.0f, copy.GetGain());
  EXPECT_FALSE(copy.GetCurveOutputsDirty().GetAt(0).IsDirty());
  EXPECT_EQ(0.0f, copy.GetCurveOutputs().GetValue(0).Evaluate(1.0f));
  EXPECT_NE(&gain.GetCurveOutputs().GetValue(0), &copy.GetCurveOutputs().GetValue(0));
  EXPECT_EQ(1, copy.GetParamsInfo().GetCount());

  CBuffers in(1, 4, 0.5f), out(1, 4);
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = 4;
  copy.Process(context);
  EXPECT_EQ(out.Channel(0), std::vector<float>(4, 0.5f));

  CGain fresh;
  CGain freshCopy(fresh);
  freshCopy.Process(context);
  EXPECT_EQ(out.Channel(0), std::vector<float>(4, 0.5f));
}

TEST(GainBeforeInitTest, ValuesBeforeInitAreIgnored) {
  CGain gain;
  const float dB = 20.0f;
  gain.SetParamsValues(CParamsValues(1, &dB));
  // 20 dB would be a gain of 10, so 1.0 shows that the value was dropped rather than stored.
  EXPECT_EQ(1.0f, gain.GetGain());
}

}  // namespace
