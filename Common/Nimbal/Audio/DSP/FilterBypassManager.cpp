#include "Nimbal/Audio/DSP/FilterBypassManager.h"

#include "Nimbal/Audio/DSP/ProcessInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

void CFilterBypassManagerBase::SetSampleRate(double sampleRate) {
  m_sampleRate = sampleRate;
  m_fading = false;
  m_position = m_active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::SetFadeTime(float milliseconds) {
  if (m_sampleRate > 0.0 && milliseconds > 0.0f) {
    m_increment = static_cast<float>(kMillisecondsPerSecond / (static_cast<double>(milliseconds) * m_sampleRate));
  } else {
    m_increment = 0.0f;
  }
  if (!m_active) m_increment = -m_increment;
}

void CFilterBypassManagerBase::SetBypass(bool bypass) {
  const bool active = !bypass;
  if (active == m_active) return;
  m_active = active;
  m_increment = -m_increment;
  m_fading = m_increment != 0.0f;
  // Without a ramp the switch is immediate: the position follows the state, so
  // that a later fade starts from where the signal really is.
  if (!m_fading) m_position = m_active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::CopyState(const CFilterBypassManagerBase& other) {
  m_sampleRate = other.m_sampleRate;
  m_fading = other.m_fading;
  m_position = other.m_position;
  m_increment = other.m_increment;
  m_active = other.m_active;
}

CDynamicAudioStreams& CFilterBypassManagerBase::PrepareWorkStreams(const IFilter& filter, int samples) {
  const int channels = filter.GetProcessInfo().GetOutputs().GetCount();
  CDynamicAudioStreams& streams = *m_workStreams;
  streams.GetVector().Resize(channels, false);
  for (int i = 0; i < channels; ++i) streams.GetVector()[i].SetSamplesCount(samples > 0 ? samples : 0);
  return streams;
}

void CFilterBypassManagerBase::Process(IFilter& filter, const CProcessContext& context) {
  if (context.outputs == nullptr || (m_active && !m_fading)) {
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
  if (m_fading) {
    filter.Process(inner);
    m_fading = CrossFadeStreams(unprocessed, work, *context.outputs, samples, m_position, m_increment);
  } else {
    inner.inputs = nullptr;
    filter.ProcessTail(inner);
    CopyStreams(unprocessed, *context.outputs, samples);
  }
}

bool CFilterBypassManagerBase::ProcessTail(IFilter& filter, const CProcessContext& context) {
  if (context.outputs == nullptr || (m_active && !m_fading)) return filter.ProcessTail(context);
  const int samples = context.samplesCount;
  CEmptyStreams silence(filter.GetProcessInfo().GetOutputs().GetCount(), samples);
  CDynamicAudioStreams& work = PrepareWorkStreams(filter, samples);
  CProcessContext inner = context;
  inner.outputs = &work;
  if (m_fading) {
    const bool result = filter.ProcessTail(inner);
    m_fading = CrossFadeStreams(silence, work, *context.outputs, samples, m_position, m_increment);
    return result;
  }
  CopyStreams(silence, *context.outputs, samples);
  return filter.ProcessTail(inner);
}

CFilterBypassManager::CFilterBypassManager() : Core::THolder<CDynamicAudioStreams>(), CFilterBypassManagerBase(&m_held) {}

CFilterBypassManager::CFilterBypassManager(const CFilterBypassManager& other)
    : Core::THolder<CDynamicAudioStreams>(), CFilterBypassManagerBase(&m_held) {
  CopyState(other);
}

void CFilterBypassManager::Prepare(const IFilter& filter, int maxSamples) {
  const int channels = filter.GetProcessInfo().GetOutputs().GetCount();
  CDynamicAudioStreams& streams = GetHeld();
  const int kept = streams.GetCount();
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
