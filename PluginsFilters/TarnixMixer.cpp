/*
 * Builds the mono product: the member filters are registered in the order they run, and selected
 * parameters, meters and curves of each are published right after it is added. The constructor and
 * the copy constructor both end in SetUpChain, since each object's chain must refer to its own
 * members.
 */
#include "PluginsFilters/TarnixMixer.h"

#include "Nimbal/DataModel/Objects/ProductInfo.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::Filters::CGain;
using Nimbal::Audio::DSP::Filters::CPeakMeter;
using Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer;

namespace {

const Nimbal::DataModel::Objects::CProductInfo& ProductInfo() {
  static const Nimbal::DataModel::Objects::CProductInfo s_info("Tarnix-7 Mixer", "1.0", nullptr, "Sonvelle");
  return s_info;
}

const CSpectrumAnalyzer::CSettings kAnalyzerSettings = {1, 20.0f, 22000.0f, -120.0f};
const int kMembers = 4;

}  // namespace

// Channel curve 0 serves both lists, giving one total and seven band curves.
CTarnixMixer::CCore::CSettings CTarnixMixer::GetCoreSettings() { return CCore::MakeProductSettings({0}, {0}); }

CTarnixMixer::CTarnixMixer()
    : CTarnixMixerChain(kMembers),
      m_core(GetCoreSettings()),
      m_analyzer(kAnalyzerSettings),
      m_peakMeter(CPeakMeter::CSettings(1, -60.0f, 0.0f, 10.0f)) {
  SetUpChain();
}

CTarnixMixer::CTarnixMixer(const CTarnixMixer& other)
    : IFilter(),
      CTarnixMixerChain(kMembers),
      m_core(other.m_core),
      m_analyzer(other.m_analyzer),
      m_peakMeter(other.m_peakMeter) {
  SetUpChain();
}

CTarnixMixer::~CTarnixMixer() {}

// The running order comes from these AddFilter calls and not from the member declarations, where
// the analyser precedes the gain.
void CTarnixMixer::SetUpChain() {
  SetProductInfo(ProductInfo());

  AddFilter(&m_core, false);
  ExposeAllParams();
  ExposeAllOutputParams();
  ExposeAllCurveOutputs();

  // Placed ahead of the meter and the analyser so that both read the level after the master gain.
  AddFilter(&m_gain, false);
  ExposeParam(CGain::kGain);

  AddFilter(&m_peakMeter, false);
  ExposeParam(CPeakMeter::kMaxPeakReset);
  ExposeOutputParam(CPeakMeter::kPeak);
  ExposeOutputParam(CPeakMeter::kPeakHold);
  ExposeOutputParam(CPeakMeter::kPeakMax);

  AddFilter(&m_analyzer, false);
  AddBypassSection("Analysis", true);
  ExposeCurveOutput(CSpectrumAnalyzer::kInstantSpectrum);
}

Nimbal::Audio::DSP::IFilter* CTarnixMixer::Clone() const { return new CTarnixMixer(*this); }

// The base class calls this after non-finite audio, so a member added to the chain needs its line
// here too.
void CTarnixMixer::ClearState() {
  m_core.ClearState();
  m_gain.ClearState();
  m_peakMeter.ClearState();
  m_analyzer.ClearState();
}

}  // namespace PluginsFilters
