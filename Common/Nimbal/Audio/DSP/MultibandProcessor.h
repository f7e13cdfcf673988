#pragma once
// The block work of a band splitter: band switching, the split into bands, one
// band filter per band behind its bypass manager and cross-fader, and the sum.
//
//   in ──> remainder ──[X0]──[X1]── ... ──[X(a-2)]──────────────┐
//                        │low  │low          │low               │ (last active band)
//                        v     v             v                  v
//                     band 0  band 1  ...  band a-2          band a-1
//                        │       each band:  ──> bypass manager(filter) ──> cross-fader(band, silence)
//                        v
//   out <── sum: band 0, then AP_1(sum) + band 1, ..., sum + band a-1
//
// (The crossovers and the all-pass summing are CCrossoverChain's.) Bands a to
// N−1 are not processed: their filters, crossovers and faders keep their state.
//
// Switching, from the parameter values at the start of a block:
//
//   Bypass  Mute  outsoloed | bypass manager | cross-fader | heard
//   off     off   no        | filter runs    | band        | processed band
//   on      off   no        | bypassed       | band        | unprocessed band
//   any     on    any       | bypassed       | silence     | silence
//   any     off   yes       | bypassed       | silence     | silence
//
// A band is outsoloed when some band (active or not) is soloed and it is not.
// Every change ramps over 10 ms. Parameter layout (P band parameters):
// "Bands" at 0, band j's Bypass, Mute and Solo at 1, 2, 3 + j·(P + 5), its own
// parameters from 4 + j·(P + 5).
//
// Threads: construction, SetSampleRate, Prepare and ReleaseResources on the
// owner's set-up thread [main]; the rest on the audio thread [audio]. No locks;
// once prepared for the largest block nothing allocates.

#include <memory>
#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/CrossFader.h"
#include "Nimbal/Audio/DSP/CrossoverChain.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/FilterBypassManager.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CMultibandProcessor {
public:
  // Band switches and fades ramp over this time.
  static constexpr float kFadeTimeMs = 10.0f;
  // A band's input counts as sounding above this level while the tail runs.
  static constexpr float kSilenceThreshold = 0.01f;

  // The chain is the owner's and must outlive the processor. All bands
  // active, nothing bypassed, no tail.  [main]
  CMultibandProcessor(int inputs, int outputs, int bandCount, CCrossoverChain* chain);
  // Switch and ramp states, band count and tail flag of the other, over the
  // given chain; the band filters are set again by the owner, the buffers are
  // new.  [main]
  CMultibandProcessor(const CMultibandProcessor& other, CCrossoverChain* chain);
  CMultibandProcessor(const CMultibandProcessor&) = delete;
  CMultibandProcessor& operator=(const CMultibandProcessor&) = delete;
  ~CMultibandProcessor();

  // The owner's band filter of band b (not owned).  [main]
  void SetBandFilter(int band, IFilter* filter);
  // P, the band filters' parameter count.  [main]
  void SetBandParamsCount(int count);
  int GetBandParamsCount() const { return m_bandParams; }

  // Rate and 10 ms ramps for every bypass manager and cross-fader; no tail.  [main]
  void SetSampleRate(double sampleRate);
  // Sizes every buffer for blocks of up to maxSamples.  [main]
  void Prepare(int maxSamples);
  // Frees the buffers.  [main]
  void ReleaseResources();

  // Band switching and the active band count from the values ("Bands" held to
  // 1 … N, its default (N + 1) / 2 when not a number), then the active
  // crossovers.  [audio]
  void UpdateCrossovers(const Containers::IConstValueVector<float>& values);
  // One block. Does nothing when the context has too few channels.  [audio]
  void Process(const CProcessContext& context);
  // One block after the input has stopped; true while some band still sounds
  // or rings. Once false, the band filters only decay and the output is silent.  [audio]
  bool ProcessTail(const CProcessContext& context);
  // Band b's slice of the variations into the band variations (empty without
  // variations; trailing all-zero entries dropped).  [audio]
  void DemuxBandVariations(int band, const IParamsVariations* variations);

  int GetBandCount() const { return m_bandCount; }
  int GetActiveBandCount() const { return m_activeBands; }
  bool IsTailActive() const { return m_tailActive; }
  const CFilterBypassManager& GetBypassManager(int band) const { return m_bypassManagers[band]; }
  const CCrossFader& GetCrossFader(int band) const { return m_crossFaders[band]; }
  const CDynamicParamsVariations& GetBandVariations() const { return m_bandVariations; }

private:
  float ValueAt(const Containers::IConstValueVector<float>& values, int index) const {
    return index < values.GetCount() ? values.GetValue(index) : 0.0f;
  }
  void SizeStreams(int samples);
  // Band b's input: the low part of crossover b, or what is left for the last band.  [audio]
  void SplitOrCopy(int band, int samples, const IParamsVariations* variations);
  // The band's output through its cross-fader, then into the sum.  [audio]
  void FadeAndSum(int band, Containers::IVector<IAudioStream>& outputs, int samples,
                  const IParamsVariations* variations);

  int m_inputs;
  int m_outputs;
  int m_bandCount;
  int m_bandParams = 0;
  CCrossoverChain* m_chain;
  std::unique_ptr<IFilter*[]> m_bandFilters;
  std::vector<CFilterBypassManager> m_bypassManagers;
  std::unique_ptr<CCrossFader[]> m_crossFaders;
  CDynamicAudioStreams m_remainder;
  CDynamicAudioStreams m_bandInput;
  CDynamicAudioStreams m_bandOutput;
  CDynamicParamsVariations m_bandVariations;
  int m_activeBands;
  bool m_tailActive = false;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
