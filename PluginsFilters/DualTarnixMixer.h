#pragma once
// The dual product filter: two independent channels, each with its own gain,
// pan and mute per band and at the master, optionally coded as mid and side.
//
//   in1, in2 ──> [M/S encoder] ──> [mixer core: 7 bands of dual channels] ──> [master dual channel]
//                 "M/S"                                                           │
//   out1, out2 <── [M/S decoder] <── [spectrum analyser, 2 channels] <────────────┘
//                  "M/S"              "Analysis"
//
// One parameter "M/S" (index 0) switches encoder and decoder together, each
// through its own 10 ms fade. The meters and the analyser sit before the
// decoder: with "M/S" on they measure mid (channel 1) and side (channel 2).
// Published: "M/S", the core's 83 parameters, the master's 7, "Analysis" (92);
// the core's 42 band meters and the master's 6 (48); the two summed and seven
// band response curves and the two instant spectra (11).
//
// Non-finite audio and the tail: as every product (TarnixMixerChain.h).
// Threads as IFilter; no lock; blocks allocate nothing once Init has run.

#include "Nimbal/Audio/DSP/Filters/MSEncoder.h"
#include "Nimbal/Audio/DSP/Filters/SpectrumAnalyzer.h"
#include "PluginsFilters/DualMixerChannel.h"
#include "PluginsFilters/TarnixMixerChain.h"
#include "PluginsFilters/TarnixMixerCore.h"

namespace PluginsFilters {

class CDualTarnixMixer : public CTarnixMixerChain {
public:
  using CCore = TTarnixMixerCore<CDualMixerChannel>;

  CDualTarnixMixer();
  // Copies of the core and the analyser; a new master, encoder and decoder at
  // their defaults.
  CDualTarnixMixer(const CDualTarnixMixer& other);
  CDualTarnixMixer& operator=(const CDualTarnixMixer&) = delete;
  ~CDualTarnixMixer() override;

  IFilter* Clone() const override;  // [main]
  void ClearState() override;      // [audio]

  CCore& GetCore() { return m_core; }
  const CDualMixerChannel& GetMaster() const { return m_master; }
  const Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer& GetAnalyzer() const { return m_analyzer; }

private:
  void SetUpChain();

  // Constructed in this order, destroyed in reverse; the chain only refers to them.
  CCore m_core;
  CDualMixerChannel m_master;
  Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer m_analyzer;
  Nimbal::Audio::DSP::Filters::CMSEncoder m_encoder;
  Nimbal::Audio::DSP::Filters::CMSDecoder m_decoder;
};

}  // namespace PluginsFilters
