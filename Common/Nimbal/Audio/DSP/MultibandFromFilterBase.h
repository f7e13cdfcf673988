#pragma once
// A filter of up to N frequency bands made from a channel filter T: N copies of
// T, one per band, behind a chain of Butterworth crossovers (Crossover.h):
//
//   in ─> remainder ─┬─ split 0 ─> T0 ─> bypass ─> fade ─> sum = band 0
//                    ├─ split 1 ─> T1 ─> bypass ─> fade ─> sum = AP1(sum) + band 1
//                    ├─ ...
//                    └─ the rest ─> Ta-1 ─> bypass ─> fade ─> sum = sum + band a-1 ─> out
//
// Only the first a bands ("Bands") run; each band's filter runs behind its
// bypass manager (bypass, mute, solo) and a cross-fader to silence (mute,
// solo), both with a 10 ms ramp. Every band is split off into its own input
// before the first band filter runs; the crossovers keep their own state, so
// the order changes no result.
//
// Parameters: "Bands", then per band "Bj Bypass", "Bj Mute", "Bj Solo", T's P
// parameters with the "Bj " prefix, and for every band but the last the
// "Freq j-j+1" and "Slope j-j+1" of the crossover above it, placed as
// CMultibandParamLayout says. Outputs: T's outputs band by band with the band
// prefix.
//
// The band-independent work lives in CMultibandFilterBase; the template only
// owns the band filters. Subclasses implement Clone.
//
// Threads as IFilter: construction, Init, SetMaxBlockSize and ReleaseResources
// on the host's set-up thread; SetParamsValues, Process, ProcessTail and
// UpdateOutputs on the audio thread. No locks; once Init has run for the
// largest block size, blocks allocate nothing.

#include <memory>
#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/CrossFader.h"
#include "Nimbal/Audio/DSP/CrossoverChain.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/FilterBypassManager.h"
#include "Nimbal/Audio/DSP/MultibandParamLayout.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Containers/ValueVector.h"
#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

struct CMultibandSettings {
  // Range of every crossover frequency, Hz.
  float minFrequency = 20.0f;
  float maxFrequency = 22000.0f;
  // Highest crossover order; cascades are built with room for maxSlope / 2 sections.
  int maxSlope = 10;
  int defaultSlope = 4;
  // Number of bands, fixed for the object's life.
  int bandCount = 5;
};

using CMultibandParamInfos = CBaseCoreDSPFilter::ParamInfoCollection;

// Appends the combined parameter list of a band splitter to `infos`: "Bands",
// then per band the chosen switches, the band filter's parameters with the band
// prefix and (but for the last band) "Freq" and "Slope" of the crossover above
// it. Default frequencies keep `digits` significant digits.  [main]
void BuildMultibandParamsInfo(CMultibandParamInfos& infos, bool bypass, bool mute, bool solo, float minFrequency,
                              float maxFrequency, int digits, int maxSlope, int defaultSlope,
                              const IFilter::ConstParamsInfo& bandParams, int bandCount);
// Appends the band filter's output descriptions once per band, with the band prefix.  [main]
void BuildMultibandOutputParamsInfo(CMultibandParamInfos& infos, const IFilter::ConstParamsInfo& bandOutputs,
                                    int bandCount);
// The default frequency of crossover j of bandCount bands: the lower half spread
// geometrically from 80 Hz towards 22 kHz, the upper half from there to
// maxFrequency, rounded to `digits` significant digits.  [any]
float DefaultCrossoverFrequency(int crossover, int bandCount, float maxFrequency, int digits);
// The active band count a "Bands" value asks for: truncated, held within
// 1 ... bandCount; not finite: the default (bandCount + 1) / 2.  [any]
int ActiveBandCountFrom(float value, int bandCount);

class CMultibandFilterBase : public virtual IFilter {
public:
  using CSettings = CMultibandSettings;
  static constexpr float kFadeMilliseconds = 10.0f;

  ~CMultibandFilterBase() override;

  const DataModel::Objects::IConstProductInfo& GetProductInfo() const override;
  void SetMaxBlockSize(int samples) override;
  // Starts from clean crossover state, as a new filter does.
  void Init(double sampleRate, bool& ok) override;
  // Frees the work buffers, then every band filter's resources.
  void ReleaseResources() override;

  const ConstParamsInfo& GetParamsInfo() const override { return m_paramsInfo; }
  ParamsInfo& GetParamsInfo() override { return m_paramsInfo; }
  // Hands every band filter its slice (also bands above the active count),
  // then updates band switching and crossovers.  [audio]
  void SetParamsValues(const Containers::IConstValueVector<float>& values) override;

  const IProcessInfo& GetProcessInfo() const override;
  // The largest of the band filters'.
  int GetTailSize() const override;
  int GetLatency() const override;

  void Process(const CProcessContext& context) override;
  bool ProcessTail(const CProcessContext& context) override;

