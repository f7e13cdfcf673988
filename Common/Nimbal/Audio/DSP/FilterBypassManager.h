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
#include "Nimbal/Core/Holder.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CFilterBypassManagerBase {
public:
  // 1 / 0.001 as the fade-time arithmetic has always computed it: the
  // reciprocal of 0.001 in single precision, not exactly 1000. Fades keep their
  // exact length in samples (441 at 10 ms and 44.1 kHz) with it.
  static constexpr double kMillisecondsPerSecond = 999.999952502551;

  virtual ~CFilterBypassManagerBase() {}

  // Stores the rate, ends any fade and snaps the ramp to the current state.  [main]
  void SetSampleRate(double sampleRate);
  // increment = 999.999952502551 / (ms * rate) per sample, as a float, when
  // both are above 0; else 0 (state changes then take effect at once). Negative
  // while bypassed. The ramp position is not touched.  [main]
  void SetFadeTime(float milliseconds);
  // Starts a fade from where the ramp stands when the state changes; with a
  // zero increment the switch is immediate.  [audio]
  void SetBypass(bool bypass);

  // One block through the filter; needs inputs and outputs.  [audio]
  void Process(IFilter& filter, const CProcessContext& context);
  // One tail block; returns the filter's own tail result.  [audio]
  bool ProcessTail(IFilter& filter, const CProcessContext& context);

  bool IsActive() const { return m_active; }
  bool IsBypassed() const { return !m_active; }
  bool IsFading() const { return m_fading; }
  // 0: unprocessed signal only, 1: processed signal only.
  float GetPosition() const { return m_position; }
  float GetIncrement() const { return m_increment; }
  double GetSampleRate() const { return m_sampleRate; }

protected:
  explicit CFilterBypassManagerBase(CDynamicAudioStreams* workStreams) : m_workStreams(workStreams) {}
  // The ramp state; the work streams stay those of the new manager.
  void CopyState(const CFilterBypassManagerBase& other);
  // As many work streams as the filter has outputs, each with `samples`
  // samples; storage only grows.
  CDynamicAudioStreams& PrepareWorkStreams(const IFilter& filter, int samples);

  CDynamicAudioStreams* m_workStreams;
  double m_sampleRate = 0.0;
  bool m_fading = false;
  float m_position = 0.0f;
  float m_increment = 0.0f;
  bool m_active = true;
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
