// The three product filters: what they share (one body over all three), then
// the dual and the stereo product's own lists and signal paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FiltersTestHelpers.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/Function.h"
#include "PluginsFilters/DualTarnixMixer.h"
#include "PluginsFilters/StereoTarnixMixer.h"
#include "PluginsFilters/TarnixMixer.h"
#include "support/AllocationCounter.h"
#include "support/ButterworthReference.h"
#include "support/NaiveDFT.h"

namespace {

using namespace FiltersTest;
using PluginsFilters::CDualTarnixMixer;
using PluginsFilters::CStereoTarnixMixer;
using PluginsFilters::CTarnixMixer;

constexpr double kRate = 44100.0;

// Repeatable noise: the same seed gives the same samples. The generator's state runs on from one
// channel into the next, so the channels differ, which a test of swapped or mixed channels depends
// on.
CChannels Noise(int channels, int samples, unsigned seed) {
  CChannels buffers(channels, samples);
  for (int c = 0; c < channels; ++c) {
    for (float& v : buffers.Channel(c)) {
      seed = seed * 1103515245u + 12345u;
      // Sixteen bits from the middle of the state, 0 to 65535, become -0.5 up to just under 0.5;
      // 32768 gives 0.
      v = static_cast<float>((seed >> 9) & 0xffff) / 65536.0f - 0.5f;
    }
  }
  return buffers;
}

// The chain's switch sections start in their default state; values that
// switch one start its fade, and an Init after those ends it at once. So a
// product started like this sounds from its first sample as its values say.
void Start(Nimbal::Audio::DSP::IFilter& filter, const CParamsValues& values, double rate = kRate) {
  filter.SetParamsValues(values);
  bool ok = true;
  filter.Init(rate, ok);
  EXPECT_TRUE(ok);
}

// A product together with the values a test wants it to have. Set only records a value here; it
// reaches the filter with the next Run, as the start values of every block, or with Restart, which
// also ends the fades it sets off.
template <class T>
struct TProduct {
  explicit TProduct(double rate = kRate) : values(DefaultValues(mixer)) { Start(mixer, values, rate); }
  void Restart() { Start(mixer, values); }
  int Channels() const { return mixer.GetProcessInfo().GetOutputs().GetCount(); }
  // `in` through `filter` in blocks of `block`, the values held.
  CChannels Run(Nimbal::Audio::DSP::IFilter& filter, const CChannels& in, int block = 512) {
    CChannels out(in.GetChannels(), in.GetSamples());
    // The values go along with each block, so a filter other than the member, such as a clone, is
    // driven by the same values without a call of its own.
    const CDynamicParamsVariations held = HoldValues(values);
    for (int start = 0; start < in.GetSamples(); start += block) {
      // The last block takes what is left: 600 samples in blocks of 512 would run as 512 and 88.
      const int n = std::min(block, in.GetSamples() - start);
      CChannels a(in.GetChannels(), n);
      CChannels b(in.GetChannels(), n);
      for (int c = 0; c < in.GetChannels(); ++c) {
        for (int i = 0; i < n; ++i) a.At(c, i) = CChannels(in).At(c, start + i);
      }
      ProcessBlock(filter, a, b, &held);
      for (int c = 0; c < in.GetChannels(); ++c) {
        for (int i = 0; i < n; ++i) out.At(c, start + i) = b.At(c, i);
      }
    }
    return out;
  }
  void Set(const char* name, float value) { SetParam(values, mixer, name, value); }

