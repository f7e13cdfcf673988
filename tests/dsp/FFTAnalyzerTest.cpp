/*
 * Checks the spectrum analyzer by feeding it samples one at a time and reading its state at known
 * points. Completed blocks change the spectrum at once, while the decibel curves follow only when
 * UpdateCurves is called, so most tests feed, update and then read. UpdateCurves also reports
 * whether there was anything new, and several tests call it once just to use up that report. Sines
 * sit on bin centres so that the expected levels can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/FFTAnalyzer.h"
#include "Nimbal/Math/FunctionsLibrary.h"
#include "support/AllocationCounter.h"
#include "support/NaiveDFT.h"

using Nimbal::Audio::DSP::Algorithm::CFFTAnalyzer;
using Nimbal::Math::FunctionsLibrary::FromdB;

namespace {

const double kPi = 3.14159265358979323846;
const double kRate = 44100.0;

// The engine's dB values go through single-precision logarithms and a float
// power: 1e-3 dB covers their rounding.
const float kDecibelRounding = 1e-3f;

// Points into the engine's own table, so the values are those of the latest curve update and the
// pointer is fetched anew for each reading.
const float* Instant(const CFFTAnalyzer& engine) { return engine.GetInstantCurveTable().GetTable().GetValues(); }
const float* Max(const CFFTAnalyzer& engine) { return engine.GetMaxCurveTable().GetTable().GetValues(); }

void Feed(CFFTAnalyzer& engine, const std::vector<float>& samples) {
  for (float x : samples) engine.Process(x);
}

void FeedSilence(CFFTAnalyzer& engine, int count) {
  for (int i = 0; i < count; ++i) engine.Process(0.0f);
}

// The phase starts at zero on each call, so two sines fed in a row are not continuous unless the
// first ends on a whole period.
std::vector<float> Sine(double frequency, int count, float amplitude = 1.0f) {
  std::vector<float> samples(count);
  for (int i = 0; i < count; ++i) samples[i] = amplitude * static_cast<float>(std::sin(2.0 * kPi * frequency * i / kRate));
  return samples;
}

// A bin-centre frequency of an N-point block at 44.1 kHz.
double BinFrequency(int bin, int size) { return bin * kRate / size; }

class FFTAnalyzerTest : public ::testing::Test {
protected:
  // Zero attack and release turn smoothing off, so a single block shows its full level. The curves
  // are asked to reach 22000 Hz at a rate of 44100 Hz.
  void SetUpEngine(int size, int frames, float attack = 0.0f, float release = 0.0f) {
    engine.Setup(kRate, size, attack, release, frames, 22000.0f);
  }
  CFFTAnalyzer engine;
};

}  // namespace

// Before Setup there is no curve to read, so evaluating it gives 0 and not the floor of -120.
TEST_F(FFTAnalyzerTest, StartsWithTheDocumentedSettings) {
  EXPECT_EQ(0, engine.GetSize());
  EXPECT_EQ(-120.0f, engine.GetFloor());
  EXPECT_EQ(FromdB(-120.0f), engine.GetAbsoluteThreshold());
  EXPECT_TRUE(engine.AreCurvesDirty());
  EXPECT_EQ(0.0f, engine.GetInstantCurve().Evaluate(100.0f));
}

TEST_F(FFTAnalyzerTest, SizesCurvesFromZeroHertzToTheMaximumFrequency) {
  SetUpEngine(2048, 1);
  EXPECT_EQ(2048, engine.GetSize());
  EXPECT_EQ(1, engine.GetFrameCount());
  EXPECT_EQ(0, engine.GetFramePosition(0));
  // The count is (int)(2048 * 22000 / 44100 + 0.5) + 1: 1022.17 is cut to 1022, and the bin at 0
  // Hz adds one.
  ASSERT_EQ(1023, engine.GetCurveSampleCount());
  const auto& table = engine.GetInstantCurveTable().GetTable();
  EXPECT_EQ(1023, table.GetCount());
  EXPECT_EQ(0.0f, table.GetMin());
  EXPECT_EQ(1023.0f * static_cast<float>(kRate / 2047.0), table.GetMax());
  EXPECT_EQ(table.GetMax(), engine.GetMaxCurveTable().GetTable().GetMax());
  // The tables hold the floor as soon as they are sized, before a sample arrives or UpdateCurves
  // is called.
  for (int j = 0; j < 1023; ++j) ASSERT_EQ(-120.0f, Instant(engine)[j]) << j;
  EXPECT_EQ(-120.0f, engine.GetInstantCurve().Evaluate(30000.0f));
}

TEST_F(FFTAnalyzerTest, OneFrameTransformsEveryBlock) {
  SetUpEngine(2048, 1);
  // Setup leaves the curves dirty. This call uses that up, so the next true result can only come
  // from a completed block.
  engine.UpdateCurves();
  FeedSilence(engine, 2047);
  EXPECT_FALSE(engine.UpdateCurves());
  FeedSilence(engine, 1);
  EXPECT_TRUE(engine.UpdateCurves());
  EXPECT_FALSE(engine.UpdateCurves());
}

TEST_F(FFTAnalyzerTest, FourFramesStartAQuarterBlockApartAndThenTransformEveryQuarter) {
  SetUpEngine(2048, 4);
  ASSERT_EQ(4, engine.GetFrameCount());
  // A negative position is the number of samples a frame still waits before its block begins.
  // Frame k waits 512 * k samples, a quarter of 2048 per frame.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(-512 * k, engine.GetFramePosition(k)) << k;

  // The fraction delays all frames by 0.25 * 2048 = 512 samples, and shows in the positions once
  // Reset has restaggered them.
  engine.SetStartFraction(0.25f);
  engine.Reset();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(-512 * k - 512, engine.GetFramePosition(k)) << k;

  engine.UpdateCurves();
  // Frame 0 waits 512 samples and then needs 2048, so this stops one sample short of its first
  // transform at 2560.
  FeedSilence(engine, 512 + 2047);
  EXPECT_FALSE(engine.UpdateCurves());
  FeedSilence(engine, 1);  // frame 0 completes
  EXPECT_TRUE(engine.UpdateCurves());
  // Passes 1 to 3 complete frames 1 to 3. Pass 4 is frame 0 again, 2048 samples after its first
  // transform, so the quarter-block spacing holds across the wrap.
  for (int transform = 1; transform < 6; ++transform) {
    FeedSilence(engine, 511);
    EXPECT_FALSE(engine.UpdateCurves()) << transform;
    FeedSilence(engine, 1);
    EXPECT_TRUE(engine.UpdateCurves()) << transform;
  }
}

TEST_F(FFTAnalyzerTest, PowersAreTheWindowedBlockScaledByFourOverTheSizeSquared) {
  const int size = 256;
  SetUpEngine(size, 1);
  // A fixed seed gives the same noise in each run, and noise puts energy into all the bins at
  // once.
  std::mt19937 generator(3u);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> block(size);
  for (float& x : block) x = distribution(generator);
  Feed(engine, block);

  std::vector<double> windowed(size);
  // This is a Hann window over size - 1 steps, so the first and last samples are both weighted
  // zero. A period of size instead would shift the weights and miss the tolerance.
  for (int i = 0; i < size; ++i) windowed[i] = block[i] * (0.5 - 0.5 * std::cos(i * 2.0 * kPi / (size - 1)));
  const std::vector<double> powers = NimbalTest::NaivePowerSpectrum(windowed);
  const int bins = engine.GetCurveSampleCount();
  ASSERT_EQ(129, bins);  // (int)(256 * 22000 / 44100 + 0.5) + 1, all bins up to N/2
  for (int j = 0; j < bins; ++j) {
    const double expected = powers[j] * 4.0 / (size * double(size));
    // The relative part covers strong bins; the small absolute part keeps a bin with almost no
    // power from demanding an impossible precision.
    EXPECT_NEAR(expected, engine.GetSpectrum(j), 1e-6 * expected + 1e-12) << j;
  }
}

TEST_F(FFTAnalyzerTest, FullScaleSineReadsAboutMinusSixDecibelsAndSilenceSitsAtTheFloor) {
  const int size = 2048;
  SetUpEngine(size, 1);
  const int bin = 100;
  Feed(engine, Sine(BinFrequency(bin, size), size));
  ASSERT_TRUE(engine.UpdateCurves());
  // The window halves a sine's bin magnitude from N/2 to N/4. Squared and scaled by 4/N², that is
  // a power of 0.25, or -6.02 dB. A bin-centre tone leaks only into its close neighbours, so ten
  // bins away little is left.
  EXPECT_NEAR(-6.02f, Instant(engine)[bin], 0.05f);
  EXPECT_NEAR(-6.02f, Max(engine)[bin], 0.05f);
  EXPECT_LT(Instant(engine)[bin + 10], -60.0f);

  CFFTAnalyzer silent;
  silent.Setup(kRate, size, 0.0f, 0.0f, 1, 22000.0f);
  FeedSilence(silent, 3 * size);
  ASSERT_TRUE(silent.UpdateCurves());
  for (int j = 0; j < silent.GetCurveSampleCount(); ++j) ASSERT_EQ(-120.0f, Instant(silent)[j]) << j;
}

TEST_F(FFTAnalyzerTest, BinsBelowTheAbsoluteThresholdShowTheFloor) {
  const int size = 1024;
  SetUpEngine(size, 1);
  // A floor of -200 keeps a hidden bin clearly apart from any level the two tones produce.
  engine.SetFloor(-200.0f);
  std::vector<float> twoTones = Sine(BinFrequency(50, size), size);
  const std::vector<float> quiet = Sine(BinFrequency(200, size), size, 0.01f);  // about -46 dB
  for (int i = 0; i < size; ++i) twoTones[i] += quiet[i];
  Feed(engine, twoTones);
  // The threshold is compared with powers, while FromdB works on amplitudes, hence the doubled
  // decibels: -30 dB in power is 0.001, which is FromdB(-60). The -46 dB tone falls below it.
  engine.SetAbsoluteThreshold(FromdB(2.0f * -30.0f));
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_NEAR(-6.02f, Instant(engine)[50], 0.05f);
  EXPECT_EQ(-200.0f, Instant(engine)[200]);
  engine.SetAbsoluteThreshold(FromdB(2.0f * -60.0f));
  // No samples were fed since the last update. A changed threshold alone makes the curves due
  // again, and they are rebuilt from the kept spectrum, so the quiet tone reappears.
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_NEAR(-46.02f, Instant(engine)[200], 0.1f);
}

TEST_F(FFTAnalyzerTest, RelativeThresholdHidesBinsBelowTheFractionOfTheSpanToTheLoudest) {
  const int size = 1024;
  SetUpEngine(size, 1);
  engine.SetFloor(-200.0f);
  std::vector<float> tones = Sine(BinFrequency(50, size), size);  // -6 dB
  const std::vector<float> a = Sine(BinFrequency(150, size), size, 0.001f);  // about -66 dB
  const std::vector<float> b = Sine(BinFrequency(250, size), size, 1e-6f);   // about -126 dB
  for (int i = 0; i < size; ++i) tones[i] += a[i] + b[i];
  Feed(engine, tones);
  // The default absolute threshold would already hide the -66 dB tone, so it is switched off to
  // leave only the relative one at work.
  engine.SetAbsoluteThreshold(0.0f);
  engine.SetRelativeThreshold(0.5f);  // halfway from -200 to -6 dB: -103 dB
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_NEAR(-6.02f, Instant(engine)[50], 0.05f);
  EXPECT_NEAR(-66.02f, Instant(engine)[150], 0.1f);
  EXPECT_EQ(-200.0f, Instant(engine)[250]);
  engine.SetRelativeThreshold(0.0f);
  ASSERT_TRUE(engine.UpdateCurves());
  // An amplitude of 1e-6 is only about 17 float steps beside a full-scale tone, so its level is
  // less exact and gets a wider tolerance.
  EXPECT_NEAR(-126.0f, Instant(engine)[250], 0.5f);
}

TEST_F(FFTAnalyzerTest, ZeroAttackJumpsAndZeroReleaseDrops) {
  const int size = 512;
  SetUpEngine(size, 1);
  EXPECT_EQ(0.0f, engine.GetAttackCoefficient());
  EXPECT_EQ(0.0f, engine.GetReleaseCoefficient());
  Feed(engine, Sine(BinFrequency(20, size), size));
  // The spectrum is current as soon as the block is complete; it does not wait for UpdateCurves.
  const float loud = engine.GetSpectrum(20);
  EXPECT_NEAR(0.25f, loud, 0.01f);
  FeedSilence(engine, size);
  // With no release the old power is replaced, not faded, so one silent block brings it to exactly
  // zero.
  EXPECT_EQ(0.0f, engine.GetSpectrum(20));
}

TEST_F(FFTAnalyzerTest, SmoothingApproachesByTwentyDecibelsPerTime) {
  const int size = 512;
  const float release = 5120.0f;  // ten transforms with one frame
  SetUpEngine(size, 1, 2560.0f, release);
  // The coefficient is applied once per transform, here each 512 samples: 10^(-512 / 2560) is
  // about 0.631. Ten transforms multiply to 10^-2, which is -20 dB in power over the 5120 samples
  // of release.
  EXPECT_FLOAT_EQ(static_cast<float>(std::pow(10.0, -512.0 / (0.5 * 5120.0))), engine.GetReleaseCoefficient());
  EXPECT_FLOAT_EQ(static_cast<float>(std::pow(10.0, -512.0 / (0.5 * 2560.0))), engine.GetAttackCoefficient());
  EXPECT_EQ(release, engine.GetReleaseSamples());

  // The attack is set to zero so that a single block reaches the full level; otherwise the fall
  // would start from a partly risen value.
  SetUpEngine(size, 1, 0.0f, release);
  Feed(engine, Sine(BinFrequency(20, size), size));
  const float start = engine.GetSpectrum(20);
  FeedSilence(engine, static_cast<int>(release));
  EXPECT_NEAR(0.01f * start, engine.GetSpectrum(20), 1e-4f * start);  // -20 dB in power
}

TEST_F(FFTAnalyzerTest, MaxCurveFallsByThePeakDecayPerSampleUnlessTheInstantCurveIsHigher) {
  const int size = 512;
  SetUpEngine(size, 1);
  Feed(engine, Sine(BinFrequency(20, size), size));
  ASSERT_TRUE(engine.UpdateCurves());
  const float peak = Max(engine)[20];
  FeedSilence(engine, size);
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_EQ(peak, Max(engine)[20]);  // no decay set
  EXPECT_EQ(-120.0f, Instant(engine)[20]);

  engine.SetPeakDecay(0.01f);
  FeedSilence(engine, size);
  ASSERT_TRUE(engine.UpdateCurves());
  // The decay is in decibels per sample, so one transform of 512 samples lowers the maximum by
  // 5.12 dB.
  EXPECT_NEAR(peak - 512 * 0.01f, Max(engine)[20], kDecibelRounding);
  // A hundred more blocks would take off 512 dB, far past the floor, so this shows that the fall
  // stops there.
  FeedSilence(engine, 100 * size);
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_EQ(-120.0f, Max(engine)[20]);
}

// Readers are told of a transform only when it moved a value: an editor left
// on a silent input has nothing to fetch or redraw.
TEST_F(FFTAnalyzerTest, OnlyTransformsThatMoveAValueOrANewShapeCountAsChanges) {
  const int size = 512;
  SetUpEngine(size, 1);
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_TRUE(engine.ValuesChanged());  // the first curves the readers see
  FeedSilence(engine, size);
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_FALSE(engine.ValuesChanged());  // silence over the floor

  engine.SetPeakDecay(0.01f);
  Feed(engine, Sine(BinFrequency(20, size), size));
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_TRUE(engine.ValuesChanged());
  int falling = 0;
  // The peak falls from -6 to -120 dB in steps of 5.12, which takes about 23 blocks; the block
  // after that changes nothing and ends the loop. The bound of 100 keeps a curve that never
  // settles from looping forever.
  for (; falling < 100; ++falling) {  // the max curve falls back to the floor
    FeedSilence(engine, size);
    ASSERT_TRUE(engine.UpdateCurves());
    if (!engine.ValuesChanged()) break;
  }
  EXPECT_GT(falling, 1);
  EXPECT_LT(falling, 100);
  EXPECT_EQ(-120.0f, Max(engine)[20]);

  // The size stays 512, but at half the rate more bins lie below 22000 Hz than the 256 samples of
  // before. The new shape alone must count as a change, since readers have to fetch the longer
  // curve.
  engine.Setup(kRate / 2, size, 0.0f, 0.0f, 1, 22000.0f);  // more samples, all at the floor
  FeedSilence(engine, size);
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_TRUE(engine.ValuesChanged());
  FeedSilence(engine, size);
  ASSERT_TRUE(engine.UpdateCurves());
  EXPECT_FALSE(engine.ValuesChanged());
}

TEST_F(FFTAnalyzerTest, ANewSizeRestartsTheAnalysisAndTheMaxCurveTakesTheInstantOne) {
  SetUpEngine(1024, 1);
  Feed(engine, Sine(BinFrequency(40, 1024), 1024));
  engine.UpdateCurves();
  engine.SetStartFraction(0.5f);
  SetUpEngine(1024, 2);  // frame count only: restaggered without offset, nothing cleared
  // Had the start fraction been applied, both frames would wait 512 samples longer. The spectrum
  // survives because the size is the same.
  EXPECT_EQ(0, engine.GetFramePosition(0));
  EXPECT_EQ(-512, engine.GetFramePosition(1));
  EXPECT_GT(engine.GetSpectrum(40), 0.1f);

  // Same curve sample count (22000 Hz reaches past the last bin of both), new size.
  engine.Setup(kRate, 2048, 0.0f, 0.0f, 2, 22000.0f);
  // A new size does apply the start fraction: 0.5 * 2048 = 1024 samples for all frames, and frame
  // 1 waits half a block more.
  EXPECT_EQ(-1024, engine.GetFramePosition(0));
  EXPECT_EQ(-2048, engine.GetFramePosition(1));
  for (int j = 0; j < engine.GetCurveSampleCount(); ++j) ASSERT_EQ(0.0f, engine.GetSpectrum(j));
  // The maximum must not keep peaks of the old size, whose bins stood for other frequencies.
  for (int j = 0; j < engine.GetCurveSampleCount(); ++j) ASSERT_EQ(Instant(engine)[j], Max(engine)[j]);
  EXPECT_TRUE(engine.AreCurvesDirty());
}

TEST_F(FFTAnalyzerTest, CopiesCarryTheWholeAnalysis) {
  SetUpEngine(512, 2, 100.0f, 1000.0f);
  engine.SetPeakDecay(0.001f);
  engine.SetRelativeThreshold(0.25f);
  // After 700 samples frame 0 has done one transform and is 188 samples into its next block, while
  // frame 1 is 444 samples into its first. A copy that left out the partial blocks or positions
  // would drift apart below.
  Feed(engine, Sine(BinFrequency(10, 512), 700));
  CFFTAnalyzer copy(engine);
  EXPECT_EQ(engine.GetFramePosition(1), copy.GetFramePosition(1));
  const std::vector<float> more = Sine(BinFrequency(30, 512), 900);
  Feed(engine, more);
  Feed(copy, more);
  engine.UpdateCurves();
  copy.UpdateCurves();
  for (int j = 0; j < engine.GetCurveSampleCount(); ++j) {
    // Both engines do the same arithmetic on the same state, so the results must be equal to the
    // last bit.
    ASSERT_EQ(engine.GetSpectrum(j), copy.GetSpectrum(j)) << j;
    ASSERT_EQ(Max(engine)[j], Max(copy)[j]) << j;
  }
}

TEST_F(FFTAnalyzerTest, SizesBelowTwoOrNotPowersOfTwoAreTakenDownToAPowerOfTwo) {
  SetUpEngine(0, 1);
  EXPECT_EQ(2, engine.GetSize());
  // Five blocks of the smallest size run through, to show that a two-point transform works and not
  // only that it can be set.
  FeedSilence(engine, 10);
  SetUpEngine(3000, 1);
  EXPECT_EQ(2048, engine.GetSize());
  Feed(engine, Sine(BinFrequency(64, 2048), 2048));
  engine.UpdateCurves();
  EXPECT_NEAR(-6.02f, Instant(engine)[64], 0.05f);
}

TEST_F(FFTAnalyzerTest, WithinTheReservedSizesNothingAllocatesAfterwards) {
  // Without this a smaller size could give memory back, and the next larger one would have to
  // allocate again.
  engine.SetReleaseOnShrink(false);
  // The curve capacity of 2049 is 4096 / 2 + 1, the bins from 0 Hz to half the rate at the largest
  // size.
  engine.Reserve(4096, 4, 2049);
  SetUpEngine(512, 1);
  // Counting starts here, after the reservation and the first Setup, so only later allocations are
  // counted.
  NimbalTest::CAllocationScope scope;
  // The sizes go down and up again, including a return to the maximum, because memory lost on
  // shrinking shows only when growing back.
  for (int size : {4096, 256, 2048, 4096, 1024}) {
    for (int frames : {4, 1, 3}) {
      SetUpEngine(size, frames, 100.0f, 1000.0f);
      engine.Reset();
      FeedSilence(engine, 3000);
      engine.UpdateCurves();
    }
  }
  EXPECT_EQ(0, scope.GetCount());
}
