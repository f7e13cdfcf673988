#include "PluginsFilters/TarnixMixer.h"

#include <algorithm>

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

CTarnixMixer::CCore::CSettings CTarnixMixer::GetCoreSettings() {
  CCore::CSettings settings;
  settings.bandCurveChannels = {0};
  settings.totalCurveChannels = {0};
  settings.multiband.minFrequency = 20.0f;
  settings.multiband.maxFrequency = 22000.0f;
  settings.multiband.maxSlope = 16;
  settings.multiband.defaultSlope = 4;
  settings.multiband.bandCount = 7;
  return settings;
}

CTarnixMixer::CTarnixMixer()
    : CFilterChain(kMembers),
      m_core(GetCoreSettings()),
      m_analyzer(kAnalyzerSettings),
      m_peakMeter(CPeakMeter::CSettings(1, -60.0f, 0.0f, 10.0f)) {
  SetUpChain();
}

CTarnixMixer::CTarnixMixer(const CTarnixMixer& other)
    : IFilter(),
      CFilterChain(kMembers),
      m_core(other.m_core),
      m_analyzer(other.m_analyzer),
      m_peakMeter(other.m_peakMeter) {
  SetUpChain();
}

CTarnixMixer::~CTarnixMixer() {}

void CTarnixMixer::SetUpChain() {
  SetProductInfo(ProductInfo());

  AddFilter(&m_core, false);
  ExposeAllParams();
  ExposeAllOutputParams();
  ExposeAllCurveOutputs();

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

void CTarnixMixer::Process(const Nimbal::Audio::DSP::CProcessContext& context) {
  using Nimbal::Audio::DSP::AreFinite;
  // The input is tested first: the chain may work in place.
  const bool finiteInput = context.inputs == nullptr || AreFinite(*context.inputs);
  CFilterChain::Process(context);
  if (!finiteInput || (context.outputs != nullptr && !AreFinite(*context.outputs))) Recover(context);
}

bool CTarnixMixer::ProcessTail(const Nimbal::Audio::DSP::CProcessContext& context) {
  const bool ringing = CFilterChain::ProcessTail(context);
  if (context.outputs != nullptr && !Nimbal::Audio::DSP::AreFinite(*context.outputs)) {
    Recover(context);
    return false;
  }
  return ringing;
}

void CTarnixMixer::ClearState() {
  m_core.ClearState();
  m_gain.ClearState();
  m_peakMeter.ClearState();
  m_analyzer.ClearState();
}

void CTarnixMixer::Recover(const Nimbal::Audio::DSP::CProcessContext& context) {
  ClearState();
  if (context.outputs != nullptr) Nimbal::Audio::DSP::ClearStreams(*context.outputs);
}

int CTarnixMixer::GetTailSize() const {
  return std::max({0, m_core.GetTailSize(), m_gain.GetTailSize(), m_peakMeter.GetTailSize(), m_analyzer.GetTailSize()});
}

}  // namespace PluginsFilters