  // Must stay declared before the values: members are initialised in this order, and the default
  // values are read from the mixer's parameter list.
  T mixer;
  CParamsValues values;
};

// Holds nothing. The tests build their own products, because several need two of them or one at
// another rate.
template <class T>
class ProductFilterTest : public testing::Test {};
using Products = testing::Types<CTarnixMixer, CDualTarnixMixer, CStereoTarnixMixer>;
TYPED_TEST_SUITE(ProductFilterTest, Products);

TYPED_TEST(ProductFilterTest, ACloneHasTheSameListsAndProcessesAlike) {
  TProduct<TypeParam> p;
  p.Set("Bands", 5.0f);
  p.Set("Freq 2-3", 700.0f);
  // Leaves signal and meter state in the original before it is cloned, so the comparison below
  // also covers a clone taken from a product in use.
  p.Run(p.mixer, Noise(p.Channels(), 1024, 1));
  std::unique_ptr<Nimbal::Audio::DSP::IFilter> clone(p.mixer.Clone());
  Start(*clone, p.values);
  EXPECT_EQ(ParamNames(p.mixer), ParamNames(*clone));
  EXPECT_EQ(OutputNames(p.mixer), OutputNames(*clone));
  EXPECT_EQ(p.mixer.GetCurveOutputs().GetCount(), clone->GetCurveOutputs().GetCount());
  // The clone has just been started afresh. The original has to start again too, or its output
  // would still carry the ringing of the first noise and of the fade to five bands.
  p.Restart();
  const CChannels in = Noise(p.Channels(), 4096, 7);
  const CChannels ours = p.Run(p.mixer, in);
  const CChannels theirs = p.Run(*clone, in);
  for (int c = 0; c < p.Channels(); ++c) EXPECT_EQ(CChannels(ours).Channel(c), CChannels(theirs).Channel(c)) << c;
}

TYPED_TEST(ProductFilterTest, TailIsTheLongestMembersTailNotTheirSum) {
  TProduct<TypeParam> p;
  int longest = 0;
  long long sum = 0;
  for (int i = 0; i < p.mixer.GetFiltersCount(); ++i) {
    const int tail = p.mixer.GetItem(i).GetFilter()->GetTailSize();
    longest = std::max(longest, tail);
    sum += tail;
  }
  EXPECT_EQ(longest, p.mixer.GetTailSize());
  // Keeps the check above from passing trivially: the sum can only exceed the longest tail if at
  // least two members have one.
  EXPECT_LT(longest, sum);
  // 4.3 s at 44.1 kHz, the tail that the dual and the stereo channel report on their own.
  EXPECT_GE(p.mixer.GetTailSize(), 189630);
}

TYPED_TEST(ProductFilterTest, ANonFiniteBlockComesOutSilentAndTheNextSoundsAsAfterAFreshStart) {
  TProduct<TypeParam> p;
  const CChannels in = Noise(p.Channels(), 512, 11);
  TProduct<TypeParam> fresh;
  const CChannels expected = fresh.Run(fresh.mixer, in);
  // Other noise first, so that there is filter state to lose. Without it the last comparison would
  // hold even if the bad block reset nothing.
  p.Run(p.mixer, Noise(p.Channels(), 512, 5));
  CChannels bad = Noise(p.Channels(), 64, 9);
  // One infinite sample, in the last channel only and ten samples into the block.
  bad.At(p.Channels() - 1, 10) = std::numeric_limits<float>::infinity();
  const CChannels silent = p.Run(p.mixer, bad);
  // The whole block is silenced in all channels, including the ten good samples before the
  // infinity and, in the products with two channels, the channel that had none.
  for (int c = 0; c < p.Channels(); ++c) EXPECT_EQ(std::vector<float>(64, 0.0f), CChannels(silent).Channel(c));
  const CChannels after = p.Run(p.mixer, in);
  // Exact equality with a product that never heard anything else: neither the earlier noise nor
  // the infinity may linger in a crossover's memory.
  for (int c = 0; c < p.Channels(); ++c) EXPECT_EQ(CChannels(expected).Channel(c), CChannels(after).Channel(c));
}

TYPED_TEST(ProductFilterTest, BlocksWithMovingParametersAllocateNothing) {
  TypeParam host;
  // Set up by hand instead of through TProduct, which starts its mixer without announcing a block
  // size. The announcement comes before Init, and no block below is longer than the 512 samples
  // announced.
  host.SetMaxBlockSize(512);
  bool ok = true;
  host.Init(kRate, ok);
  CParamsValues values = DefaultValues(host);
  // Reaches the host only through the variations below, so the change from the default number of
  // bands to seven also happens inside the counted blocks.
  SetParam(values, host, "Bands", 7.0f);
  std::vector<float> step(values.GetCount(), 0.0f);
  // Per-sample steps: over a block of 512 samples the crossover frequency moves by 5.12 Hz and the
  // reset value by 0.512.
  step[ParamIndex(host, "Freq 1-2")] = 0.01f;
  step[ParamIndex(host, "B2 Reset Max")] = 0.001f;
  const CDynamicParamsVariations moving = MakeVariations({ReadValues(values), step});
  const CDynamicParamsVariations held = HoldValues(values);
  CChannels in = Noise(host.GetProcessInfo().GetOutputs().GetCount(), 512, 3);
  CChannels out(in.GetChannels(), 512);
  // There is no warm-up pass, so the first block after Init is counted as well.
  NimbalTest::CAllocationScope scope;
  for (int n : {512, 1, 100}) {
    for (const IParamsVariations* variations : {static_cast<const IParamsVariations*>(&moving),
                                                static_cast<const IParamsVariations*>(&held)}) {
      CProcessContext context;
      context.inputs = &in.Streams();
      context.outputs = &out.Streams();
      // Only the count changes. Shorter blocks read and write the head of the same 512-sample
      // buffers, so nothing has to be built inside the counted part.
      context.samplesCount = n;
      context.variations = variations;
      host.Process(context);
      host.UpdateOutputs();
    }
  }
  EXPECT_EQ(0, scope.GetCount());
}

// An impulse, then tail blocks as a host renders them once its input is
// silent: the crossovers ring out through the tail as they do in blocks, so
// the whole response is the crossover sum of the defaults, the cascade of the
// active crossovers' all-passes.
TYPED_TEST(ProductFilterTest, AnImpulseRingsOutThroughTheTailAsTheCrossoverSum) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kdBTolerance = 0.1;
  constexpr int kBlock = 512;
  // 65536 samples are 128 blocks, about 1.5 s at 44.1 kHz, long enough for the crossovers to ring
  // out. A response cut short would show as ripple in the measured magnitude.
  constexpr int kLength = 1 << 16;
  for (double rate : {44100.0, 48000.0}) {
    SCOPED_TRACE(rate);
    TProduct<TypeParam> p(rate);
    const int channels = p.Channels();
    const IFilter::ConstParamsInfo& infos = p.mixer.GetParamsInfo();
    // The reference is built from the published defaults rather than from fixed numbers, so it
    // follows when a default changes. Four bands give three crossovers, "1-2" to "3-4".
    const int crossovers = static_cast<int>(infos.GetAt(ParamIndex(p.mixer, "Bands")).GetDefault()) - 1;
    std::vector<NimbalTest::CButterworthReference> allPasses;
    for (int j = 0; j < crossovers; ++j) {
      const std::string pair = std::to_string(j + 1) + "-" + std::to_string(j + 2);
      const float frequency = infos.GetAt(ParamIndex(p.mixer, ("Freq " + pair).c_str())).GetDefault();
      const int order = static_cast<int>(infos.GetAt(ParamIndex(p.mixer, ("Slope " + pair).c_str())).GetDefault());
      // The reference takes its frequency in radians per sample: 1000 Hz at 44.1 kHz is about
      // 0.142.
      allPasses.emplace_back(order, 2.0 * kPi * frequency / rate, NimbalTest::CButterworthReference::kAllPass);
    }

    CChannels in(channels, kBlock);
    CChannels out(channels, kBlock);
    for (int c = 0; c < channels; ++c) in.At(c, 0) = 1.0f;
    ProcessBlock(p.mixer, in, out);
    std::vector<std::vector<float>> responses(channels);
    for (int done = 0; done < kLength; done += kBlock) {
      // The first pass stores the block that held the impulse, processed above; the other 127
      // passes render the tail.
      if (done > 0) ProcessTailBlock(p.mixer, out);
      for (int c = 0; c < channels; ++c) {
        responses[c].insert(responses[c].end(), out.Channel(c).begin(), out.Channel(c).end());
      }
    }
    for (double f : SumProbeFrequencies()) {
      const double w = 2.0 * kPi * f / rate;
      // Filters in series multiply their responses. An all-pass has magnitude 1, so the expected
      // level stays at about 0 dB at whatever frequency is probed.
      std::complex<double> sum = 1.0;
      for (const auto& allPass : allPasses) sum *= allPass.Response(w);
      const double expected = 20.0 * std::log10(std::abs(sum));
      for (int c = 0; c < channels; ++c) {
        const double measured = 20.0 * std::log10(std::abs(NimbalTest::NaiveTransformAt(responses[c], w)));
        EXPECT_NEAR(expected, measured, kdBTolerance) << "channel " << c << " at " << f << " Hz";
      }
    }
  }
}

