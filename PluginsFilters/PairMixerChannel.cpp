#include "PluginsFilters/PairMixerChannel.h"

#include "Nimbal/Audio/DSP/ProcessInfo.h"

namespace PluginsFilters {

CPairMixerChannel::CPairMixerChannel()
    : m_meters(kChannels), m_curvesDirty(kCurvesCount), m_outputValues(kOutputsCount) {
  WireCurves();
}

CPairMixerChannel::CPairMixerChannel(const CPairMixerChannel& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      m_meters(other.m_meters),
      m_curvesDirty(other.m_curvesDirty),
      m_outputValues(other.m_outputValues) {
  for (int i = 0; i < kCurvesCount; ++i) m_response[i].SetValue(other.m_response[i].GetValue());
  WireCurves();
}

CPairMixerChannel::~CPairMixerChannel() {}

void CPairMixerChannel::WireCurves() {
  m_curves.Resize(kCurvesCount);
  for (int i = 0; i < kCurvesCount; ++i) m_curves.GetVector()[i] = &m_response[i];
}

const Nimbal::Audio::DSP::IProcessInfo& CPairMixerChannel::GetProcessInfo() const {
  static const Nimbal::Audio::DSP::CProcessInfo s_info(kChannels, kChannels);
  return s_info;
}

void CPairMixerChannel::OnInit(bool& ok) {
  m_meters.SetSampleRate(m_sampleRate);
  m_tailSize = GetTailSize();
}

void CPairMixerChannel::OnReset() { m_meters.Reset(); }

int CPairMixerChannel::GetTailSize() const { return m_meters.GetTailSize(); }

void CPairMixerChannel::UpdateOutputs() {
  float values[kCurvesCount];
  ComputeCurves(values);
  for (int i = 0; i < kCurvesCount; ++i) {
    if (m_response[i].GetValue() != values[i]) {
      m_response[i].SetValue(values[i]);
      m_curvesDirty.GetVector()[i].SetDirty();
    }
  }
  m_meters.Publish(m_outputValues);
}

}  // namespace PluginsFilters