  IOutputDataSync* GetOutputDataSync() override;
  // Every band filter's outputs, collected band by band.  [audio]
  void UpdateOutputs() override;

  const ConstParamsInfo& GetOutputParamsInfo() const override { return m_outputParamsInfo; }
  ParamsInfo& GetOutputParamsInfo() override { return m_outputParamsInfo; }
  const Containers::IConstValueVector<float>& GetOutputParamsValues() const override { return m_outputValues; }

  const ConstStringsInfo& GetStringOutputsInfo() const override { return m_stringOutputsInfo; }
  StringsInfo& GetStringOutputsInfo() override { return m_stringOutputsInfo; }
  const Containers::IConstValueVector<const char*>& GetStringOutputs() const override { return m_stringOutputs; }

  const ConstCurvesInfo& GetCurveOutputsInfo() const override { return m_curveOutputsInfo; }
  CurvesInfo& GetCurveOutputsInfo() override { return m_curveOutputsInfo; }
  const Containers::IConstValueVector<const Math::IFunction&>& GetCurveOutputs() const override {
    return m_curveOutputs;
  }
  // An empty list shared by every band splitter.
  DirtyFlags& GetCurveOutputsDirty() override;

  const ConstSurfacesInfo& GetSurfaceOutputsInfo() const override { return m_surfaceOutputsInfo; }
  SurfacesInfo& GetSurfaceOutputsInfo() override { return m_surfaceOutputsInfo; }
  const Containers::IConstValueVector<const Math::IBinaryFunction&>& GetSurfaceOutputs() const override {
    return m_surfaceOutputs;
  }
  DirtyFlags& GetSurfaceOutputsDirty() override;

  const ILegacyPresets& GetLegacyPresets() const override;

  // Band switching ("Bands", "Bypass", "Mute", "Solo") and crossovers from the
  // combined values; marks the responses dirty.  [audio]
  void UpdateCrossovers(const Containers::IConstValueVector<float>& values);
  // Band j's slice of the block's variations into the band variations; empty
  // without variations; trailing all-zero entries dropped.  [audio]
  void DemuxBandVariations(int band, const IParamsVariations* variations);

  const CSettings& GetSettings() const { return m_settings; }
  int GetBandCount() const { return m_settings.bandCount; }
  int GetActiveBandCount() const { return m_activeBands; }
  int GetBandParamsCount() const { return m_bandParamsCount; }
  CMultibandParamLayout GetParamLayout() const { return CMultibandParamLayout(m_bandParamsCount); }
  bool IsTailActive() const { return m_tailActive; }
  double GetSampleRate() const { return m_sampleRate; }
  bool AreResponsesDirty() const { return m_responsesDirty; }
  IFilter& GetBandFilter(int band) { return *m_bands[band]; }
  const IFilter& GetBandFilter(int band) const { return *m_bands[band]; }
  CFilterBypassManager& GetBypassManager(int band) { return *m_bypassManagers[band]; }
  CCrossFader& GetCrossFader(int band) { return m_crossFaders[band]; }
  CCrossoverChain& GetCrossovers() { return m_crossovers; }
  const CCrossoverChain& GetCrossovers() const { return m_crossovers; }
  const IParamsVariations& GetBandVariations() const { return *m_bandSlice; }

protected:
  // bands: N band filters that outlive this object (the subclass owns them).
  CMultibandFilterBase(const CSettings& settings, IFilter* const* bands);
  // The other's state over this object's own copies of its band filters.
  CMultibandFilterBase(const CMultibandFilterBase& other, IFilter* const* bands);
  CMultibandFilterBase& operator=(const CMultibandFilterBase&) = delete;

  // True when the crossovers or band switches changed since the last call
  // (and at first); clears the mark.  [audio]
  bool TakeResponsesDirty() {
    const bool dirty = m_responsesDirty;
    m_responsesDirty = false;
    return dirty;
  }
  // The curve descriptions and curve outputs, for a subclass that publishes curves.  [main]
  CBaseCoreDSPFilter::CurveInfoCollection& GetCurveOutputsInfoCollection() { return m_curveOutputsInfo; }
  Containers::TPointersValueVector<Math::IFunction>& GetCurveOutputsVector() { return m_curveOutputs; }

private:
  // Splits every active band but the last off the remainder.  [audio]
  void SplitBands(const CProcessContext& context);
  // Runs one band's filter behind its bypass manager and cross-fader.  [audio]
  void RunBand(int band, const CProcessContext& context, bool tail, bool& sounding);
  void ReadBandInputViews();
  // Reads the views of the block's outputs and of the band buffer, which every
  // band's merge uses.  [audio]
  void ReadMergeViews(Containers::IVector<IAudioStream>& outputs);
  // Whether band 0 may write the block's outputs in place of the band buffer
  // (after ReadMergeViews).  [audio]
  bool AreDirectOutputs(Containers::IVector<IAudioStream>& outputs) const;
  void InitCommon();
  // Makes every work buffer ready for blocks of up to the largest block size.
  void PrepareBuffers();
  // Gives the work streams n samples each; grows them only beyond the prepared size.
  void SizeStreams(int samples);
  void CollectBandOutputs();