// The editor reads the curves through copies made away from the audio thread
// from records of them (Math::CFunctionShape): every curve, in every wiring
// the switches give it, is recorded whole and rebuilt as it evaluates.
TYPED_TEST(ProductFilterTest, EveryCurveIsRebuiltFromItsRecordInEveryWiring) {
  TProduct<TypeParam> p;
  // The steps add up, since a value stays until a later step changes it. "Bands" 3, for example,
  // arrives while band 3 is still soloed and band 4 bypassed, and the last step moves crossover
  // 1-2 when only one band is left.
  const struct {
    const char* name;
    float value;
  } kSteps[] = {{"Bands", 7.0f},    {"Slope 1-2", 16.0f}, {"Slope 2-3", 3.0f}, {"Slope 6-7", 1.0f},
                {"B2 Mute", 1.0f},  {"B3 Solo", 1.0f},    {"B4 Bypass", 1.0f}, {"Bands", 3.0f},
                {"B3 Solo", 0.0f},  {"Bands", 2.0f},      {"Bands", 1.0f},     {"Freq 1-2", 1000.0f}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(std::string(step.name) + " " + std::to_string(step.value));
    p.Set(step.name, step.value);
    // Set has only recorded the value; this run brings it to the mixer, and the refresh after it
    // brings the curves up to date.
    p.Run(p.mixer, Noise(p.Channels(), 2048, 3));
    p.mixer.UpdateOutputs();
    const auto& curves = p.mixer.GetCurveOutputs();
    for (int c = 0; c < curves.GetCount(); ++c) {
      SCOPED_TRACE("curve " + std::to_string(c));
      Nimbal::Math::CFunctionShape shape;
      shape.Add(&curves.GetValue(c));
      // Checked before building, because a function rebuilt from a partial record would say
      // nothing about the curve.
      ASSERT_TRUE(shape.IsComplete());
      std::unique_ptr<Nimbal::Math::IFunction> rebuilt(shape.BuildFunction());
      ASSERT_NE(nullptr, rebuilt);
      // Nineteen frequencies from 20 Hz to about 16 kHz. The equality is exact, so the rebuilt
      // function has to reach its result by the same arithmetic as the curve.
      for (double f = 20.0; f < 22000.0; f *= 1.45)
        ASSERT_EQ(curves.GetValue(c).Evaluate(float(f)), rebuilt->Evaluate(float(f))) << f << " Hz";
    }
  }
}

