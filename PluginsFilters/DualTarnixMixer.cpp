/*
 * Assembles the dual mixer as a chain of filters that are members of this object: encoder, mixer
 * core, master, analyzer and decoder. SetUpChain registers them in processing order and chooses
 * which parameters, outputs and curves the chain shows. Both constructors run it.
 */
#include "PluginsFilters/DualTarnixMixer.h"

#include "Nimbal/DataModel/Objects/ProductInfo.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer;

namespace {

const Nimbal::DataModel::Objects::CProductInfo& ProductInfo() {
  static const Nimbal::DataModel::Objects::CProductInfo s_info("Tarnix-7 Mixer", "1.0", nullptr,
                                                               "Dual Channels Sonvelle");
  return s_info;
}

const CSpectrumAnalyzer::CSettings kAnalyzerSettings = {2, 20.0f, 22000.0f, -120.0f};
const int kMembers = 6;

}  // namespace

CDualTarnixMixer::CDualTarnixMixer()
    : CTarnixMixerChain(kMembers), m_core(CCore::MakeProductSettings({0}, {1, 2})), m_analyzer(kAnalyzerSettings) {
  SetUpChain();
}

CDualTarnixMixer::CDualTarnixMixer(const CDualTarnixMixer& other)
    : IFilter(), CTarnixMixerChain(kMembers), m_core(other.m_core), m_analyzer(other.m_analyzer) {
  // The chain is given the addresses of member filters, so a copy starts with a fresh chain and
  // registers its own members, not those of its source.
  SetUpChain();
}

CDualTarnixMixer::~CDualTarnixMixer() {}

void CDualTarnixMixer::SetUpChain() {
  SetProductInfo(ProductInfo());

  AddFilter(&m_encoder, false);
  const int coding = AddBypassSection("M/S", false);

  AddFilter(&m_core, false);
  // The expose calls name no filter, so they must stay right behind the AddFilter they belong to.
  ExposeAllParams();
  ExposeAllOutputParams();
  ExposeAllCurveOutputs();

  AddFilter(&m_master, false);
  ExposeAllParams();
  ExposeAllOutputParams();

  AddFilter(&m_analyzer, false);
  AddBypassSection("Analysis", true);
  // Only these two instant spectra are exposed, where the core exposes all of its curves.
  ExposeCurveOutput(CSpectrumAnalyzer::CurveIndex(0, CSpectrumAnalyzer::kInstantSpectrum));
  ExposeCurveOutput(CSpectrumAnalyzer::CurveIndex(1, CSpectrumAnalyzer::kInstantSpectrum));

  AddFilter(&m_decoder, false);
  // The decoder joins the encoder's section, so the two are bypassed together; encoding without
  // decoding would leave the outputs in M/S form.
  AddToBypassSection(coding);
}

Nimbal::Audio::DSP::IFilter* CDualTarnixMixer::Clone() const { return new CDualTarnixMixer(*this); }

void CDualTarnixMixer::ClearState() {
  m_core.ClearState();
  m_master.ClearState();
  m_analyzer.ClearState();
}

}  // namespace PluginsFilters
