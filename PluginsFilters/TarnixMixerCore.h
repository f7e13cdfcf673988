#pragma once
// The mixer core: the band splitter over a channel filter T plus the
// frequency-response curves of its bands and of their sum.
//
//   in ──> remainder ──[X0]──[X1]── ... ──[X(a-2)]───────────────┐
//                        │low  │low          │low                │
//                        v     v             v                   v
//                       T0    T1    ...    T(a-2)              T(a-1)      each behind its bypass
//                        │     │             │                   │         manager and cross-fader
//                        └──> sum: band 0, AP1(sum) + band 1, ..., sum + band a-1 ──> out
//
//   curves:  0 … nB-1          total response of the channels in the total list
//            nB + k·N + b      response of band b for channel k of the band list
//
// The band splitter (MultibandFromFilterBase.h) does the processing; the core
// adds the curves (MixerResponseCurves.h), refreshed by UpdateOutputs from the
// crossovers' band responses whenever the crossovers or the band switches
// changed, and its own product information. The band channels' meters wait
// in one bank (MixerMeters.h) and step together at the end of each block.
//
// Threads as IFilter: construction, Clone and Init on the host's set-up thread;
// processing and UpdateOutputs on the audio thread. No locks; UpdateOutputs
// allocates nothing.

#include <utility>
#include <vector>

#include "Nimbal/Audio/DSP/BandResponses.h"
#include "Nimbal/Audio/DSP/MultibandFromFilterBase.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "PluginsFilters/MixerMeters.h"
#include "PluginsFilters/MixerResponseCurves.h"

namespace PluginsFilters {

// "Tarnix Mixer Core", version "1.0"; built on first use, shared by every core.
const Nimbal::DataModel::Objects::IConstProductInfo& GetTarnixMixerCoreProductInfo();

template <class T>
class TTarnixMixerCore : public Nimbal::Audio::DSP::TMultibandFromFilterBase<T> {
public:
  using Base = Nimbal::Audio::DSP::TMultibandFromFilterBase<T>;
  using IFilter = Nimbal::Audio::DSP::IFilter;

  struct CSettings {
    // Channels of T with one curve per band, and channels with a total curve.
    std::vector<int> bandCurveChannels;
    std::vector<int> totalCurveChannels;
    typename Base::CSettings multiband;
  };
  // The products' settings with the given curve lists: 20 Hz to 22 kHz,
  // slopes up to 16 (default 4), 7 bands.
  static CSettings MakeProductSettings(std::vector<int> bandCurves, std::vector<int> totalCurves) {
    CSettings settings;
    settings.bandCurveChannels = std::move(bandCurves);
    settings.totalCurveChannels = std::move(totalCurves);
    settings.multiband.minFrequency = 20.0f;
    settings.multiband.maxFrequency = 22000.0f;
    settings.multiband.maxSlope = 16;
    settings.multiband.defaultSlope = 4;
    settings.multiband.bandCount = 7;
    return settings;
  }

  explicit TTarnixMixerCore(const CSettings& settings)
      : Base(settings.multiband),
        m_responses(this->GetBandCount(), this->GetSettings().maxSlope),
        m_curves(settings.bandCurveChannels, settings.totalCurveChannels, this->GetBandCount(),
                 this->GetSettings().maxSlope) {
    ConnectCurves();
    m_curves.InitCurveOutputsInfo(this->GetCurveOutputsInfoCollection());
    WireMeters(Nimbal::Audio::DSP::CBaseCoreDSPFilter::kDefaultMaxBlockSize);
  }
  // The band splitter's copy, with its own curves over its own bands (all
  // marked dirty): the copy's changes never mark the original's curves.
  TTarnixMixerCore(const TTarnixMixerCore& other)
      : IFilter(), Base(other), m_responses(other.m_responses), m_curves(other.m_curves) {
    ConnectCurves();
    WireMeters(other.m_meterBlockSize);
  }
  TTarnixMixerCore& operator=(const TTarnixMixerCore&) = delete;
  ~TTarnixMixerCore() override {}

  IFilter* Clone() const override { return new TTarnixMixerCore(*this); }  // [main]
  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override {  // [any]
    return GetTarnixMixerCoreProductInfo();
  }

  void SetMaxBlockSize(int samples) override {  // [main]
    Base::SetMaxBlockSize(samples);
    WireMeters(samples);
  }
  // The band splitter, then the band meters all in one pass.  [audio]
  void Process(const Nimbal::Audio::DSP::CProcessContext& context) override {
    Base::Process(context);
    m_meterBank.Flush();
  }
  bool ProcessTail(const Nimbal::Audio::DSP::CProcessContext& context) override {
    const bool ringing = Base::ProcessTail(context);
    m_meterBank.Flush();
    return ringing;
  }

  // The band responses when the crossovers or switches changed, the band
  // outputs, then the curves and their flags.  [audio]
  void UpdateOutputs() override {
    const bool switched = this->TakeResponsesDirty();
    if (switched) RefreshResponses();
    Base::UpdateOutputs();
    m_curves.Update(switched, *this, m_responses);
  }
  typename IFilter::DirtyFlags& GetCurveOutputsDirty() override { return m_curves.GetDirtyFlags(); }  // [audio]

  const Nimbal::Audio::DSP::CBandResponses& GetBandResponses() const { return m_responses; }
  const CMixerResponseCurves& GetResponseCurves() const { return m_curves; }

private:
  void RefreshResponses() {
    if (this->GetCrossovers().GetChannelCount() > 0) {
      m_responses.UpdateBandResponses(this->GetCrossovers().GetBank(0), this->GetSampleRate());
    } else {
      m_responses.WireBands(0);
    }
  }
  // Every band's meters step in the shared bank, for blocks up to `samples`.
  void WireMeters(int samples) {
    int lanes = 0;
    for (int j = 0; j < this->GetBandCount(); ++j) lanes += this->GetBand(j).GetMeters().GetChannelCount();
    const bool fits = lanes <= CMixerMeterBank::kMaxLanes;
    for (int j = 0; j < this->GetBandCount(); ++j) this->GetBand(j).GetMeters().SetBank(fits ? &m_meterBank : nullptr);
    m_meterBlockSize = samples > 0 ? samples : 0;
    m_meterBank.Reserve(fits ? m_meterBlockSize : 0, fits ? lanes : 0);
  }
  void ConnectCurves() {
    RefreshResponses();
    m_curves.Connect(*this, m_responses, this->GetCurveOutputsVector());
  }

  Nimbal::Audio::DSP::CBandResponses m_responses;
  CMixerResponseCurves m_curves;
  CMixerMeterBank m_meterBank;
  int m_meterBlockSize = 0;
};

}  // namespace PluginsFilters
