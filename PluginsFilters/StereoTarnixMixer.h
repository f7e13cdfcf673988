#pragma once
// The stereo product filter: a left/right pair split into up to 7 bands, each
// with its own gain, spread and pan, mixed again, then a master gain and
// spread, metered, and analysed on both channels.
//
//   L, R ──> [mixer core: 7 bands of stereo channels] ──> [master stereo channel] ──> [analyser] ──> L, R
//                                                          pan kept at centre        "Analysis"
//
// The master "Spread" is published as −100 … 0 %: it can only narrow the image
// (at −100 % both outputs carry the mono sum). Published: the core's 62
// parameters, "Gain", "Spread", "Reset Max", "Analysis" (66); the core's 42
// band meters and the master's 6 (48); the left and right total curves, seven
// band curves and the two instant spectra (11).
//
// Non-finite audio and the tail: as every product (TarnixMixerChain.h).
// Threads as IFilter; no lock; blocks allocate nothing once Init has run.

#include "Nimbal/Audio/DSP/Filters/SpectrumAnalyzer.h"
#include "PluginsFilters/StereoMixerChannel.h"
#include "PluginsFilters/TarnixMixerChain.h"
#include "PluginsFilters/TarnixMixerCore.h"

namespace PluginsFilters {

class CStereoTarnixMixer : public CTarnixMixerChain {
public:
  using CCore = TTarnixMixerCore<CStereoMixerChannel>;

  CStereoTarnixMixer();
  // Copies of the core and the analyser; a new master at its defaults.
  CStereoTarnixMixer(const CStereoTarnixMixer& other);
  CStereoTarnixMixer& operator=(const CStereoTarnixMixer&) = delete;
  ~CStereoTarnixMixer() override;

  IFilter* Clone() const override;  // [main]
  void ClearState() override;      // [audio]

  CCore& GetCore() { return m_core; }
  const CStereoMixerChannel& GetMaster() const { return m_master; }
  const Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer& GetAnalyzer() const { return m_analyzer; }

private:
  void SetUpChain();

  // Constructed in this order, destroyed in reverse; the chain only refers to them.
  CCore m_core;
  CStereoMixerChannel m_master;
  Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer m_analyzer;
};

}  // namespace PluginsFilters
