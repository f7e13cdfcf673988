#pragma once
// Click-free bypass of a filter.
//
//            ┌──────────────────────────────── unprocessed (ramp 0) ──┐
//   inputs ──┤                                                        ├─ cross-fade ──> outputs
//            └──> filter ──> work streams ─────── processed (ramp 1) ─┘
//
// Active: the filter processes the block directly. Bypassed: the inputs go to
// the outputs unchanged while the filter runs its tail into the work streams
// (its output is discarded), so that it keeps its parameters and lets its tail
// die out. On every change of state the output ramps linearly between the
// unprocessed and the processed signal over the fade time. In a tail block the
// unprocessed signal is silence.
//
// The manager does not own the filter; it is passed to every call.
// SetSampleRate, SetFadeTime and Prepare run in the owner's Init [main]; the
// rest on the audio thread [audio], with SetBypass called while preparing a
// block, never during one. No locks; once prepared for the largest block the
// manager allocates nothing.

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/LinearFade.h"
#include "Nimbal/Core/Holder.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CFilterBypassManagerBase {
public:
  virtual ~CFilterBypassManagerBase() {}

  // Stores the rate, ends any fade and snaps the ramp to the current state.  [main]
  void SetSampleRate(double sampleRate);
  // increment = CLinearFade::StepFor(ms, rate) per sample, as a float, when
  // both are above 0; else 0 (state changes then take effect at once). Negative
  // while bypassed. The ramp position is not touched.  [main]
  void SetFadeTime(float milliseconds);
  // Starts a fade from where the ramp stands when the state changes; with a
  // zero increment the switch is immediate.  [audio]
  void SetBypass(bool bypass);
  // Ends any fade at the state: for a state set before there was any sound
  // to fade from.  [audio]
  void Settle() { m_fade.Settle(); }

  // One block through the filter; needs inputs and outputs.  [audio]
  void Process(IFilter& filter, const CProcessContext& context);
  // One tail block; returns the filter's own tail result.  [audio]
  bool ProcessTail(IFilter& filter, const CProcessContext& context);

  bool IsActive() const { return m_fade.towardsSecond; }
  bool IsBypassed() const { return !m_fade.towardsSecond; }
  bool IsFading() const { return m_fade.fading; }
  // 0: unprocessed signal only, 1: processed signal only.
  float GetPosition() const { return m_fade.position; }
  float GetIncrement() const { return m_fade.increment; }
  double GetSampleRate() const { return m_fade.sampleRate; }

protected:
  explicit CFilterBypassManagerBase(CDynamicAudioStreams* workStreams) : m_workStreams(workStreams) {
    m_fade.towardsSecond = true;  // active: the processed signal
  }
  // The ramp state; the work streams stay those of the new manager.
  void CopyState(const CFilterBypassManagerBase& other);
  // As many work streams as the filter has outputs, each with `samples`
  // samples; storage only grows.
  CDynamicAudioStreams& PrepareWorkStreams(const IFilter& filter, int samples);

  CDynamicAudioStreams* m_workStreams;
  // From the unprocessed (first) to the processed (second) signal; towards the
  // second while active.
  CLinearFade m_fade;
};

class CFilterBypassManager : private Core::THolder<CDynamicAudioStreams>, public CFilterBypassManagerBase {
public:
  CFilterBypassManager();
  // Copies rate, fade and state; the work streams start empty.
  CFilterBypassManager(const CFilterBypassManager& other);
  CFilterBypassManager& operator=(const CFilterBypassManager&) = delete;
  ~CFilterBypassManager() override {}

  // Sizes the work streams for the filter's outputs and blocks of up to
  // maxSamples, so that the audio thread never grows them.  [main]
  void Prepare(const IFilter& filter, int maxSamples);
  const CDynamicAudioStreams& GetWorkStreams() const { return GetHeld(); }
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