  CSettings m_settings;
  std::vector<IFilter*> m_bands;
  int m_inputChannels;
  int m_outputChannels;
  std::vector<std::unique_ptr<CFilterBypassManager>> m_bypassManagers;
  std::vector<CCrossFader> m_crossFaders;
  CCrossoverChain m_crossovers;
  CMultibandParamInfos m_paramsInfo;
  CMultibandParamInfos m_outputParamsInfo;
  CBaseCoreDSPFilter::StringInfoCollection m_stringOutputsInfo;
  CBaseCoreDSPFilter::CurveInfoCollection m_curveOutputsInfo;
  CBaseCoreDSPFilter::SurfaceInfoCollection m_surfaceOutputsInfo;
  CParamsValues m_outputValues;
  Containers::TValueVector<const char*, Core::CCharString> m_stringOutputs;
  Containers::TPointersValueVector<Math::IFunction> m_curveOutputs;
  Containers::TPointersValueVector<Math::IBinaryFunction> m_surfaceOutputs;
  bool m_responsesDirty = true;
  int m_activeBands;
  bool m_tailActive = false;
  // From Init to the first block that sounds, band switches take their state
  // at once: there is nothing yet to fade from.
  bool m_settleSwitches = true;
  CDynamicAudioStreams m_remainder;
  // The count SizeStreams last gave every work stream; −1 after the streams were remade.
  int m_sizedSamples = -1;
  // Inputs of bands 0 … a − 2, all split off before the band filters run
  // (the last band reads the remainder).
  std::unique_ptr<CDynamicAudioStreams[]> m_bandInputs;
  int m_splitStreams = 0;  // how many m_bandInputs holds
  // Their views, band j's channel c at j·inputs + c: kept while the streams
  // keep their size (ReadBandInputViews after every change).
  std::vector<CStreamView> m_bandInputViews;
  CDynamicAudioStreams m_bandOutput;
  // This block's views for the merges: outputs (the sum, summed in place)
  // and band buffer, m_mergeChannels of each.
  std::vector<CStreamView> m_outputViews;
  std::vector<CConstStreamView> m_bandOutputViews;
  int m_mergeChannels = 0;
  CDynamicParamsVariations m_bandVariations;
  CParamsVariationsWindow m_bandWindow;
  // The last band's variations: the window, or the copy for lists it cannot show.
  const IParamsVariations* m_bandSlice = &m_bandVariations;
  double m_sampleRate = 0.0;
  int m_bandParamsCount = 0;
  int m_maxBlockSize = CBaseCoreDSPFilter::kDefaultMaxBlockSize;
};

// Owns the band filters, so that they exist before the band-independent part is
// built over them.
template <class T>
class TMultibandBandFilters {
protected:
  explicit TMultibandBandFilters(int count) {
    for (int j = 0; j < count; ++j) m_bandFilters.emplace_back(new T());
    Wire();
  }
  TMultibandBandFilters(const TMultibandBandFilters& other) {
    for (const auto& band : other.m_bandFilters) m_bandFilters.emplace_back(new T(*band));
    Wire();
  }
  TMultibandBandFilters& operator=(const TMultibandBandFilters&) = delete;
  ~TMultibandBandFilters() {}

  std::vector<std::unique_ptr<T>> m_bandFilters;
  std::vector<IFilter*> m_bandPointers;

private:
  void Wire() {
    for (const auto& band : m_bandFilters) m_bandPointers.push_back(band.get());
  }
};

template <class T>
class TMultibandFromFilterBase : private TMultibandBandFilters<T>, public CMultibandFilterBase {
public:
  using CSettings = CMultibandSettings;

  explicit TMultibandFromFilterBase(const CSettings& settings)
      : TMultibandBandFilters<T>(settings.bandCount > 0 ? settings.bandCount : 1),
        CMultibandFilterBase(settings, this->m_bandPointers.data()) {}
  TMultibandFromFilterBase(const TMultibandFromFilterBase& other)
      : IFilter(), TMultibandBandFilters<T>(other), CMultibandFilterBase(other, this->m_bandPointers.data()) {}
  TMultibandFromFilterBase& operator=(const TMultibandFromFilterBase&) = delete;
  // The crossovers and work buffers go before the band filters.
  ~TMultibandFromFilterBase() override {}

  // Clears the crossovers' state and every band filter's (T::ClearState), as
  // Init leaves them; parameters stay.  [audio]
  void ClearState() {
    this->GetCrossovers().ClearState();
    for (const auto& band : this->m_bandFilters) band->ClearState();
  }

  T& GetBand(int band) { return *this->m_bandFilters[band]; }
  const T& GetBand(int band) const { return *this->m_bandFilters[band]; }
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