TYPED_TEST(ProductFilterTest, SlopeTextsReadTwelveDecibelsPerOctavePerStepOverTheSameStoredRange) {
  // No Init is needed: the parameter list is complete once the mixer is constructed.
  TypeParam mixer;
  for (int m = 1; m < 7; ++m) {
    const std::string name = "Slope " + std::to_string(m) + "-" + std::to_string(m + 1);
    const auto& info = mixer.GetParamsInfo().GetAt(ParamIndex(mixer, name.c_str()));
    SCOPED_TRACE(name);
    EXPECT_EQ(1.0f, info.GetMin());
    EXPECT_EQ(16.0f, info.GetMax());
    EXPECT_EQ(4.0f, info.GetDefault());
    // The stored value is the step count and only its text is in decibels: 1 reads "12 dB/oct",
    // the default 4 "48 dB/oct" and 16 "192 dB/oct".
    for (int n = 1; n <= 16; ++n) EXPECT_EQ(std::to_string(12 * n) + " dB/oct", ValueText(info, float(n)));
  }
}

// The band block of a channel with the given own parameters, for bands 1 … 7.
std::vector<std::string> CoreNames(const std::vector<const char*>& own) {
  // Gives 1 + 7 · (3 + own) + 12 names: 83 for a channel with seven parameters of its own and 62
  // for one with four. The fixed indices in the tests below follow from these counts.
  std::vector<std::string> names = {"Bands"};
  for (int m = 1; m <= 7; ++m) {
    const std::string prefix = "B" + std::to_string(m) + " ";
    for (const char* sw : {"Bypass", "Mute", "Solo"}) names.push_back(prefix + sw);
    for (const char* name : own) names.push_back(prefix + name);
    // Seven bands meet at six crossovers, so band 7 is followed by no frequency and slope pair.
    if (m < 7) {
      const std::string pair = std::to_string(m) + "-" + std::to_string(m + 1);
      names.push_back("Freq " + pair);
      names.push_back("Slope " + pair);
    }
  }
  return names;
}

