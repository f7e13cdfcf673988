/*
 * Takes a filter in and out of the signal path without a jump in the output. One ramp, m_fade,
 * holds both the wanted state and the current mix: SetBypass turns it round, and Process and
 * ProcessTail read it to choose between the filter alone, a mix and the unprocessed signal. The
 * sample rate has to be set before the fade time, because the step is derived from the stored
 * rate.
 */
#include "Nimbal/Audio/DSP/FilterBypassManager.h"

#include "Nimbal/Audio/DSP/ProcessInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

void CFilterBypassManagerBase::SetSampleRate(double sampleRate) { m_fade.SetSampleRate(sampleRate); }

void CFilterBypassManagerBase::SetFadeTime(float milliseconds) {
  const bool ramped = m_fade.sampleRate > 0.0 && milliseconds > 0.0f;
  m_fade.SetStep(ramped ? static_cast<float>(CLinearFade::StepFor(milliseconds, m_fade.sampleRate)) : 0.0f);
}

void CFilterBypassManagerBase::SetBypass(bool bypass) {
  const bool active = !bypass;
  // A repeated call with the same state must stop here, or it would turn a running fade round.
  // With the ramp at 0.4 on its way to bypass, going active again climbs from 0.4 to 1.
  if (active == m_fade.towardsSecond) return;
  m_fade.Reverse();
  m_fade.fading = m_fade.increment != 0.0f;
  // Without a ramp the switch is immediate: the position follows the state, so
  // that a later fade starts from where the signal really is.
  if (!m_fade.fading) m_fade.SnapToTarget();
}

void CFilterBypassManagerBase::CopyState(const CFilterBypassManagerBase& other) { m_fade = other.m_fade; }

CDynamicAudioStreams& CFilterBypassManagerBase::PrepareWorkStreams(const IFilter& filter, int samples) {
  const int channels = filter.GetProcessInfo().GetOutputs().GetCount();
  CDynamicAudioStreams& streams = *m_workStreams;
  streams.GetVector().Resize(channels, false);
  for (int i = 0; i < channels; ++i) streams.GetVector()[i].SetSamplesCount(samples > 0 ? samples : 0);
  return streams;
}

void CFilterBypassManagerBase::Process(IFilter& filter, const CProcessContext& context) {
  // Without outputs there is nothing to mix into, so the filter gets the block as it is, even
  // while bypassed.
  if (context.outputs == nullptr || (IsActive() && !m_fade.fading)) {
    filter.Process(context);
    return;
  }
  const int samples = context.samplesCount;
  // Without inputs the unprocessed signal is silence.
  CEmptyStreams silence(context.outputs->GetCount(), samples);
  Containers::IVector<IAudioStream>& unprocessed =
      context.inputs != nullptr ? *context.inputs : static_cast<Containers::IVector<IAudioStream>&>(silence);
  CDynamicAudioStreams& work = PrepareWorkStreams(filter, samples);
  CProcessContext inner = context;
  inner.outputs = &work;
  if (m_fade.fading) {
    // Writing to the work streams keeps the unprocessed signal intact until Run mixes it, even
    // when inputs and outputs are the same object.
    filter.Process(inner);
    m_fade.Run(unprocessed, work, *context.outputs, samples);
  } else {
    inner.inputs = nullptr;
    filter.ProcessTail(inner);
    // In place (a chain's later members) the outputs already hold the input.
    if (&unprocessed != context.outputs) CopyStreams(unprocessed, *context.outputs, samples);
  }
}

bool CFilterBypassManagerBase::ProcessTail(IFilter& filter, const CProcessContext& context) {
  if (context.outputs == nullptr || (IsActive() && !m_fade.fading)) return filter.ProcessTail(context);
  const int samples = context.samplesCount;
  CEmptyStreams silence(filter.GetProcessInfo().GetOutputs().GetCount(), samples);
  CDynamicAudioStreams& work = PrepareWorkStreams(filter, samples);
  CProcessContext inner = context;
  inner.outputs = &work;
  if (m_fade.fading) {
    const bool result = filter.ProcessTail(inner);
    m_fade.Run(silence, work, *context.outputs, samples);
    return result;
  }
  // The outputs are silent, yet the filter's own result is returned, so the caller still learns
  // whether a tail is running.
  CopyStreams(silence, *context.outputs, samples);
  return filter.ProcessTail(inner);
}

CFilterBypassManager::CFilterBypassManager() : Core::THolder<CDynamicAudioStreams>(), CFilterBypassManagerBase(&m_held) {}

// The pointer must lead to this object's own storage, not to that of other; THolder comes first
// among the bases, so m_held exists by then.
CFilterBypassManager::CFilterBypassManager(const CFilterBypassManager& other)
    : Core::THolder<CDynamicAudioStreams>(), CFilterBypassManagerBase(&m_held) {
  CopyState(other);
}

void CFilterBypassManager::Prepare(const IFilter& filter, int maxSamples) {
  const int channels = filter.GetProcessInfo().GetOutputs().GetCount();
  CDynamicAudioStreams& streams = GetHeld();
  const int kept = streams.GetCount();
  // Growing and then shrinking back raises the capacity while the count in use stays the same.
  if (channels > streams.GetVector().GetCapacity()) {
    streams.GetVector().Resize(channels, false);
    streams.GetVector().Resize(kept, false);
  }
  // Every stream of the storage, also those beyond the count, so that a later
  // count change finds them ready.
  const int capacity = streams.GetVector().GetCapacity();
  for (int i = 0; i < capacity; ++i) streams.GetVector()[i].Reserve(maxSamples);
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
