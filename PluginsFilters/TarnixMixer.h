#pragma once
// The mono product filter: a chain of four members run in series on one channel.
//
//   in ──> [mixer core: 7 bands] ──> [gain] ──> [peak meter] ──> [spectrum analyser] ──> out
//           splits, mixes, sums       master     reads only        reads only, behind the
//           (in → out)                (in place)                   "Analysis" switch
//
// Published, in this order: the core's 48 parameters, "Gain", "Max Peak Reset"
// and "Analysis" (51); the core's 21 band meters, then "Peak", "Peak Hold" and
// "Peak Max" (24); the core's total and seven band response curves, then
// "Instant Spectrum" (9). Every other member parameter stays at its default.
//
// Non-finite audio and the tail: as every product (TarnixMixerChain.h).
//
// Threads as IFilter: construction, Clone and Init on the host's set-up thread;
// processing, parameter updates and UpdateOutputs on the audio thread. No
// locks; once Init has run with the largest block size, blocks allocate nothing.

#include "Nimbal/Audio/DSP/Filters/Gain.h"
#include "Nimbal/Audio/DSP/Filters/PeakMeter.h"
#include "Nimbal/Audio/DSP/Filters/SpectrumAnalyzer.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/TarnixMixerChain.h"
#include "PluginsFilters/TarnixMixerCore.h"

namespace PluginsFilters {

class CTarnixMixer : public CTarnixMixerChain {
public:
  using CCore = TTarnixMixerCore<CMixerChannel>;

  // The core's settings in the mono product: curves of channel 0, 20 Hz to
  // 22 kHz, slopes up to 16 (default 4), 7 bands.
  static CCore::CSettings GetCoreSettings();

  CTarnixMixer();
  // Copies of the core, the analyser and the meter; a new gain stage, which
  // takes its value with the next parameters.
  CTarnixMixer(const CTarnixMixer& other);
  CTarnixMixer& operator=(const CTarnixMixer&) = delete;
  ~CTarnixMixer() override;

  IFilter* Clone() const override;  // [main]
  // Every member's processing state back to what Init leaves; parameters,
  // maxima and the clip flag stay.  [audio]
  void ClearState() override;

  CCore& GetCore() { return m_core; }
  const CCore& GetCore() const { return m_core; }
  const Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer& GetAnalyzer() const { return m_analyzer; }
  const Nimbal::Audio::DSP::Filters::CGain& GetGain() const { return m_gain; }
  const Nimbal::Audio::DSP::Filters::CPeakMeter& GetPeakMeter() const { return m_peakMeter; }

private:
  void SetUpChain();

  // Constructed in this order, destroyed in reverse; the chain only refers to them.
  CCore m_core;
  Nimbal::Audio::DSP::Filters::CSpectrumAnalyzer m_analyzer;
  Nimbal::Audio::DSP::Filters::CGain m_gain;
  Nimbal::Audio::DSP::Filters::CPeakMeter m_peakMeter;
};

}  // namespace PluginsFilters
