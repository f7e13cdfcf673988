/*
 * Feeds synthetic signals through the spectrum analyser and checks the sizes, timing and curves
 * that come out. The fixture's Run cuts samples into blocks, hands parameters over with the first
 * one and refreshes the outputs at the end; Sample and Curve then read the result, from the
 * engine's tables or through the public functions. Most tones sit exactly on an analysis bin, so
 * their levels can be worked out by hand. Parameters and smoothing state carry over from one Run
 * to the next within a test, and several tests build on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/Filters/SpectrumAnalyzer.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;
using DSPTest::MakeVariations;
using Filters::CSpectrumAnalyzer;
using NimbalTest::CAllocationScope;

const double kPi = 3.14159265358979323846;
const double kRate = 44100.0;
const CSpectrumAnalyzer::CSettings kMono = {1, 20.0f, 22000.0f, -120.0f};
const CSpectrumAnalyzer::CSettings kStereo = {2, 20.0f, 22000.0f, -120.0f};

// Default parameter values, in parameter order.
std::vector<float> Defaults() { return {7.0f, 100.0f, 0.0f, 300.0f, 0.0f, -120.0f, 0.0f}; }

// Passing bin * kRate / 2048 as the frequency gives a whole number of cycles in 2048 samples: bin
// 20 is about 430.7 Hz and repeats 20 times, so the tone peaks in one known bin.
std::vector<float> Sine(double frequency, int count, float amplitude = 1.0f) {
  std::vector<float> samples(count);
  for (int i = 0; i < count; ++i) samples[i] = amplitude * static_cast<float>(std::sin(2.0 * kPi * frequency * i / kRate));
  return samples;
}

class SpectrumAnalyzerTest : public testing::Test {
protected:
  explicit SpectrumAnalyzerTest(const CSpectrumAnalyzer::CSettings& settings = kMono) : analyzer(settings) {}

  void SetUp() override {
    // Set before Init, because the fraction decides where the first frame starts. Left alone it
    // may lie anywhere from 0 up to 1, and a run of 2048 samples might then not fill a frame.
    analyzer.SetStartFraction(0.0f);
    bool ok = true;
    analyzer.Init(kRate, ok);
    // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
    // with an analyser that failed to initialise.
    ASSERT_TRUE(ok);
  }

  // Runs the samples through in blocks of 512, the same on every channel, with
  // `values` as the first block's parameters when given.
  void Run(const std::vector<float>& samples, const std::vector<float>& values = {}) {
    const int channels = analyzer.GetSettings().channels;
    for (size_t start = 0; start < samples.size(); start += 512) {
      const int count = static_cast<int>(std::min<size_t>(512, samples.size() - start));
      CBuffers buffers(channels, count);
      for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < count; ++i) buffers.At(c, i) = samples[start + i];
      }
      CDynamicParamsVariations variations = MakeVariations({values});
      CProcessContext context;
      context.inputs = &buffers.Streams();
      context.outputs = &buffers.Streams();
      context.samplesCount = count;
      // Later blocks get null and keep the values set by the first. A Run without values likewise
      // stays on the parameters of the Run before, which the tests with a second, silent Run
      // depend on.
      context.variations = start == 0 && !values.empty() ? &variations : nullptr;
      analyzer.Process(context);
    }
    analyzer.UpdateOutputs();
  }

  const Nimbal::Math::IFunction& Curve(int index) { return analyzer.GetCurveOutputs().GetValue(index); }
  // The curve's stored sample j (bin j of the analysis).
  float Sample(int curve, int j) {
    // Curves come in pairs, one pair per channel with the instant curve first: curve 2 is engine
    // 1's instant curve and curve 3 its max curve.
    const Algorithm::CFFTAnalyzer& engine = analyzer.GetEngine(curve / 2);
    const auto& table = (curve % 2 == 0 ? engine.GetInstantCurveTable() : engine.GetMaxCurveTable()).GetTable();
    return table.GetValues()[j];
  }

  // The abscissa of curve sample j.
  float X(int j) {
    const auto& table = analyzer.GetEngine(0).GetInstantCurveTable().GetTable();
    // There are count - 1 gaps between count samples, so sample 0 gives 0 and the last one the
    // full width of the table.
    return j * (table.GetMax() - table.GetMin()) / (table.GetCount() - 1);
  }

  CSpectrumAnalyzer analyzer;
};

class StereoSpectrumAnalyzerTest : public SpectrumAnalyzerTest {
protected:
  StereoSpectrumAnalyzerTest() : SpectrumAnalyzerTest(kStereo) {}
};

}  // namespace

TEST(SpectrumAnalyzerDescriptionTest, DescribesProductParametersAndChannels) {
  // Init is not called here: names, ranges and curve descriptions have to be complete after
  // construction alone.
  const CSpectrumAnalyzer analyzer(kMono);
  EXPECT_STREQ("Spectrum Analyzer", analyzer.GetProductInfo().GetName());
  EXPECT_STREQ("1.0", analyzer.GetProductInfo().GetVersion());
  EXPECT_EQ(1, analyzer.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(0, analyzer.GetProcessInfo().GetOutputs().GetCount());

  struct Param {
    const char* name;
    int type;
    const char* unit;
    float min, max, defaultValue;
  } params[] = {{"Precision", 1, "", 1, 10, 7},        {"Speed", 2, "%", 0, 200, 100},
                {"Attack", 2, "ms", 0, 5000, 0},       {"Release", 2, "ms", 0, 5000, 300},
                {"Peak Reset", 2, "dB/s", 0, 60, 0},   {"Abs Threshold", 2, "dB", -120, 0, -120},
                {"Rel Threshold", 2, "%", 0, 100, 0}};
  const auto& infos = analyzer.GetParamsInfo();
  // A wrong count ends the test here, before the loop could index past the list.
  ASSERT_EQ(7, infos.GetCount());
  for (int i = 0; i < 7; ++i) {
    const auto& info = infos.GetAt(i);
    EXPECT_STREQ(params[i].name, info.GetName()) << i;
    EXPECT_EQ(params[i].type, info.GetType()) << i;
    EXPECT_STREQ(params[i].unit, info.GetUnit()) << i;
    EXPECT_EQ(params[i].min, info.GetMin()) << i;
    EXPECT_EQ(params[i].max, info.GetMax()) << i;
    EXPECT_EQ(params[i].defaultValue, info.GetDefault()) << i;
  }
  EXPECT_STREQ("Precision of the audio to frequencies transform.", infos.GetAt(0).GetComment());

  const auto& curves = analyzer.GetCurveOutputsInfo();
  ASSERT_EQ(2, curves.GetCount());
  EXPECT_STREQ("Instant Spectrum", curves.GetAt(0).GetName());
  EXPECT_STREQ("Max Spectrum", curves.GetAt(1).GetName());
  EXPECT_EQ(20.0f, curves.GetAt(0).GetXInfo().GetMin());
  EXPECT_EQ(22000.0f, curves.GetAt(0).GetXInfo().GetMax());
  EXPECT_EQ(10.0f, curves.GetAt(1).GetXInfo().GetMin());
  EXPECT_EQ(-120.0f, curves.GetAt(1).GetYInfo().GetMin());
  EXPECT_EQ(0.0f, curves.GetAt(1).GetYInfo().GetMax());
  EXPECT_STREQ("dB", curves.GetAt(0).GetYInfo().GetUnit());
  EXPECT_EQ(2, analyzer.GetCurveOutputs().GetCount());
}

TEST(SpectrumAnalyzerDescriptionTest, SeveralChannelsNameTheirCurvesWithTheChannelIndex) {
  const CSpectrumAnalyzer analyzer(kStereo);
  EXPECT_EQ(2, analyzer.GetProcessInfo().GetInputs().GetCount());
  const auto& curves = analyzer.GetCurveOutputsInfo();
  ASSERT_EQ(4, curves.GetCount());
  const char* names[] = {"Instant Spectrum(0)", "Max Spectrum(0)", "Instant Spectrum(1)", "Max Spectrum(1)"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(names[i], curves.GetAt(i).GetName()) << i;
  EXPECT_EQ(4, analyzer.GetCurveOutputs().GetCount());
  EXPECT_EQ(4, const_cast<CSpectrumAnalyzer&>(analyzer).GetCurveOutputsDirty().GetCount());
}

TEST(SpectrumAnalyzerSizesTest, PrecisionGivesPowersOfTwoThatDoubleWithTheRate) {
  for (int p = 1; p <= 10; ++p) {
    // Precision 1 gives 32, 7 gives 2048 and 10 gives 16384. Doubling the size along with the rate
    // keeps the time that a block covers the same.
    const int base = 1 << (p + 4);
    EXPECT_EQ(base, CSpectrumAnalyzer::ComputeBlockSize(44100.0, p)) << p;
    EXPECT_EQ(base, CSpectrumAnalyzer::ComputeBlockSize(48000.0, p)) << p;
    EXPECT_EQ(2 * base, CSpectrumAnalyzer::ComputeBlockSize(88200.0, p)) << p;
    EXPECT_EQ(2 * base, CSpectrumAnalyzer::ComputeBlockSize(96000.0, p)) << p;
  }
  // 66150 Hz: target exactly 48, halfway from 32 to 64, goes down; 67000 Hz: 49 goes up.
  EXPECT_EQ(32, CSpectrumAnalyzer::ComputeBlockSize(66150.0, 1));
  EXPECT_EQ(64, CSpectrumAnalyzer::ComputeBlockSize(67000.0, 1));
}

TEST(SpectrumAnalyzerSizesTest, FramesFollowTheSpeedWithAtLeastOnePerBlock) {
  EXPECT_EQ(4, CSpectrumAnalyzer::ComputeFrameCount(16384, 44100.0, 100.0f));
  // Twice the speed gives 7 frames, not twice 4, so the count cannot be scaled from one that is
  // already rounded.
  EXPECT_EQ(7, CSpectrumAnalyzer::ComputeFrameCount(16384, 44100.0, 200.0f));
  EXPECT_EQ(1, CSpectrumAnalyzer::ComputeFrameCount(16384, 44100.0, 0.0f));
  EXPECT_EQ(1, CSpectrumAnalyzer::ComputeFrameCount(2048, 44100.0, 100.0f));
}

TEST_F(SpectrumAnalyzerTest, DefaultParametersAnalyseBlocksOf2048WithOneFrame) {
  const Algorithm::CFFTAnalyzer& engine = analyzer.GetEngine(0);
  EXPECT_EQ(2048, engine.GetSize());
  EXPECT_EQ(1, engine.GetFrameCount());
  // 2048 / 2 - 1 = 1023, so the valid indices for Sample at this size are 0 to 1022.
  EXPECT_EQ(1023, engine.GetCurveSampleCount());
  EXPECT_EQ(0.0f, engine.GetAttackCoefficient());
  // 300 ms at 44100 Hz is 0.3 * 44100 = 13230 samples.
  EXPECT_EQ(13230.0f, engine.GetReleaseSamples());
  EXPECT_EQ(-200.0f, engine.GetFloor());
  EXPECT_EQ(0, engine.GetFramePosition(0));
  // The release time counts per 20 dB, so a fall of 200 dB takes ten times 13230 = 132300 samples.
  // Two blocks of 2048 add 4096, which gives the total on the next line.
  EXPECT_EQ(2 * 2048 + 13230 * 200 / 20, analyzer.GetTailSize());
  EXPECT_EQ(136396, analyzer.GetTailSize());
}

TEST_F(SpectrumAnalyzerTest, TailCountsThePeakDecayWhenItIsSlower) {
  std::vector<float> values = Defaults();
  values[CSpectrumAnalyzer::kRelease] = 0.0f;
  values[CSpectrumAnalyzer::kPeakReset] = 1.0f;  // 200 dB at 1 dB/s
  analyzer.SetParamsValues(DSPTest::MakeVariations({values}).GetAt(0));
  // With the release at zero the peak decay alone counts: 200 s, or about 8.8 million samples. The
  // expected value repeats the float rounding of the time step, because an exact 200 * 44100 could
  // differ from it.
  EXPECT_EQ(2 * 2048 + static_cast<int>(200.0f / static_cast<float>(1.0 / kRate)), analyzer.GetTailSize());
}

TEST_F(SpectrumAnalyzerTest, PrecisionOutsideItsRangeIsTakenToTheNearestEnd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the sizes test's formula, 1 << (p + 4), a precision of -5 would shift by -1 and 1e9 by far
  // more than an int has bits, so the value must be limited before use. NaN fails every ordered
  // comparison and still has to end at the low size.
  struct Case {
    float precision;
    int size;
  } cases[] = {{-100.0f, 32}, {-6.0f, 32}, {-5.0f, 32}, {0.0f, 32}, {1.0f, 32},
               {10.0f, 16384}, {11.0f, 16384}, {1e9f, 16384}, {nan, 32}};
  for (const Case& c : cases) {
    std::vector<float> values = Defaults();
    values[CSpectrumAnalyzer::kPrecision] = c.precision;
    // The 1024 samples are fewer than the largest size, yet the new size must already show: it
    // takes effect with the block that brings it, not when an analysis completes.
    Run(Sine(1000.0, 1024), values);
    EXPECT_EQ(c.size, analyzer.GetEngine(0).GetSize()) << c.precision;
  }
}

TEST_F(SpectrumAnalyzerTest, FullScaleSineReadsAboutMinusSixDecibelsAndSilenceSitsAtTheFloor) {
  const int bin = 93;
  const double frequency = bin * kRate / 2048;
  Run(Sine(frequency, 4096));
  // A sine of amplitude 1 reads as half of it: 20 * log10(0.5) = -6.02 dB.
  EXPECT_NEAR(-6.02f, Sample(0, bin), 0.05f);
  EXPECT_NEAR(-6.02f, Sample(1, bin), 0.05f);
  EXPECT_NEAR(-6.02f, Curve(0).Evaluate(X(bin)), 0.05f);
  EXPECT_TRUE(analyzer.GetCurveOutputsDirty().GetAt(0).IsDirty());
  EXPECT_TRUE(analyzer.GetCurveOutputsDirty().GetAt(1).IsDirty());

  std::vector<float> values = Defaults();
  // With the default release the curve would still be falling: 4096 samples at 20 dB per 13230 are
  // just about 6 dB.
  values[CSpectrumAnalyzer::kRelease] = 0.0f;
  Run(std::vector<float>(4096, 0.0f), values);
  for (int j = 0; j < 1023; ++j) ASSERT_EQ(-200.0f, Sample(0, j)) << j;
}

TEST_F(SpectrumAnalyzerTest, AbsoluteAndRelativeThresholdsHideQuietBins) {
  std::vector<float> tones = Sine(50 * kRate / 2048, 2048);
  const std::vector<float> quiet = Sine(300 * kRate / 2048, 2048, 0.001f);  // about -66 dB
  for (size_t i = 0; i < tones.size(); ++i) tones[i] += quiet[i];

  std::vector<float> values = Defaults();
  values[CSpectrumAnalyzer::kAbsThreshold] = -50.0f;
  Run(tones, values);
  EXPECT_NEAR(-6.02f, Sample(0, 50), 0.05f);
  EXPECT_EQ(-200.0f, Sample(0, 300));

  values[CSpectrumAnalyzer::kAbsThreshold] = -120.0f;
  Run(tones, values);
  EXPECT_NEAR(-66.0f, Sample(0, 300), 0.2f);

  values[CSpectrumAnalyzer::kRelThreshold] = 80.0f;  // -200 + 0.8 * 194 dB: about -45 dB
  Run(tones, values);
  EXPECT_NEAR(-6.02f, Sample(0, 50), 0.05f);
  // This bin read -66 dB one step earlier and the release is still 300 ms, so a gradual fall could
  // not have reached the floor yet. A threshold drops a bin straight to -200.
  EXPECT_EQ(-200.0f, Sample(0, 300));
}

TEST_F(SpectrumAnalyzerTest, ZeroAttackAndReleaseFollowEachBlockAtOnce) {
  std::vector<float> values = Defaults();
  values[CSpectrumAnalyzer::kRelease] = 0.0f;
  Run(Sine(20 * kRate / 2048, 2048), values);
  EXPECT_NEAR(-6.02f, Sample(0, 20), 0.05f);
  Run(std::vector<float>(2048, 0.0f));
  EXPECT_EQ(-200.0f, Sample(0, 20));
  EXPECT_NEAR(-6.02f, Sample(1, 20), 0.05f);  // the max curve holds without a decay
}

TEST_F(SpectrumAnalyzerTest, HugeOrNonFiniteInputLeavesFiniteCurvesThatFollowTheNextSignal) {
  std::vector<float> values = Defaults();
  values[CSpectrumAnalyzer::kRelease] = 0.0f;
  const std::vector<float> sine = Sine(20 * kRate / 2048, 2048);
  // Squaring an amplitude of 1e30 gives 1e60, beyond the largest float of about 3.4e38, so a power
  // computed in float would become infinite.
  std::vector<float> huge = Sine(20 * kRate / 2048, 2048, 1e30f);
  std::vector<float> broken = sine;
  // A Fourier transform mixes each sample of the block into every bin, so a single NaN or infinity
  // can spoil the whole spectrum.
  broken[700] = std::nanf("");
  broken[701] = INFINITY;
  for (const std::vector<float>* hostile : {&huge, &broken}) {
    Run(*hostile, values);
    for (int j = 0; j < 1023; ++j) {
      ASSERT_TRUE(std::isfinite(Sample(0, j))) << j;
      ASSERT_TRUE(std::isfinite(Sample(1, j))) << j;
    }
    // A bad value left in the smoothing state would show up here. The zero release carries over,
    // so the huge level may not linger either.
    Run(sine);
    EXPECT_NEAR(-6.02f, Sample(0, 20), 0.05f);
  }
}

TEST_F(SpectrumAnalyzerTest, MaxCurveFallsAtThePeakResetSpeed) {
  std::vector<float> values = Defaults();
  values[CSpectrumAnalyzer::kRelease] = 0.0f;
  values[CSpectrumAnalyzer::kPeakReset] = 60.0f;
  Run(Sine(20 * kRate / 2048, 2048), values);
  const float peak = Sample(1, 20);
  Run(std::vector<float>(2048, 0.0f));
  // The fall is 2048 * 60 / 44100, about 2.79 dB, which takes the maximum from about -6.02 to
  // -8.81.
  EXPECT_NEAR(peak - 2048 * static_cast<float>(60.0 / kRate), Sample(1, 20), 1e-3f);
}

TEST_F(SpectrumAnalyzerTest, ABlockWithFewerStreamsThanChannelsIsSkipped) {
  CSpectrumAnalyzer stereo(kStereo);
  stereo.SetStartFraction(0.0f);
  bool ok = true;
  stereo.Init(kRate, ok);
  CBuffers one(1, 2048, 0.5f);
  CProcessContext context;
  context.inputs = &one.Streams();
  context.outputs = &one.Streams();
  context.samplesCount = 2048;
  stereo.Process(context);
  EXPECT_EQ(0, stereo.GetEngine(0).GetFramePosition(0));
  stereo.UpdateOutputs();
  // After exactly 2048 samples a frame could stand at position 0 again, so the position alone
  // would not prove the skip; the untouched spectrum supports it.
  EXPECT_EQ(0.0f, stereo.GetEngine(0).GetSpectrum(0));
}

TEST_F(StereoSpectrumAnalyzerTest, EachChannelHasItsOwnEngineAndCurves) {
  // Run would put the same signal on both channels, so the buffers are filled by hand and channel
  // 0 stays silent.
  CBuffers buffers(2, 2048);
  const std::vector<float> sine = Sine(40 * kRate / 2048, 2048);
  for (int i = 0; i < 2048; ++i) buffers.At(1, i) = sine[i];
  CProcessContext context;
  context.inputs = &buffers.Streams();
  context.outputs = &buffers.Streams();
  context.samplesCount = 2048;
  analyzer.Process(context);
  analyzer.UpdateOutputs();
  EXPECT_EQ(-200.0f, Sample(0, 40));
  EXPECT_NEAR(-6.02f, Sample(2, 40), 0.05f);
  EXPECT_NE(&Curve(0), &Curve(2));
  EXPECT_NE(&Curve(0), &Curve(1));
}

TEST_F(SpectrumAnalyzerTest, StartOffsetDelaysTheFirstFrameAfterAReset) {
  CSpectrumAnalyzer late(kMono);
  late.SetStartFraction(0.25f);
  bool ok = true;
  late.Init(kRate, ok);
  // -0.25 * 2048 = -512: that many samples have to pass before the first frame begins.
  EXPECT_EQ(-512, late.GetEngine(0).GetFramePosition(0));

  const CSpectrumAnalyzer random(kMono);
  const float fraction = random.GetEngine(0).GetStartFraction();
  EXPECT_GE(fraction, 0.0f);
  EXPECT_LT(fraction, 1.0f);
}

TEST_F(SpectrumAnalyzerTest, ClonesAnalyseOnTheirOwn) {
  Run(Sine(30 * kRate / 2048, 2048));
  std::unique_ptr<IFilter> clone(analyzer.Clone());
  CSpectrumAnalyzer& copy = dynamic_cast<CSpectrumAnalyzer&>(*clone);
  EXPECT_EQ(2048, copy.GetEngine(0).GetSize());
  EXPECT_EQ(2, copy.GetCurveOutputsInfo().GetCount());
  const Nimbal::Math::IFunction& copied = copy.GetCurveOutputs().GetValue(0);
  EXPECT_NE(&copied, &Curve(0));
  const float x = X(30);
  // The clone has processed nothing itself, so this level must come from the state it took over.
  EXPECT_NEAR(-6.02f, copied.Evaluate(x), 0.05f);
  Run(std::vector<float>(2048, 0.0f));
  // The default release lets the curve fall by about 2048 / 13230 * 20 = 3.1 dB, to roughly -9.
  EXPECT_LT(Curve(0).Evaluate(x), -7.0f);
  EXPECT_NEAR(-6.02f, copied.Evaluate(x), 0.05f);
}

// Sizes change inside blocks on the audio thread: Init has made room for the
// largest analysis at its rate, so nothing is allocated then.
TEST_F(SpectrumAnalyzerTest, ParameterChangesInsideBlocksAllocateNothing) {
  std::vector<float> largest = Defaults();
  largest[CSpectrumAnalyzer::kPrecision] = 10.0f;
  largest[CSpectrumAnalyzer::kSpeed] = 200.0f;
  std::vector<float> smallest = Defaults();
  smallest[CSpectrumAnalyzer::kPrecision] = 1.0f;
  smallest[CSpectrumAnalyzer::kSpeed] = 0.0f;
  CDynamicParamsVariations toLargest = MakeVariations({largest});
  CDynamicParamsVariations toSmallest = MakeVariations({smallest});
  CDynamicParamsVariations toDefaults = MakeVariations({Defaults()});
  CBuffers buffers(1, 512, 0.25f);
  CProcessContext context;
  context.inputs = &buffers.Streams();
  context.outputs = &buffers.Streams();
  context.samplesCount = 512;

  // Made before the counting scope opens, like the variations and buffers, so that its own
  // allocations do not count. A clone needs the same room in reserve as the original.
  std::unique_ptr<IFilter> clone(analyzer.Clone());
  for (IFilter* filter : {static_cast<IFilter*>(&analyzer), clone.get()}) {
    CAllocationScope scope;
    // The largest size comes twice, the second time after shrinking, when memory given back in
    // between would have to be allocated again.
    for (const IParamsVariations* v : {&toLargest, &toSmallest, &toLargest, &toDefaults}) {
      context.variations = v;
      // 40 * 512 = 20480 samples, more than the largest size of 16384.
      for (int block = 0; block < 40; ++block) filter->Process(context);
      filter->UpdateOutputs();
    }
    EXPECT_EQ(0, scope.GetCount());
  }
  EXPECT_EQ(2048, analyzer.GetEngine(0).GetSize());
}
