#include "Nimbal/Audio/DSP/CrossFader.h"

#include <cmath>

#include "Nimbal/Audio/DSP/FilterBypassManager.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

void CCrossFader::SetSampleRate(double sampleRate) {
  m_sampleRate = sampleRate;
  m_fading = false;
  m_position = m_second ? 1.0f : 0.0f;
}

void CCrossFader::SetFadeTime(float milliseconds) {
  m_increment = 0.0f;
  if (m_sampleRate != 0.0) {
    const double increment =
        CFilterBypassManagerBase::kMillisecondsPerSecond / (static_cast<double>(milliseconds) * m_sampleRate);
    // A NaN ramp would fill the output with NaN.
    if (!std::isnan(increment)) m_increment = static_cast<float>(increment);
  }
  if (!m_second) m_increment = -m_increment;
}

void CCrossFader::Select(bool second) {
  if (second == m_second) return;
  // Without a ramp the fade block holds the previous input, whatever the ramp
  // value was left at, and the new input follows from the next block.
  if (m_increment == 0.0f) m_position = m_second ? 1.0f : 0.0f;
  m_second = second;
  m_increment = -m_increment;
  m_fading = true;
}

void CCrossFader::Process(const Containers::IVector<IAudioStream>& first, const Containers::IVector<IAudioStream>& second,
                          Containers::IVector<IAudioStream>& destination, int samples) {
  if (!m_fading) {
    CopyStreams(m_second ? second : first, destination, samples);
    return;
  }
  m_fading = CrossFadeStreams(first, second, destination, samples, m_position, m_increment);
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
