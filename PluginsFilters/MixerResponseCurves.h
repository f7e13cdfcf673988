#pragma once
// The frequency-response curves a mixer core publishes, in dB over frequency:
//
//   curve i, i < nB:          dB( |Σ_b  bandCurve(b, B[i]) · band_b · all-passes| )   total of channel B[i]
//   curve nB + k·N + b:       dB( bandCurve(b, A[k]) · bandResponse(b) )            band b of channel A[k]
//
// bandCurve is the band filter's own curve for that channel, or 1 while the
// band is bypassed; bandResponse is the band's crossover magnitude, or 0 while
// the band is silent (muted, outsoloed or above the active band count). The
// totals add the bands with the phases their crossovers and the summation's
// all-passes give them (Algorithm/CrossoverSumResponse.h), a silent band
// with gain 0, so that they draw what the bands add up to for crossovers in
// any order. dB is limited to -200 … +200 dB, so a silent band reads -200 dB.
//
// The curves are operations holding pointers to the band filters' curves and
// to the band responses; they follow the band curves live and are rewired (the
// totals take the crossovers' coefficients again) only when the crossovers or
// the switches changed. Nothing is created or destroyed when rewiring, so a
// refresh allocates nothing. A dirty flag per curve tells the reader which
// curves changed; readers evaluate clones, never these.
//
// Construction and Connect on the owner's thread [main]; Update on the audio
// thread between blocks [audio]. No locks.

#include <memory>
#include <vector>

#include "Nimbal/Audio/DSP/BandResponses.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/MultibandFromFilterBase.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/Math/FunctionsComposition.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "Nimbal/Audio/DSP/Algorithm/CrossoverSumResponse.h"
#include "Nimbal/Audio/DSP/Algorithm/TodBFunction.h"

namespace PluginsFilters {

class CMixerResponseCurves {
public:
  using CProduct = Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Product>;
  using DirtyFlags = Nimbal::CoreUtilities::TDynamicCollection<Nimbal::Core::CDirty, Nimbal::Core::IDirty>;
  using CurveOutputs = Nimbal::Containers::TPointersValueVector<Nimbal::Math::IFunction>;

  // Band curves for the band filter channels in bandChannels, totals for those
  // in totalChannels; K = bands · |bandChannels| + |totalChannels| curves, all
  // clean and unwired; the totals with room for crossovers up to maxSlope.  [main]
  CMixerResponseCurves(const std::vector<int>& bandChannels, const std::vector<int>& totalChannels, int bandCount,
                       int maxSlope);
  // The same lists and dirty flags; new, unwired operations.  [main]
  CMixerResponseCurves(const CMixerResponseCurves& other);
  CMixerResponseCurves& operator=(const CMixerResponseCurves&) = delete;
  ~CMixerResponseCurves();

  int GetCount() const { return m_count; }
  const std::vector<int>& GetBandChannels() const { return m_bandChannels; }
  const std::vector<int>& GetTotalChannels() const { return m_totalChannels; }

  // Wires every curve to the band splitter's band filters and to the band
  // responses, with every band heard and processed; sizes the curve outputs to
  // K and points them at the curves; marks every curve dirty.  [main]
  void Connect(Nimbal::Audio::DSP::CMultibandFilterBase& bands,
               const Nimbal::Audio::DSP::CBandResponses& responses, CurveOutputs& outputs);
  // After the band outputs were refreshed: with switched (the crossovers or
  // switches changed since the last refresh) every curve is rewired to the
  // bands' current states and marked dirty; otherwise a band curve is marked
  // dirty when its band filter's curve is, and so is every total that sums it.
  // The band filters' flags are cleared.  [audio]
  void Update(bool switched, Nimbal::Audio::DSP::CMultibandFilterBase& bands,
              const Nimbal::Audio::DSP::CBandResponses& responses);

  DirtyFlags& GetDirtyFlags() { return m_dirtyFlags; }
  const DirtyFlags& GetDirtyFlags() const { return m_dirtyFlags; }

  // Axes of the K curve descriptions: frequency 20 … 22000 Hz; gain -60 …
  // +60 dB, default 0 for the totals and -60 for the bands; no names.  [main]
  void InitCurveOutputsInfo(Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection& infos) const;

private:
  void Build();
  // Band b's curve for a channel, or 1 while it is bypassed, and its response
  // while it is heard, else 0.
  void WireProduct(CProduct& product, Nimbal::Audio::DSP::CMultibandFilterBase& bands,
                   const Nimbal::Audio::DSP::CBandResponses& responses, int band, int channel, bool followState);
  // Total i: the crossovers of the first channel's bank, and as band b's gain
  // its curve for the total's channel (1 while bypassed) while heard, else 0.
  void WireTotal(int total, Nimbal::Audio::DSP::CMultibandFilterBase& bands, bool followState);

  std::vector<int> m_bandChannels;
  std::vector<int> m_totalChannels;
  int m_bandCount;
  int m_maxSlope;
  int m_count;
  DirtyFlags m_dirtyFlags;
  std::unique_ptr<CProduct[]> m_bandProducts;
  std::vector<std::unique_ptr<Nimbal::Audio::DSP::Algorithm::CCrossoverSumResponse>> m_totals;
  std::unique_ptr<Nimbal::Math::CFunctionsComposition[]> m_compositions;
  Nimbal::Audio::DSP::Algorithm::CTodBFunction m_decibels;
  // Per total: whether a band curve it sums changed in this refresh.
  std::unique_ptr<bool[]> m_totalChanged;
};

}  // namespace PluginsFilters
