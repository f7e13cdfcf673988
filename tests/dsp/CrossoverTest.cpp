/*
 * Tests a crossover that splits a signal into a low and a high part whose sum is an all-pass,
 * first alone, then in banks, then in a chain that splits blocks into up to seven bands and adds
 * them up again. Sample by sample output is held against Butterworth references, while other tests
 * read coefficients and filter states directly. Filter state carries over between calls, so the
 * order of splits, merges and order changes matters throughout. The chain tests set the sample
 * rate and parameter layout first, then update the crossovers, then process blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/Crossover.h"
#include "Nimbal/Audio/DSP/CrossoverChain.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "support/AllocationCounter.h"
#include "support/ButterworthReference.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;
using DSPTest::MakeVariations;
using NimbalTest::CButterworthReference;

const double kPi = 3.14159265358979323846;
const double kRate = 44100.0;
// Float samples through double sections: results differ from the exact filter
// by the rounding of the float input, the float hand-over from A to B and the
// float outputs.
const double kSinglePrecision = 1e-6;

// Converts Hz to radians per sample, so half the rate maps to pi.
double Omega(double hz, double rate = kRate) { return 2.0 * kPi * hz / rate; }

// The values are rounded to float before they are kept as double, so the double reference and the
// float filter receive exactly the same input. A fixed seed repeats the same sequence on each run.
std::vector<double> Noise(int count, unsigned seed = 7) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> distribution(-1.0, 1.0);
  std::vector<double> out(count);
  for (double& x : out) x = static_cast<float>(distribution(generator));
  return out;
}

bool IsSubnormal(float x) { return x != 0.0f && std::fpclassify(x) == FP_SUBNORMAL; }

// The mono band splitter's parameter layout: P = 2 band parameters, 7 bands.
const int kP = 2;
// Seven bands need six crossovers, which is why the frequency and slope lists below hold six
// entries.
const int kBands = 7;
const CMultibandParamLayout kLayout(kP);
int FreqIndex(int j) { return kLayout.GetFrequencyIndex(j); }
int SlopeIndex(int j) { return kLayout.GetSlopeIndex(j); }

// Builds a full parameter set for seven bands. Entries that are neither a given frequency nor a
// given slope stay 0.
std::vector<float> Values(const std::vector<float>& freqs, const std::vector<float>& slopes) {
  std::vector<float> values(kLayout.GetCount(kBands), 0.0f);
  for (size_t j = 0; j < freqs.size(); ++j) values[FreqIndex(static_cast<int>(j))] = freqs[j];
  for (size_t j = 0; j < slopes.size(); ++j) values[SlopeIndex(static_cast<int>(j))] = slopes[j];
  return values;
}

CParamsValues ToParams(const std::vector<float>& values) {
  return CParamsValues(static_cast<int>(values.size()), values.data());
}

const std::vector<float> kFreqs = {80, 400, 2000, 3900, 7800, 16000};

// A chain for seven bands with a highest slope of 16, a slope of 4 in place of values that are not
// finite, and crossover frequencies held between 20 and 22000 Hz.
struct CChainFixture {
  explicit CChainFixture(int channels = 1, double rate = kRate)
      : chain(channels, kBands, 16, 4, 20.0f, 22000.0f) {
    chain.SetSampleRate(rate);
    chain.SetBandParamsCount(kP);
  }
  // Crossovers beyond activeBands - 1 are not updated and keep what an earlier call gave them.
  void Update(const std::vector<float>& values, int activeBands) {
    const CParamsValues params = ToParams(values);
    chain.UpdateCrossovers(params, activeBands);
  }
  CCrossoverChain chain;
};

class CrossoverSlopeTest : public ::testing::TestWithParam<int> {};

TEST_P(CrossoverSlopeTest, LowAndHighPartsMatchTheButterworthReferenceAndSumToTheAllPass) {
  const int order = GetParam();
  const double omega = Omega(1000.0);
  CCrossover crossover(16);
  crossover.SetOrder(order);
  crossover.Design(omega);

  const std::vector<double> input = Noise(3000);
  const NimbalTest::CCrossoverReference reference = NimbalTest::SplitReference(order, omega, input);
  for (size_t i = 0; i < input.size(); ++i) {
    float low;
    float high;
    // Split advances the filter state by one sample, so the samples have to be fed once each and
    // in order.
    crossover.Split(static_cast<float>(input[i]), low, high);
    ASSERT_NEAR(reference.low[i], low, kSinglePrecision) << "sample " << i;
    ASSERT_NEAR(reference.high[i], high, kSinglePrecision) << "sample " << i;
    // Widening low first makes the addition run in double, which keeps a further float rounding
    // out of the compared sum.
    ASSERT_NEAR(reference.all[i], static_cast<double>(low) + high, kSinglePrecision) << "sample " << i;
  }
}

TEST_P(CrossoverSlopeTest, HighPartVanishesAtDcAndLowPartAtNyquist) {
  const int order = GetParam();
  CCrossover dc(16);
  CCrossover nyquist(16);
  for (CCrossover* x : {&dc, &nyquist}) {
    x->SetOrder(order);
    x->Design(Omega(1000.0));
  }
  float low = 0.0f;
  float high = 0.0f;
  float lowAtNyquist = 0.0f;
  float highAtNyquist = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    dc.Split(1.0f, low, high);
    // The alternating +1, -1 is a signal at exactly half the sample rate, while the constant 1 fed
    // to the other crossover is one at 0 Hz.
    nyquist.Split(i % 2 ? -1.0f : 1.0f, lowAtNyquist, highAtNyquist);
  }
  // After the transients: what is left is the steady-state response.
  const double kSettled = 1e-5;
  EXPECT_NEAR(0.0, high, kSettled);
  EXPECT_NEAR(1.0, low, kSettled);
  EXPECT_NEAR(0.0, lowAtNyquist, kSettled);
  // The output alternates in sign and the all-pass may turn it over as well, so only its size is
  // compared.
  EXPECT_NEAR(1.0, std::fabs(highAtNyquist), kSettled);
}

// The end of the range is exclusive, so the orders run from 1 to 16.
INSTANTIATE_TEST_SUITE_P(Slopes1To16, CrossoverSlopeTest, ::testing::Range(1, 17));

TEST(CrossoverTest, OrderSetsSectionsAndFirstOrderStage) {
  struct Case {
    int order;
    int sections;
    bool odd;
  };
  // An order gives order / 2 second-order sections, plus the first-order stage when it is odd: 5
  // becomes two sections and the stage, 1 the stage alone.
  const Case cases[] = {{1, 0, true}, {2, 1, false}, {4, 2, false}, {5, 2, true}, {16, 8, false}, {15, 7, true}};
  for (const Case& c : cases) {
    CCrossover crossover(16);
    crossover.SetOrder(c.order);
    // The two low-passes and the all-pass must agree in order, or the parts would no longer sum to
    // the all-pass.
    for (const CCrossoverFilter* f : {&crossover.GetLowPassA(), &crossover.GetLowPassB(), &crossover.GetAllPassC()}) {
      EXPECT_EQ(c.sections, f->usedSections) << "order " << c.order;
      EXPECT_EQ(c.odd, f->useOddStage) << "order " << c.order;
      // The poles of order n lie pi / n apart, so order 4 gives about 0.785.
      EXPECT_DOUBLE_EQ(kPi / c.order, f->poleSpacing);
    }
  }
}

TEST(CrossoverTest, NewCrossoverPassesSilenceUntilDesigned) {
  CCrossover crossover(16);
  // A new crossover starts at the highest order it was built for, here eight sections, with
  // coefficients that let nothing through.
  EXPECT_EQ(8, crossover.GetLowPassA().usedSections);
  EXPECT_FALSE(crossover.GetLowPassA().useOddStage);
  for (float x : {1.0f, -0.5f, 0.25f}) {
    float low;
    float high;
    crossover.Split(x, low, high);
    EXPECT_EQ(0.0f, low);
    EXPECT_EQ(0.0f, high);
  }
}

TEST(CrossoverTest, RaisingTheOrderKeepsRunningSectionsAndStartsNewOnesFromZero) {
  CCrossover crossover(16);
  crossover.SetOrder(6);
  crossover.Design(Omega(500.0));
  for (double x : Noise(200)) {
    float low;
    float high;
    crossover.Split(static_cast<float>(x), low, high);
  }
  // a refers to the running filter, whereas the two sections below are copies that keep the state
  // from before the order changes.
  CCrossoverFilter& a = crossover.GetLowPassA();
  const CCrossoverFilter::CSection section0 = a.sections[0];
  const CCrossoverFilter::CSection section2 = a.sections[2];
  // Without a non-zero state here, the later checks that section 2 is kept and then cleared would
  // pass on an idle filter and show nothing.
  ASSERT_NE(0.0, section2.y1);

  // 6 -> 4: sections 0 and 1 stay, section 2 goes out of use untouched.
  crossover.SetOrder(4);
  EXPECT_EQ(2, a.usedSections);
  EXPECT_EQ(section0.y1, a.sections[0].y1);
  EXPECT_EQ(section0.x2, a.sections[0].x2);
  EXPECT_EQ(section2.y1, a.sections[2].y1);

  // 4 -> 5: the first-order section joins with zero state.
  a.oddStage.x1 = a.oddStage.y1 = 0.5;
  // The 0.5 written into the idle stage stands for old state. It has to be gone once the stage
  // joins, or it would be heard as a click.
  crossover.SetOrder(5);
  EXPECT_TRUE(a.useOddStage);
  EXPECT_EQ(0.0, a.oddStage.x1);
  EXPECT_EQ(0.0, a.oddStage.y1);
  EXPECT_EQ(section0.y1, a.sections[0].y1);

  // 5 -> 7: section 2 comes back into use, starting from zero; the running
  // first-order section keeps its state.
  a.oddStage.y1 = 0.25;
  // Section 2 still holds the state it had at order 6, so zeros here show that it was cleared on
  // its return and not when it went out of use.
  crossover.SetOrder(7);
  EXPECT_EQ(3, a.usedSections);
  EXPECT_EQ(0.0, a.sections[2].x1);
  EXPECT_EQ(0.0, a.sections[2].x2);
  EXPECT_EQ(0.0, a.sections[2].y1);
  EXPECT_EQ(0.0, a.sections[2].y2);
  EXPECT_EQ(0.25, a.oddStage.y1);
  EXPECT_EQ(section0.y1, a.sections[0].y1);
}

TEST(CrossoverTest, SectionFeedbackTermsAreAdded) {
  CCrossover crossover(16);
  crossover.SetOrder(2);
  crossover.Design(Omega(1000.0));
  // Splitting changes states but not coefficients, so these can still be used after the calls
  // below.
  const CCrossoverFilter::CSection& s = crossover.GetLowPassA().sections[0];
  // Poles inside the unit circle with these signs: 1 - a1 z^-1 - a2 z^-2.
  EXPECT_GT(s.a1, 0.0);
  EXPECT_LT(s.a2, 0.0);
  float low;
  float high;
  crossover.Split(1.0f, low, high);
  crossover.Split(0.0f, low, high);
  // Second sample of the impulse response of A alone: b1 + a1·b0.
  CCrossover reference(16);
  reference.SetOrder(2);
  reference.Design(Omega(1000.0));
  CCrossoverFilter& a = reference.GetLowPassA();
  // For an impulse the first output is b0. On the next sample the input is 0, which leaves b1
  // times the old input 1 and a1 times the old output b0. Order 2 has one section and no
  // first-order stage, so nothing else acts on the result.
  Crossovers::RunCascade(a, 1.0f);
  const float second = Crossovers::RunCascade(a, 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(s.b1 + s.a1 * s.b0), second);
}

TEST(CrossoverTest, ImpulseDecaysToExactZerosWithoutSubnormals) {
  CCrossover crossover(16);
  crossover.SetOrder(16);
  crossover.Design(Omega(1000.0));
  int lastNonZero = -1;
  // 400000 samples are about nine seconds at 44.1 kHz, and the output has to be exactly zero for
  // the whole second half.
  const int length = 400000;
  for (int i = 0; i < length; ++i) {
    float low;
    float high;
    crossover.Split(i == 0 ? 1.0f : 0.0f, low, high);
    ASSERT_FALSE(IsSubnormal(low)) << i;
    ASSERT_FALSE(IsSubnormal(high)) << i;
    if (low != 0.0f || high != 0.0f) lastNonZero = i;
  }
  EXPECT_LT(lastNonZero, length / 2);
  // Silent output alone would not show that the filters are at rest, so their states are checked
  // as well.
  for (const CCrossoverFilter* f : {&crossover.GetLowPassA(), &crossover.GetLowPassB(), &crossover.GetAllPassC()}) {
    for (int k = 0; k < f->usedSections; ++k) {
      EXPECT_EQ(0.0, f->sections[k].y1);
      EXPECT_EQ(0.0, f->sections[k].y2);
      EXPECT_EQ(0.0, f->sections[k].x1);
    }
  }
}

TEST(CrossoverTest, TinySectionResultsAreFlushed) {
  EXPECT_EQ(0.0, Crossovers::FlushSection(std::ldexp(1.0, -1022)));
  EXPECT_EQ(0.0, Crossovers::FlushSection(-std::ldexp(1.5, -1022)));
  EXPECT_EQ(0.0, Crossovers::FlushSection(std::ldexp(1.0, -1070)));
  // 2^-1021 is still a normal double but is flushed too, because the limit lies much higher, at
  // 2^-960. The limit itself is kept and the next smaller value becomes 0, for both signs.
  EXPECT_EQ(0.0, Crossovers::FlushSection(std::ldexp(1.0, -1021)));
  EXPECT_EQ(0.0, Crossovers::FlushSection(-std::nextafter(std::ldexp(1.0, -960), 0.0)));
  EXPECT_EQ(std::ldexp(1.0, -960), Crossovers::FlushSection(std::ldexp(1.0, -960)));
  EXPECT_EQ(-std::ldexp(1.5, -960), Crossovers::FlushSection(-std::ldexp(1.5, -960)));
  EXPECT_EQ(0.0f, Crossovers::FlushFloat(std::ldexp(1.0f, -130)));
  // For floats the limit is 2^-126, the smallest normal value, which is kept.
  EXPECT_EQ(std::ldexp(1.0f, -126), Crossovers::FlushFloat(std::ldexp(1.0f, -126)));
  // Negative zero comes out as positive zero, which matters where results are compared bit by bit.
  const float negativeZero = Crossovers::FlushFloat(-0.0f);
  EXPECT_FALSE(std::signbit(negativeZero));
}

// Comparing bit patterns tells -0 from +0, which == does not. A float passed in is widened exactly
// and keeps its sign, so zero floats can be tested as well.
uint64_t Bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

TEST(CrossoverTest, SettleLetsGoOfStatesOnlyWhenAllAreBelowTheSettleLevel) {
  // One power of two below the settle level of 2^-900. A state exactly at that level does not
  // count as below it.
  const double small = std::ldexp(1.0, -901);
  const double nan = std::nan("");
  struct Case {
    double a, b, odd;  // one state of section 0, one of the last section, the first-order stage's y1
    bool settled;
    bool cleared;
  };
  // The cascade is cleared as a whole or not at all: one state at the level, above it or NaN keeps
  // even the tiny ones. States that are already +0 count as settled with nothing to clear, while
  // -0 has to be rewritten as +0.
  const Case cases[] = {
      {0.0, 0.0, 0.0, true, false},
      {small, -small, small, true, true},
      {-0.0, 0.0, 0.0, true, true},
      {std::ldexp(1.0, -900), small, 0.0, false, false},
      {small, 0.0, -std::ldexp(1.0, -900), false, false},
      {small, nan, 0.0, false, false},
      {0.5, small, 0.0, false, false},
  };
  for (const Case& c : cases) {
    CCrossover crossover(16);
    crossover.SetOrder(7);
    CCrossoverFilter& f = crossover.GetLowPassA();
    // Order 7 gives sections 0 to 2 and the first-order stage, so the states set below lie in the
    // first section, the last one and the stage, and a check that skipped an end would be caught.
    ASSERT_EQ(3, f.usedSections);
    ASSERT_TRUE(f.useOddStage);
    f.sections[0].y2 = c.a;
    f.sections[2].x1 = c.b;
    f.oddStage.y1 = c.odd;
    EXPECT_EQ(c.settled, Crossovers::Settle(f)) << c.a << " " << c.b << " " << c.odd;
    // A kept state must hold its exact old bits, so a tiny value may not be flushed when the
    // filter has not settled.
    const uint64_t kept = c.cleared ? 0 : Bits(c.a);
    EXPECT_EQ(kept, Bits(f.sections[0].y2)) << c.a;
    EXPECT_EQ(c.cleared ? 0 : Bits(c.odd), Bits(f.oddStage.y1)) << c.odd;
  }
}

TEST(CrossoverBankTest, CountsFollowTheBandCount) {
  struct Case {
    int bands;
    int crossovers;
    int allPasses;
  };
  // n bands have n - 1 crossovers and n - 2 compensating all-passes, never fewer than zero. The
  // first crossover needs none, so all-pass i belongs to crossover i + 1.
  for (const Case& c : {Case{1, 0, 0}, Case{2, 1, 0}, Case{3, 2, 1}, Case{7, 6, 5}}) {
    CCrossoverBank bank(16, c.bands);
    EXPECT_EQ(c.crossovers, bank.GetCrossoverCount());
    EXPECT_EQ(c.crossovers, bank.GetActiveCrossoverCount());
    EXPECT_EQ(c.allPasses, bank.GetAllPassCount());
    EXPECT_EQ(c.allPasses, bank.GetActiveAllPassCount());
  }
  CCrossoverBank bank(16, 7);
  bank.SetActiveBandCount(3);
  EXPECT_EQ(2, bank.GetActiveCrossoverCount());
  EXPECT_EQ(1, bank.GetActiveAllPassCount());
  bank.SetActiveBandCount(1);
  EXPECT_EQ(0, bank.GetActiveCrossoverCount());
  EXPECT_EQ(0, bank.GetActiveAllPassCount());
  // A count above the bank's size is held to the seven bands it was built for.
  bank.SetActiveBandCount(99);
  EXPECT_EQ(6, bank.GetActiveCrossoverCount());
  EXPECT_EQ(5, bank.GetActiveAllPassCount());
  // An odd highest order of 15 needs seven sections and the first-order stage.
  CCrossoverBank odd(15, 3);
  EXPECT_EQ(7, odd.GetCrossover(0).GetLowPassA().usedSections);
  EXPECT_TRUE(odd.GetCrossover(0).GetLowPassA().useOddStage);
}

// Runs the whole split and sum of a active bands the way the band splitter
// does, with every band passed through unchanged.
std::vector<float> SplitAndSum(CCrossoverChain& chain, const std::vector<float>& input, int activeBands,
                               const IParamsVariations* variations = nullptr) {
  const int n = static_cast<int>(input.size());
  CBuffers remainder(1, n);
  CBuffers band(1, n);
  CBuffers out(1, n);
  // SplitBand works in place on remainder: it puts the low part into band and leaves the high part
  // behind as input for the next split.
  remainder.Channel(0) = input;
  for (int b = 0; b < activeBands; ++b) {
    if (b < activeBands - 1) {
      chain.SplitBand(b, remainder.Streams(), band.Streams(), n, variations);
    } else {
      // The last band has no crossover of its own and is whatever the earlier splits left over.
      band.Channel(0) = remainder.Channel(0);
    }
    if (b == 0) {
      out.Channel(0) = band.Channel(0);
    } else {
      // MergeBand b - 1 adds band b to the sum, writing back into the stream it reads. The merges
      // must follow in rising order, since each one builds on the sum so far and moves filter
      // state on.
      chain.MergeBand(b - 1, out.Streams(), band.Streams(), out.Streams(), n, variations);
    }
  }
  return out.Channel(0);
}

TEST(CrossoverChainTest, ThreeActiveBandsSumToTheCascadeOfTheTwoAllPasses) {
  CChainFixture f;
  // Unequal slopes of 4 and 6 would expose an all-pass designed with the other crossover's order.
  f.Update(Values(kFreqs, {4, 6, 4, 4, 4, 4}), 3);
  EXPECT_EQ(2, f.chain.GetBank(0).GetActiveCrossoverCount());
  EXPECT_EQ(1, f.chain.GetBank(0).GetActiveAllPassCount());

  const std::vector<double> noise = Noise(4096);
  const std::vector<float> input(noise.begin(), noise.end());
  // Two blocks, so that state carries over from block to block.
  std::vector<float> output = SplitAndSum(f.chain, std::vector<float>(input.begin(), input.begin() + 2048), 3);
  const std::vector<float> second = SplitAndSum(f.chain, std::vector<float>(input.begin() + 2048, input.end()), 3);
  output.insert(output.end(), second.begin(), second.end());

  // The chain's own float factor is used, so the references are designed at the same rounded
  // frequencies as the chain.
  const float factor = f.chain.GetAngularFrequencyFactor();
  const CButterworthReference allPass0(4, 80.0f * factor, CButterworthReference::kAllPass);
  const CButterworthReference allPass1(6, 400.0f * factor, CButterworthReference::kAllPass);
  const std::vector<double> expected = allPass1.Filter(allPass0.Filter(noise));
  // The tolerance is wider than for one crossover because the signal passes several filters with
  // float values between them.
  for (size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(expected[i], output[i], 4 * kSinglePrecision) << i;
}

TEST(CrossoverChainTest, AllSevenBandsAtSlope16SumToTheCascadeOfAllPasses) {
  CChainFixture f;
  f.Update(Values(kFreqs, {16, 16, 16, 16, 16, 16}), 7);
  const std::vector<double> noise = Noise(4096, 3);
  const std::vector<float> output = SplitAndSum(f.chain, std::vector<float>(noise.begin(), noise.end()), 7);
  // Unity band gains leave only the phase shifts of the six crossovers, so filtering the input
  // with their all-passes one after another gives the expected sum.
  std::vector<double> expected = noise;
  for (float hz : kFreqs) {
    const CButterworthReference allPass(16, hz * f.chain.GetAngularFrequencyFactor(), CButterworthReference::kAllPass);
    expected = allPass.Filter(expected);
  }
  for (size_t i = 0; i < noise.size(); ++i) ASSERT_NEAR(expected[i], output[i], 1e-5) << i;
}

// Whether c·s, as the section loops multiply it, lands in subnormal arithmetic.
bool SubnormalProduct(double c, double s) {
  const double product = c * s;
  // A subnormal state counts even when its product is normal, because multiplying it is already
  // subnormal arithmetic. A product of exactly zero does not count.
  return std::fpclassify(s) == FP_SUBNORMAL || (product != 0.0 && std::fpclassify(product) == FP_SUBNORMAL);
}

// Every product of a coefficient and a state of every section in use.
int CountSubnormalProducts(const CCrossoverFilter& f) {
  int count = 0;
  for (int k = 0; k < f.usedSections; ++k) {
    const CCrossoverFilter::CSection& c = f.sections[k];
    // The states are read between samples, so b1·x1, b2·x2, a1·y1 and a2·y2 belong to the next
    // sample. b0·x1 and a1·y2 were formed one sample ago, and a2·y1 comes one sample later.
    // Checking these too covers the neighbouring samples from one snapshot.
    for (double b : {c.b0, c.b1}) count += SubnormalProduct(b, c.x1);
    count += SubnormalProduct(c.b2, c.x2) + SubnormalProduct(c.a1, c.y1) + SubnormalProduct(c.a2, c.y2);
    count += SubnormalProduct(c.a1, c.y2) + SubnormalProduct(c.a2, c.y1);
  }
  if (f.useOddStage) count += SubnormalProduct(f.oddStage.b1, f.oddStage.x1) + SubnormalProduct(f.oddStage.a1, f.oddStage.y1);
  return count;
}

// A low-pass's b coefficients are small (2^-12 at 200 Hz), so a state that
// rings down to just above the subnormal range would still make subnormal
// products: the flush keeps every product normal through the whole tail.
TEST(CrossoverChainTest, ALongSilentTailLeavesNoSubnormalProductInAnySection) {
  for (float slope : {8.0f, 16.0f}) {
    CChainFixture f;
    f.Update(Values(std::vector<float>(6, 200.0f), std::vector<float>(6, slope)), kBands);
    const int n = 64;
    int subnormal = 0;
    int ringing = 0;
    // Eight seconds in blocks of 64, that is 5512 blocks, with the impulse in the first sample of
    // the first.
    for (int block = 0; block < 8 * 44100 / n; ++block) {
      std::vector<float> input(n, 0.0f);
      if (block == 0) input[0] = 1.0f;
      SplitAndSum(f.chain, input, kBands);
      const CCrossoverBank& bank = f.chain.GetBank(0);
      // Reset for each block, so after the loop it tells how many cascades still ring at the end,
      // whereas subnormal adds up over the whole run.
      ringing = 0;
      for (int j = 0; j < bank.GetActiveCrossoverCount(); ++j) {
        const CCrossover& x = bank.GetCrossover(j);
        for (const CCrossoverFilter* cascade : {&x.GetLowPassA(), &x.GetLowPassB(), &x.GetAllPassC()}) {
          subnormal += CountSubnormalProducts(*cascade);
          ringing += cascade->sections[0].y1 != 0.0;
        }
      }
      for (int i = 0; i < bank.GetActiveAllPassCount(); ++i) subnormal += CountSubnormalProducts(bank.GetAllPass(i));
    }
    EXPECT_EQ(0, subnormal) << "slope " << slope;
    EXPECT_EQ(0, ringing) << "slope " << slope;  // the tail came all the way down
  }
}

// Whether every state of every cascade of the chain's channel 0 is +0.
bool AllStatesArePositiveZero(const CCrossoverChain& chain) {
  const CCrossoverBank& bank = chain.GetBank(0);
  // Pointers suffice here, as the cascades are only read and stay in the bank.
  std::vector<const CCrossoverFilter*> cascades;
  for (int j = 0; j < bank.GetActiveCrossoverCount(); ++j) {
    const CCrossover& x = bank.GetCrossover(j);
    cascades.insert(cascades.end(), {&x.GetLowPassA(), &x.GetLowPassB(), &x.GetAllPassC()});
  }
  for (int i = 0; i < bank.GetActiveAllPassCount(); ++i) cascades.push_back(&bank.GetAllPass(i));
  // Or-ing the bit patterns gives 0 only if they are all zero, so a single -0 is caught through
  // its sign bit. The test using this runs at slope 8, where no first-order stage is in use.
  uint64_t any = 0;
  for (const CCrossoverFilter* f : cascades) {
    for (int k = 0; k < f->usedSections; ++k) {
      const CCrossoverFilter::CSection& s = f->sections[k];
      any |= Bits(s.x1) | Bits(s.x2) | Bits(s.y1) | Bits(s.y2);
    }
  }
  return any == 0;
}

// Left to the section flush alone, a tail at 200 Hz and slope 8 would ring on
// around 2^-960 for seconds more, each flush re-exciting its section.
TEST(CrossoverChainTest, ARungDownTailComesToRestAndStaysThereOnSilence) {
  CChainFixture f;
  f.Update(Values(std::vector<float>(6, 200.0f), std::vector<float>(6, 8.0f)), kBands);
  const int n = 64;
  // Three seconds, or 2067 blocks, starting from one impulse.
  for (int block = 0; block < 3 * 44100 / n; ++block) {
    std::vector<float> input(n, 0.0f);
    if (block == 0) input[0] = 1.0f;
    SplitAndSum(f.chain, input, kBands);
  }
  EXPECT_TRUE(AllStatesArePositiveZero(f.chain));
  // One more silent block has to give exact +0 in each sample and leave the states untouched,
  // which shows that nothing starts the filters ringing again.
  const std::vector<float> output = SplitAndSum(f.chain, std::vector<float>(n, 0.0f), kBands);
  for (float x : output) ASSERT_EQ(0u, Bits(x));
  EXPECT_TRUE(AllStatesArePositiveZero(f.chain));
}

TEST(CrossoverChainTest, ConstantParametersNeverRedesignInsideABlock) {
  CChainFixture moving;
  CChainFixture still;
  const std::vector<float> values = Values(kFreqs, {4, 4, 4, 4, 4, 4});
  moving.Update(values, 7);
  still.Update(values, 7);
  // One entry: hold the values. Three entries whose "Freq" differences are 0
  // while a band parameter moves: the track stays where it is.
  std::vector<float> increments(values.size(), 0.0f);
  // Entry 4 lies outside the frequency entries, so the variations do move something, only nothing
  // a crossover depends on.
  increments[4] = 0.5f;
  const CDynamicParamsVariations hold = MakeVariations({values});
  const CDynamicParamsVariations otherMoves = MakeVariations({values, increments, increments});
  const std::vector<double> noise = Noise(512);
  const std::vector<float> input(noise.begin(), noise.end());
  for (const CDynamicParamsVariations* v : {&hold, &otherMoves}) {
    // a refers to the live filter while b0 and a1 are copies, so a redesign during the block would
    // show as a difference below.
    const CCrossoverFilter& a = moving.chain.GetBank(0).GetCrossover(1).GetLowPassA();
    const double b0 = a.sections[0].b0;
    const double a1 = a.sections[1].a1;
    const std::vector<float> withVariations = SplitAndSum(moving.chain, input, 7, v);
    const std::vector<float> without = SplitAndSum(still.chain, input, 7, nullptr);
    // Both chains have seen the same samples up to this point, in the second round too, so their
    // outputs must match exactly. A redesign, even at nearly the same frequency, could alter the
    // last bits.
    EXPECT_EQ(without, withVariations);
    EXPECT_EQ(b0, a.sections[0].b0);
    EXPECT_EQ(a1, a.sections[1].a1);
  }
}

TEST(CrossoverChainTest, MovingFrequencyRedesignsAfterEveryOddSampleOnChannelZeroAndCopiesToTheOthers) {
  CChainFixture f(2);
  std::vector<float> values = Values(kFreqs, {4, 5, 4, 4, 4, 4});
  f.Update(values, 7);
  std::vector<float> first(values.size(), 0.0f);
  std::vector<float> second(values.size(), 0.0f);
  first[FreqIndex(1)] = 3.0f;    // Hz per sample
  second[FreqIndex(1)] = 0.01f;  // Hz per sample, per sample
  // The entries are the start values, the change per sample and the change of that change.
  const CDynamicParamsVariations variations = MakeVariations({values, first, second});

  // Expected: a crossover of its own, redesigned after samples 1, 3, 5, ...
  // at the frequency the track has reached by then.
  const float factor = f.chain.GetAngularFrequencyFactor();
  CCrossover expected(16);
  expected.SetOrder(5);
  expected.Design(values[FreqIndex(1)] * factor);
  // The track is followed in float with the same steps as the chain, because the comparisons below
  // ask for equality and a double track would drift away in the last bits.
  float w0 = values[FreqIndex(1)] * factor;
  float w1 = first[FreqIndex(1)] * factor;
  const float w2 = second[FreqIndex(1)] * factor;

  const int n = 64;
  const std::vector<double> noise = Noise(n);
  CBuffers remainder(2, n);
  CBuffers band(2, n);
  // Both channels get the same input, so equal outputs show that the second one receives its
  // coefficients at the right sample.
  for (int i = 0; i < n; ++i) remainder.At(0, i) = remainder.At(1, i) = static_cast<float>(noise[i]);
  f.chain.SplitBand(1, remainder.Streams(), band.Streams(), n, &variations);
  for (int i = 0; i < n; ++i) {
    float low;
    float high;
    expected.Split(static_cast<float>(noise[i]), low, high);
    ASSERT_EQ(low, band.At(0, i)) << i;
    ASSERT_EQ(high, remainder.At(0, i)) << i;
    ASSERT_EQ(low, band.At(1, i)) << i;
    ASSERT_EQ(high, remainder.At(1, i)) << i;
    // The step grows before it is added. In Hz, after sample 0 the step is 3.01 and the track
    // 403.01; after sample 1 they are 3.02 and 406.03, and the first redesign uses 406.03.
    w1 += w2;
    w0 += w1;
    if (i % 2 == 1) expected.Design(w0);
  }
  // The track keeps its end value for the next block. With 64 samples the last one, 63, is odd, so
  // the final design also sits at this frequency.
  EXPECT_EQ(w0, f.chain.GetTrack(0, 1));
  const CCrossover& channel0 = f.chain.GetBank(0).GetCrossover(1);
  const CCrossover& channel1 = f.chain.GetBank(1).GetCrossover(1);
  // Slope 5 has two second-order sections; its first-order stage is compared separately below.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(expected.GetLowPassA().sections[k].b0, channel0.GetLowPassA().sections[k].b0);
    EXPECT_EQ(channel0.GetLowPassA().sections[k].a2, channel1.GetLowPassA().sections[k].a2);
    EXPECT_EQ(channel0.GetLowPassB().sections[k].a1, channel1.GetLowPassB().sections[k].a1);
    EXPECT_EQ(channel0.GetAllPassC().sections[k].b0, channel1.GetAllPassC().sections[k].b0);
  }
  EXPECT_EQ(channel0.GetAllPassC().oddStage.b0, channel1.GetAllPassC().oddStage.b0);
  // Crossover 0's track did not move.
  EXPECT_EQ(values[FreqIndex(0)] * factor, f.chain.GetTrack(0, 0));
}

// The band splitter sums in place; a caller may also sum into other streams.
// Both give the same bits, block after block, and the sum read stays as it was.
TEST(CrossoverChainTest, MergeIntoOtherStreamsMatchesTheInPlaceSum) {
  CChainFixture inPlace(2);
  CChainFixture apart(2);
  // Mixed slopes, among them 3 and 1, take the merge through filters with and without the
  // first-order stage.
  const std::vector<float> values = Values(kFreqs, {4, 8, 3, 16, 1, 4});
  inPlace.Update(values, 7);
  apart.Update(values, 7);
  const int n = 37;
  for (int block = 0; block < 3; ++block) {
    for (int j = 0; j < kBands - 1; ++j) {
      CBuffers band = CBuffers::Ramp(2, n, 0.25f - 0.1f * j, 0.5f, 0.003f * (block + 1));
      // The sum is rebuilt for each crossover because the in-place merge overwrites it. kept is a
      // copy for the second chain to read from.
      CBuffers sum = CBuffers::Ramp(2, n, -0.5f + 0.05f * j, 0.25f, 0.01f);
      CBuffers kept(sum);
      // Filled with 9 beforehand, so a sample the merge failed to write would stand out.
      CBuffers out(2, n, 9.0f);
      inPlace.chain.MergeBand(j, sum.Streams(), band.Streams(), sum.Streams(), n, nullptr);
      apart.chain.MergeBand(j, kept.Streams(), band.Streams(), out.Streams(), n, nullptr);
      // The same ramp once more, as the value the input of the separate merge must still have
      // afterwards.
      CBuffers before = CBuffers::Ramp(2, n, -0.5f + 0.05f * j, 0.25f, 0.01f);
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n; ++i) {
          EXPECT_EQ(Bits(sum.Channel(c)[i]), Bits(out.Channel(c)[i])) << block << " " << j << " " << c << " " << i;
          EXPECT_EQ(Bits(before.Channel(c)[i]), Bits(kept.Channel(c)[i]));
        }
      }
    }
  }
}

TEST(CrossoverChainTest, MergeMovesTheCompensationAllPassOfItsOwnCrossover) {
  CChainFixture f(2);
  std::vector<float> values = Values(kFreqs, {4, 4, 4, 4, 4, 4});
  f.Update(values, 7);
  std::vector<float> first(values.size(), 0.0f);
  first[FreqIndex(2)] = -5.0f;
  // Two entries without a second difference make the frequency move by a constant -5 Hz per
  // sample.
  const CDynamicParamsVariations variations = MakeVariations({values, first});
  const double fixedB0 = f.chain.GetBank(0).GetAllPass(2).sections[0].b0;

  // An odd length makes the last redesign differ from the end of the track. After sample 31 the
  // frequency has fallen by 32 steps to 1840 Hz, while the track goes on to 1835 Hz after sample
  // 32.
  const int n = 33;
  CBuffers sum(2, n, 0.0f);
  CBuffers band(2, n, 0.0f);
  f.chain.MergeBand(2, sum.Streams(), band.Streams(), sum.Streams(), n, &variations);

  // After the block: all-pass 1 (crossover 2's) designed at the frequency
  // reached after the last odd sample, on both channels; all-pass 2 unchanged.
  const float factor = f.chain.GetAngularFrequencyFactor();
  float w = values[FreqIndex(2)] * factor;
  // Holds the frequency of the latest redesign and lags behind w after even samples.
  float designed = w;
  for (int i = 0; i < n; ++i) {
    w += first[FreqIndex(2)] * factor;
    if (i % 2 == 1) designed = w;
  }
  CCrossover expected(16);
  expected.SetOrder(4);
  expected.Design(designed);
  for (int c = 0; c < 2; ++c) {
    const CCrossoverFilter& allPass1 = f.chain.GetBank(c).GetAllPass(1);
    EXPECT_EQ(expected.GetAllPassC().sections[0].b0, allPass1.sections[0].b0) << c;
    EXPECT_EQ(expected.GetAllPassC().sections[1].a1, allPass1.sections[1].a1) << c;
  }
  EXPECT_EQ(fixedB0, f.chain.GetBank(0).GetAllPass(2).sections[0].b0);
}

TEST(CrossoverChainTest, SlopeValuesOutsideTheRangeAreHeldWithinOneToMaxSlope) {
  CChainFixture f;
  struct Case {
    float slope;
    int order;
  };
  // Slopes are rounded to the nearest order and then held within 1 to 16: 1.49 gives 1, 1.5 gives
  // 2 and 40 gives 16. Values that are not finite have no nearest order and give 4, even the
  // infinities.
  const Case cases[] = {{0.0f, 1},  {0.49f, 1},  {-3.0f, 1}, {0.5f, 1},        {1.49f, 1},
                        {1.5f, 2},  {16.0f, 16}, {40.0f, 16}, {NAN, 4},        {INFINITY, 4},
                        {-INFINITY, 4}};
  for (const Case& c : cases) EXPECT_EQ(c.order, f.chain.OrderFromSlope(c.slope)) << c.slope;

  // 0.2 becomes order 1 and NaN order 4, which the section counts at the end confirm.
  f.Update(Values(kFreqs, {0.2f, NAN, 4, 4, 4, 4}), 3);
  const std::vector<double> noise = Noise(2000);
  const std::vector<float> output = SplitAndSum(f.chain, std::vector<float>(noise.begin(), noise.end()), 3);
  for (float y : output) ASSERT_TRUE(std::isfinite(y));
  EXPECT_EQ(0, f.chain.GetBank(0).GetCrossover(0).GetLowPassA().usedSections);
  EXPECT_TRUE(f.chain.GetBank(0).GetCrossover(0).GetLowPassA().useOddStage);
  EXPECT_EQ(2, f.chain.GetBank(0).GetCrossover(1).GetLowPassA().usedSections);
}

TEST(CrossoverChainTest, DesignFrequencyStaysBelowNyquistAndWithinTheRange) {
  CChainFixture at44k;
  const float factor = at44k.chain.GetAngularFrequencyFactor();
  // The whole default range is designed as it is at 44.1 kHz.
  for (float hz : {20.0f, 1000.0f, 21609.0f, 22000.0f}) {
    // The product is rounded to float before it is widened, just as the argument is, so equality
    // means the frequency came through unchanged. 22000 Hz still lies below the 22050 Hz limit at
    // this rate.
    EXPECT_EQ(static_cast<double>(hz * factor), at44k.chain.DesignFrequency(hz * factor)) << hz;
  }
  EXPECT_EQ(static_cast<double>(20.0f * factor), at44k.chain.DesignFrequency(5.0f * factor));
  EXPECT_EQ(static_cast<double>(20.0f * factor), at44k.chain.DesignFrequency(-100.0f * factor));
  // NaN ends up at the lower limit, so a broken parameter still gives a usable design.
  EXPECT_EQ(static_cast<double>(20.0f * factor), at44k.chain.DesignFrequency(NAN));

  // At 32 kHz a 22 kHz crossover would lie above Nyquist: it is held below it
  // and the sections stay stable.
  CChainFixture at32k(1, 32000.0);
  // Half of 32 kHz is 16 kHz, and 22000 Hz would be about 4.32 radians per sample, well past pi.
  EXPECT_LT(at32k.chain.DesignFrequency(22000.0f * at32k.chain.GetAngularFrequencyFactor()), kPi);
  at32k.Update(Values({22000, 22000, 22000, 4000, 5000, 6000}, {16, 16, 16, 16, 16, 16}), 7);
  const std::vector<double> noise = Noise(20000);
  const std::vector<float> output = SplitAndSum(at32k.chain, std::vector<float>(noise.begin(), noise.end()), 7);
  // An unstable section would grow without bound over 20000 samples, so a generous limit of 10 is
  // enough to tell it from a normal sum.
  float peak = 0.0f;
  for (float y : output) peak = std::max(peak, std::fabs(y));
  EXPECT_LT(peak, 10.0f);
}

TEST(CrossoverChainTest, ZeroSampleRateGivesZeroAngularFrequencies) {
  CChainFixture f(1, 0.0);
  EXPECT_EQ(0.0f, f.chain.GetAngularFrequencyFactor());
  f.Update(Values(kFreqs, {4, 4, 4, 4, 4, 4}), 7);
  // Without a sample rate the factor is 0 and so are the tracks, where a plain division by the
  // rate would give infinities.
  for (int j = 0; j < kBands - 1; ++j) EXPECT_EQ(0.0f, f.chain.GetTrack(0, j));
}

TEST(CrossoverChainTest, InactiveCrossoversKeepTheirOrderAndCoefficients) {
  CChainFixture f;
  f.Update(Values(kFreqs, {4, 4, 4, 4, 4, 4}), 7);
  const double b0 = f.chain.GetBank(0).GetCrossover(4).GetLowPassA().sections[0].b0;
  // Three active bands use crossovers 0 and 1 only, so the new frequency and slope of crossover 4
  // must have no effect yet.
  f.Update(Values({100, 500, 2500, 4000, 9000, 15000}, {8, 8, 8, 8, 8, 8}), 3);
  const CCrossoverFilter& inactive = f.chain.GetBank(0).GetCrossover(4).GetLowPassA();
  EXPECT_EQ(2, inactive.usedSections);
  EXPECT_EQ(b0, inactive.sections[0].b0);
  EXPECT_EQ(4, f.chain.GetBank(0).GetCrossover(1).GetLowPassA().usedSections);
  // All-pass 0 serves crossover 1 and takes over its slope of 8, while all-pass 1 belongs to the
  // idle crossover 2 and stays at slope 4.
  EXPECT_EQ(4, f.chain.GetBank(0).GetAllPass(0).usedSections);
  EXPECT_EQ(2, f.chain.GetBank(0).GetAllPass(1).usedSections);
}

TEST(CrossoverChainTest, SplitAndMergeAllocateNothing) {
  CChainFixture f(2);
  const std::vector<float> values = Values(kFreqs, {16, 16, 16, 16, 16, 16});
  f.Update(values, 7);
  std::vector<float> first(values.size(), 0.0f);
  // All six frequencies move, so the redesigns inside the blocks are covered by the allocation
  // count as well.
  for (int j = 0; j < kBands - 1; ++j) first[FreqIndex(j)] = 1.0f;
  const CDynamicParamsVariations variations = MakeVariations({values, first});
  // Built before the scope opens. The fixture's Update creates its parameters on each call, so the
  // chain is called directly below.
  const CParamsValues params = ToParams(values);
  CBuffers remainder(2, 256, 0.5f);
  CBuffers band(2, 256);
  CBuffers out(2, 256);
  NimbalTest::CAllocationScope scope;
  f.chain.UpdateCrossovers(params, 7);
  // Each crossover runs with moving frequencies and then with none, covering both ways through
  // split and merge.
  for (int j = 0; j < kBands - 1; ++j) {
    f.chain.SplitBand(j, remainder.Streams(), band.Streams(), 256, &variations);
    f.chain.MergeBand(j, out.Streams(), band.Streams(), out.Streams(), 256, &variations);
    f.chain.SplitBand(j, remainder.Streams(), band.Streams(), 256, nullptr);
    f.chain.MergeBand(j, out.Streams(), band.Streams(), out.Streams(), 256, nullptr);
  }
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