// The meters of the seven bands, then the same set without a prefix for the master: six meters per
// channel give 8 · 6 = 48 names.
std::vector<std::string> MeterNames(const std::vector<const char*>& own) {
  std::vector<std::string> names;
  for (int m = 1; m <= 7; ++m) {
    for (const char* name : own) names.push_back("B" + std::to_string(m) + " " + name);
  }
  for (const char* name : own) names.push_back(name);
  return names;
}

TEST(DualTarnixMixerTest, PublishesNinetyTwoParametersFortyEightMetersAndElevenCurves) {
  CDualTarnixMixer mixer;
  const std::vector<const char*> own = {"Gain Ch1", "Gain Ch2", "Pan Ch1", "Pan Ch2", "Mute Ch1", "Mute Ch2",
                                        "Reset Max"};
  std::vector<std::string> names = CoreNames(own);
  // The switch stands before the band block and moves it up by one. The block then fills 1 to 83,
  // the master's own parameters 84 to 90, and "Analysis" is 91.
  names.insert(names.begin(), "M/S");
  for (const char* name : own) names.push_back(name);
  names.push_back("Analysis");
  EXPECT_EQ(names, ParamNames(mixer));
  ASSERT_EQ(92u, names.size());
  EXPECT_EQ(0.0f, mixer.GetParamsInfo().GetAt(0).GetDefault());
  EXPECT_EQ("Off", ValueText(mixer.GetParamsInfo().GetAt(0), 0.0f));
  EXPECT_EQ(1.0f, mixer.GetParamsInfo().GetAt(91).GetDefault());
  // The master pans, 86 and 87, start at opposite ends, which keeps the two channels apart.
  EXPECT_EQ(-100.0f, mixer.GetParamsInfo().GetAt(86).GetDefault());
  EXPECT_EQ(100.0f, mixer.GetParamsInfo().GetAt(87).GetDefault());
  EXPECT_EQ(MeterNames({"Peak Ch1", "Peak Hold Ch1", "Max Peak Ch1", "Peak Ch2", "Peak Hold Ch2", "Max Peak Ch2"}),
            OutputNames(mixer));
  EXPECT_EQ(11, mixer.GetCurveOutputs().GetCount());
  EXPECT_EQ(11, mixer.GetCurveOutputsInfo().GetCount());
  EXPECT_STREQ("Dual Channels Sonvelle", mixer.GetProductInfo().GetComment());
  EXPECT_EQ(2, mixer.GetProcessInfo().GetInputs().GetCount());
}

