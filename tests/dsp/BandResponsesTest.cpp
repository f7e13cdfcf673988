/*
 * Checks the magnitude curves that CBandResponses derives from a bank of Butterworth low-passes,
 * against an independent reference filter. LowPass designs the coefficients and CFakeBank holds
 * them with an active count. UpdateBandResponses reads that bank, and GetBandResponse then returns
 * curves evaluated by frequency in Hz. Expected band values are rebuilt from squared low-pass
 * magnitudes. Later tests cover zero active crossovers, stale wiring, clones and allocation during
 * refreshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/BandResponses.h"
#include "support/AllocationCounter.h"
#include "support/ButterworthReference.h"

namespace {

using Nimbal::Audio::DSP::CBandResponses;
using Nimbal::Audio::DSP::Algorithm::TButterworthFilter;

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
// The responses are evaluated in single precision, factor by factor.
constexpr float kMagnitudeTolerance = 2e-5f;

// An order-n Butterworth low-pass at f Hz in the crossovers' section layout
// (feedback added), designed here from the bilinear cookbook formulas.
std::unique_ptr<TButterworthFilter<float>> LowPass(int order, double frequency) {
  std::unique_ptr<TButterworthFilter<float>> filter(new TButterworthFilter<float>(order));
  const double w = 2.0 * kPi * frequency / kRate;
  const double s = std::sin(w), c = std::cos(w);
  // Each pole pair becomes one section. For order 5, k = 0 and k = 1 give sines of about 0.309 and
  // 0.809, and the remaining real pole goes to the odd stage below.
  for (int k = 0; k < filter->usedSections; ++k) {
    const double alpha = std::sin((k + 0.5) * kPi / order) * s;
    const double g = 1.0 / (1.0 + alpha);
    auto& section = filter->sections[k];
    section.b1 = (1.0 - c) * g;
    // b1 must be set first, since b0 and b2 are half of it. The sum of the three is 2(1 - c)g,
    // which equals 1 - a1 - a2, so the gain at 0 Hz is 1.
    section.b0 = section.b2 = section.b1 / 2.0;
    section.a1 = 2.0 * c * g;
    section.a2 = (alpha - 1.0) * g;
  }
  if (filter->useOddStage) {
    const double g1 = 1.0 / (s + c + 1.0);
    filter->oddStage.b0 = filter->oddStage.b1 = s * g1;
    filter->oddStage.a1 = (c + 1.0 - s) * g1;
  }
  return filter;
}

// A bank stand-in: the crossovers' low-passes and the active count.
struct CFakeBank {
  struct CCrossover {
    std::unique_ptr<TButterworthFilter<float>> a;
    const TButterworthFilter<float>& GetLowPassA() const { return *a; }
  };
  std::vector<CCrossover> crossovers;
  int active = 0;

  CFakeBank(const std::vector<double>& frequencies, int order, int activeCrossovers) : active(activeCrossovers) {
    for (double f : frequencies) crossovers.push_back({LowPass(order, f)});
  }
  int GetActiveCrossoverCount() const { return active; }
  const CCrossover& GetCrossover(int j) const { return crossovers[j]; }
};

// The highest probe stays under half the 44100 Hz rate, 22050 Hz.
const float kProbes[] = {20.0f, 80.0f, 250.0f, 1000.0f, 3000.0f, 9000.0f, 20000.0f};

TEST(BandResponsesTest, CrossoverResponseIsTheButterworthMagnitude) {
  CBandResponses responses(2, 16);
  for (int order = 1; order <= 16; ++order) {
    SCOPED_TRACE(order);
    // The designed filter is a temporary that is gone after this statement, so the later
    // evaluations can't depend on it still existing.
    responses.SetCrossover(0, *LowPass(order, 1000.0), kRate);
    const NimbalTest::CButterworthReference reference(order, 2.0 * kPi * 1000.0 / kRate,
                                                      NimbalTest::CButterworthReference::kLowPass);
    for (float f : kProbes) {
      const double magnitude = std::abs(reference.Response(2.0 * kPi * f / kRate));
      EXPECT_NEAR(magnitude, responses.GetCrossoverResponse(0).Evaluate(f), kMagnitudeTolerance) << f;
    }
  }
}

// Low and high parts are power shares, |A|² and 1 - |A|², so they swap between 1 and 0 at the two
// ends of the spectrum.
TEST(BandResponsesTest, LowPartIsOneAtZeroHertzAndTheHighPartOneAtHalfTheRate) {
  CBandResponses responses(2, 16);
  responses.SetCrossover(0, *LowPass(5, 1000.0), kRate);
  EXPECT_NEAR(1.0f, responses.GetLowResponse(0).Evaluate(0.0f), kMagnitudeTolerance);
  EXPECT_NEAR(0.0f, responses.GetHighResponse(0).Evaluate(0.0f), kMagnitudeTolerance);
  EXPECT_NEAR(0.0f, responses.GetLowResponse(0).Evaluate(22050.0f), kMagnitudeTolerance);
  EXPECT_NEAR(1.0f, responses.GetHighResponse(0).Evaluate(22050.0f), kMagnitudeTolerance);
  // Half way down at the crossover frequency: |A|² = 1/2.
  EXPECT_NEAR(0.5f, responses.GetLowResponse(0).Evaluate(1000.0f), 1e-4f);
}

// A band is what its crossover takes off the remainder every crossover below
// it left, whatever the order of their frequencies.
TEST(BandResponsesTest, EachBandIsDrawnWithEveryCrossoverBelowIt) {
  // Ascending, one swapped pair, descending and all equal: the product rule must hold without
  // sorting. With equal crossovers and three active, the bands at 1000 Hz are about 0.5, 0.25,
  // 0.125 and 0.125.
  const std::vector<std::vector<double>> orders = {
      {80, 400, 2000, 3900, 7800, 16000},
      {80, 600, 400, 3900, 7800, 16000},
      {16000, 7800, 3900, 2000, 400, 80},
      {1000, 1000, 1000, 1000, 1000, 1000},
  };
  for (const std::vector<double>& frequencies : orders) {
    for (int active : {6, 3, 1}) {
      SCOPED_TRACE(std::to_string(frequencies[1]) + " Hz second, " + std::to_string(active) + " active");
      CBandResponses responses(7, 16);
      const CFakeBank bank(frequencies, 4, active);
      responses.UpdateBandResponses(bank, kRate);
      for (float f : kProbes) {
        std::vector<double> l2;
        for (double fc : frequencies) {
          const double l = std::abs(NimbalTest::CButterworthReference(4, 2.0 * kPi * fc / kRate,
                                                                       NimbalTest::CButterworthReference::kLowPass)
                                        .Response(2.0 * kPi * f / kRate));
          l2.push_back(l * l);
        }
        for (int b = 0; b <= active; ++b) {
          // The band above the last active crossover has no low part of its own and takes the
          // whole remainder, hence the factor 1. With one active crossover the bands are l2[0] and
          // 1 - l2[0], which add up to 1.
          double expected = b < active ? l2[b] : 1.0;
          for (int j = 0; j < b; ++j) expected *= 1.0 - l2[j];
          EXPECT_NEAR(expected, responses.GetBandResponse(b)->Evaluate(f), 1e-4) << "band " << b << " at " << f;
        }
        // Inactive crossovers read 0, and so do their low and high parts.
        for (int j = active; j < 6; ++j) {
          EXPECT_EQ(0.0f, responses.GetCrossoverResponse(j).Evaluate(f));
          // An inactive high part is not 1 minus a zero response, which would give 1.
          EXPECT_EQ(0.0f, responses.GetHighResponse(j).Evaluate(f));
        }
      }
    }
  }
}

TEST(BandResponsesTest, WithoutActiveCrossoversTheOnlyBandIsFlat) {
  CBandResponses responses(7, 16);
  const CFakeBank bank({80, 400, 2000, 3900, 7800, 16000}, 4, 0);
  responses.UpdateBandResponses(bank, kRate);
  for (float f : kProbes) EXPECT_EQ(1.0f, responses.GetBandResponse(0)->Evaluate(f));
  // Seven bands have indices 0 to 6, so 7 and -1 are the nearest misses on either side and must
  // give null.
  EXPECT_EQ(nullptr, responses.GetBandResponse(7));
  EXPECT_EQ(nullptr, responses.GetBandResponse(-1));

  CBandResponses single(1, 16);
  EXPECT_EQ(0, single.GetCrossoverCount());
  // One band has no crossover, yet the wiring is asked for three. The band must still come out
  // flat.
  single.WireBands(3);
  EXPECT_EQ(1.0f, single.GetBandResponse(0)->Evaluate(1000.0f));
}

TEST(BandResponsesTest, BandsAboveTheLastActiveOneKeepTheirWiring) {
  CBandResponses responses(7, 16);
  const std::vector<double> frequencies = {80, 400, 2000, 3900, 7800, 16000};
  responses.UpdateBandResponses(CFakeBank(frequencies, 4, 6), kRate);
  // Taken while all six crossovers are active, to show that the later zero comes from the smaller
  // active count and not from the probe frequency.
  const float before = responses.GetBandResponse(5)->Evaluate(9000.0f);
  responses.UpdateBandResponses(CFakeBank(frequencies, 4, 2), kRate);
  // Band 5 still multiplies high part 4 and low part 5, which now read 0.
  EXPECT_NE(0.0f, before);
  EXPECT_EQ(0.0f, responses.GetBandResponse(5)->Evaluate(9000.0f));
}

TEST(BandResponsesTest, ClonedBandCurvesKeepTheirValuesWhenTheCrossoversMove) {
  CBandResponses responses(3, 16);
  responses.UpdateBandResponses(CFakeBank({500, 5000}, 8, 2), kRate);
  // Clone hands over ownership, so the pointer is held in a unique_ptr.
  std::unique_ptr<Nimbal::Math::IFunction> clone(responses.GetBandResponse(1)->Clone());
  const float at2k = clone->Evaluate(2000.0f);
  // Moving the lower crossover from 500 to 3000 Hz takes 2000 Hz out of band 1: its value drops
  // from nearly 1 to nearly 0, so a clone still tied to the live crossovers would show it.
  responses.UpdateBandResponses(CFakeBank({3000, 5000}, 8, 2), kRate);
  EXPECT_EQ(at2k, clone->Evaluate(2000.0f));
  EXPECT_NE(at2k, responses.GetBandResponse(1)->Evaluate(2000.0f));
}

TEST(BandResponsesTest, RefreshingAllocatesNothing) {
  CBandResponses responses(7, 16);
  const std::vector<double> frequencies = {80, 400, 2000, 3900, 7800, 16000};
  const CFakeBank steep(frequencies, 16, 6);
  const CFakeBank gentle(frequencies, 3, 2);
  const CBandResponses copy(responses);
  // Counting starts here, after the banks and the copy have been built, because those allocate.
  // The refreshes then go from order 3 with two active to order 16 with six, so growth must fit
  // into storage reserved earlier. A rate of 0 must not allocate either.
  NimbalTest::CAllocationScope scope;
  responses.UpdateBandResponses(gentle, kRate);
  responses.UpdateBandResponses(steep, kRate);
  responses.UpdateBandResponses(gentle, 0.0);
  EXPECT_EQ(0, scope.GetCount());
  EXPECT_EQ(7, copy.GetBandCount());
}

}  // namespace
