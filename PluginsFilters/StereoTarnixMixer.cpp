/*
 * Builds the stereo product as a chain over its own member filters and chooses what the host sees
 * of each. Both constructors finish with SetUpChain, where each group of Expose calls follows the
 * AddFilter of the member it concerns. The order of these calls sets both the processing order and
 * the published order.
 */
#include "PluginsFilters/StereoTarnixMixer.h"

#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer;

namespace {

const Nimbal::DataModel::Objects::CProductInfo& ProductInfo() {
  static const Nimbal::DataModel::Objects::CProductInfo s_info("Tarnix-7 Mixer", "1.0", nullptr, "Sonvelle");
  return s_info;
}

// The master spread as the host sees it: narrowing only.
const Nimbal::DataModel::Objects::CParamInfo& MasterSpreadInfo() {
  static const Nimbal::DataModel::Objects::CParamInfo s_info(Nimbal::DataModel::Objects::eParamTypeFloat, -100.0f,
                                                             0.0f, 0.0f, "Spread", "%", "");
  return s_info;
}

const CSpectrumAnalyzer::CSettings kAnalyzerSettings = {2, 20.0f, 22000.0f, -120.0f};
const int kMembers = 4;

}  // namespace

// Band curves use channel curve 0, the plain gain; the two totals use curves 1 and 2, the left and
// right outputs with pan included.
CStereoTarnixMixer::CStereoTarnixMixer()
    : CTarnixMixerChain(kMembers), m_core(CCore::MakeProductSettings({0}, {1, 2})), m_analyzer(kAnalyzerSettings) {
  SetUpChain();
}

// The chain base starts empty instead of being copied, so SetUpChain can register this object's
// members and not those of the source.
CStereoTarnixMixer::CStereoTarnixMixer(const CStereoTarnixMixer& other)
    : IFilter(), CTarnixMixerChain(kMembers), m_core(other.m_core), m_analyzer(other.m_analyzer) {
  SetUpChain();
}

CStereoTarnixMixer::~CStereoTarnixMixer() {}

void CStereoTarnixMixer::SetUpChain() {
  SetProductInfo(ProductInfo());

  AddFilter(&m_core, false);
  ExposeAllParams();
  ExposeAllOutputParams();
  ExposeAllCurveOutputs();

  // The master's pan stays at its default, the centre.
  AddFilter(&m_master, false);
  ExposeParam(CStereoMixerChannel::kGain);
  ExposeParam(CStereoMixerChannel::kSpread, &MasterSpreadInfo());
  ExposeParam(CStereoMixerChannel::kResetMax);
  ExposeAllOutputParams();

  // Standing behind the master, the analyser sees the signal after the master gain and spread.
  AddFilter(&m_analyzer, false);
  AddBypassSection("Analysis", true);
  ExposeCurveOutput(CSpectrumAnalyzer::CurveIndex(0, CSpectrumAnalyzer::kInstantSpectrum));
  ExposeCurveOutput(CSpectrumAnalyzer::CurveIndex(1, CSpectrumAnalyzer::kInstantSpectrum));
}

Nimbal::Audio::DSP::IFilter* CStereoTarnixMixer::Clone() const { return new CStereoTarnixMixer(*this); }

// Called when a block has to be recovered from a non-finite value; a member left out here would
// carry that value into the next block.
void CStereoTarnixMixer::ClearState() {
  m_core.ClearState();
  m_master.ClearState();
  m_analyzer.ClearState();
}

}  // namespace PluginsFilters