TEST(DualTarnixMixerTest, MidSideOnEqualsOffAtTheDefaultsOnceTheFadesAreOver) {
  TProduct<CDualTarnixMixer> off;
  TProduct<CDualTarnixMixer> on;
  on.Set("M/S", 1.0f);
  // Ends the fade that turning "M/S" on has started. The other product was started with its final
  // values, so both sound settled from the first sample.
  on.Restart();
  const CChannels in = Noise(2, 2048, 4);
  CChannels a = off.Run(off.mixer, in);
  CChannels b = on.Run(on.mixer, in);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 2048; ++i) ASSERT_NEAR(a.At(c, i), b.At(c, i), 1e-5f) << c << " " << i;
  }
  // With "M/S" on the pans move signal between mid and side: crossed master
  // pans swap them, and decoding the swapped pair gives −L and R.
  on.Set("Pan Ch1", 100.0f);
  on.Set("Pan Ch2", -100.0f);
  // Ends the pan and switch fades and also clears what the last run left in the filters, so this
  // run lines up with the first product's output, which came from a fresh start.
  on.Restart();
  CChannels crossed = on.Run(on.mixer, in);
  for (int i = 0; i < 2048; ++i) {
    // The signs fit a side taken as (R − L) / 2. With L = 0.5 and R = 0.25, mid is 0.375 and side
    // -0.125; swapped, they decode to -0.125 − 0.375 = -0.5 and -0.125 + 0.375 = 0.25.
    ASSERT_NEAR(-a.At(0, i), crossed.At(0, i), 1e-5f) << i;
    ASSERT_NEAR(a.At(1, i), crossed.At(1, i), 1e-5f) << i;
  }
}

TEST(StereoTarnixMixerTest, PublishesSixtySixParametersWithANarrowingMasterSpread) {
  CStereoTarnixMixer mixer;
  std::vector<std::string> names = CoreNames({"Gain", "Spread", "Pan", "Reset Max"});
  // The master has no "Pan", unlike the bands. After 62 names of the band block its gain is 62,
  // its spread 63, the reset 64 and "Analysis" 65.
  for (const char* name : {"Gain", "Spread", "Reset Max", "Analysis"}) names.push_back(name);
  EXPECT_EQ(names, ParamNames(mixer));
  ASSERT_EQ(66u, names.size());
  const auto& spread = mixer.GetParamsInfo().GetAt(63);
  EXPECT_EQ(-100.0f, spread.GetMin());
  EXPECT_EQ(0.0f, spread.GetMax());
  EXPECT_EQ(0.0f, spread.GetDefault());
  EXPECT_EQ("-12.50", ValueText(spread, -12.5f));
  // Index 5 is "B1 Spread", after "Bands", three switches and the band's gain.
  EXPECT_EQ(100.0f, mixer.GetParamsInfo().GetAt(5).GetMax());  // band spreads keep both ways
  EXPECT_EQ(1.0f, mixer.GetParamsInfo().GetAt(65).GetDefault());
  EXPECT_EQ(MeterNames({"Peak(L)", "Peak Hold(L)", "Max Peak(L)", "Peak(R)", "Peak Hold(R)", "Max Peak(R)"}),
            OutputNames(mixer));
  EXPECT_EQ(11, mixer.GetCurveOutputsInfo().GetCount());
}

TEST(StereoTarnixMixerTest, MasterSpreadAtMinusOneHundredGivesTheMonoSumOnBothSides) {
  TProduct<CStereoTarnixMixer> p;
  // One band leaves no crossover in the path. Its phase shift would otherwise keep the output from
  // being compared with the input sample by sample.
  p.Set("Bands", 1.0f);
  p.Set("Spread", -100.0f);
  const CChannels in = Noise(2, 1024, 6);
  CChannels out = p.Run(p.mixer, in);
  CChannels source(in);
  for (int i = 0; i < 1024; ++i) {
    // Both sides must be identical to the last bit, while the sum itself may differ from the
    // expected mean by rounding.
    ASSERT_EQ(out.At(0, i), out.At(1, i)) << i;
    ASSERT_NEAR((source.At(0, i) + source.At(1, i)) * 0.5f, out.At(0, i), 1e-6f) << i;
  }
}

}  // namespace
