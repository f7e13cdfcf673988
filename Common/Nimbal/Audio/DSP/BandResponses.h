#pragma once
// Magnitude responses of a band splitter's crossovers and bands, as function
// objects of a frequency in Hz for the editor to draw.
//
//   crossover j:  L_j = |low-pass A_j|           (a cascade gain response)
//   low part j:   L_j · L_j                       (A then B)
//   high part j:  1 − L_j · L_j                   (|all-pass − low part|: a Butterworth
//                                                  crossover's parts are power complementary)
//
//   band 0:                  low 0                           (1 when no crossover is active)
//   band b, 0 < b < c:       high 0 · … · high b−1 · low b
//   band c (last active):    high 0 · … · high c−1
//
// with c active crossovers: a band is what its crossover takes off the
// remainder the crossovers below it left, so the magnitudes hold for
// crossovers in any order (the all-passes of the summation do not change a
// band's magnitude). The sum of the bands adds their phases too; it is drawn
// by Algorithm/CrossoverSumResponse.h.
// Inactive crossovers read 0 and keep their high part as that 0, so that an
// unused band never shows a stray curve; bands above the last active one keep
// their previous wiring and are not meant to be read.
//
// The operations hold pointers to each other and own nothing; the constants 1
// and 0 are process-wide objects that outlive every filter. Everything is
// sized at construction, so refreshing allocates nothing. No locks: the owner
// refreshes between blocks on the audio thread, and readers evaluate clones.

#include <memory>

#include "Nimbal/Audio/DSP/Algorithm/FilterCascadeGainResponse.h"
#include "Nimbal/Audio/DSP/Algorithm/FiltersCascade.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/FunctionsOperation.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CBandResponses {
public:
  using CProduct = Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>;
  using CDifference = Math::TFunctionsOperation<&Math::FunctionsLibrary::Difference>;

  // The flat curves 1 and 0 shared by every band splitter and mixer core; never changed.
  static const Math::CConstantFunction& GetOne();
  static const Math::CConstantFunction& GetZero();

  // bandCount − 1 crossovers with room for maxSlope / 2 sections each; every
  // band reads 0 until the first refresh.  [main]
  CBandResponses(int bandCount, int maxSlope);
  // A new set of the same size; wired by the owner's next refresh.  [main]
  CBandResponses(const CBandResponses& other);
  CBandResponses& operator=(const CBandResponses&) = delete;
  ~CBandResponses();

  // Takes the low-pass A of every active crossover of a crossover bank (any
  // bank with GetActiveCrossoverCount and GetCrossover(j).GetLowPassA()) and
  // rewires the bands for them. A rate of 0 keeps the periods.  [audio]
  template <class Bank>
  void UpdateBandResponses(const Bank& bank, double sampleRate) {
    int active = bank.GetActiveCrossoverCount();
    if (active > m_crossoverCount) active = m_crossoverCount;
    for (int j = 0; j < m_crossoverCount; ++j) {
      if (j < active) {
        SetCrossover(j, bank.GetCrossover(j).GetLowPassA(), sampleRate);
      } else {
        ClearCrossover(j, sampleRate);
      }
    }
    WireBands(active);
  }

  // The parts of UpdateBandResponses: crossover j takes a low-pass (its low and
  // high parts are wired to it), or reads 0 with a high part of 0; then the
  // bands are wired for `active` crossovers.  [audio]
  void SetCrossover(int crossover, const Algorithm::TFiltersCascade<float>& lowPass, double sampleRate);
  void ClearCrossover(int crossover, double sampleRate);
  void WireBands(int activeCrossovers);

  int GetBandCount() const { return m_bandCount; }
  int GetCrossoverCount() const { return m_crossoverCount; }
  // Band b's magnitude, or null when b is not a band.  [audio]
  const Math::IFunction* GetBandResponse(int band) const;
  const Algorithm::CFilterCascadeGainResponse& GetCrossoverResponse(int crossover) const {
    return m_crossovers[crossover];
  }
  const CProduct& GetLowResponse(int crossover) const { return m_lows[crossover]; }
  const CDifference& GetHighResponse(int crossover) const { return m_highs[crossover]; }

private:
  void Build();

  int m_bandCount;
  int m_crossoverCount;
  int m_maxSections;
  std::unique_ptr<Algorithm::CFilterCascadeGainResponse[]> m_crossovers;
  std::unique_ptr<CProduct[]> m_lows;
  std::unique_ptr<CDifference[]> m_highs;
  std::unique_ptr<CProduct[]> m_bands;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
