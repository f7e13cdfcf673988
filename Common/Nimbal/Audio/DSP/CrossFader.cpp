#include "Nimbal/Audio/DSP/CrossFader.h"

#include <cmath>


namespace Nimbal {
namespace Audio {
namespace DSP {

void CCrossFader::SetSampleRate(double sampleRate) { m_fade.SetSampleRate(sampleRate); }

void CCrossFader::SetFadeTime(float milliseconds) {
  float step = 0.0f;
  if (m_fade.sampleRate != 0.0) {
    const double increment = CLinearFade::StepFor(milliseconds, m_fade.sampleRate);
    // A NaN ramp would fill the output with NaN.
    if (!std::isnan(increment)) step = static_cast<float>(increment);
  }
  m_fade.SetStep(step);
}

void CCrossFader::Select(bool second) {
  if (second == m_fade.towardsSecond) return;
  // Without a ramp the fade block holds the previous input, whatever the ramp
  // value was left at, and the new input follows from the next block.
  if (m_fade.increment == 0.0f) m_fade.SnapToTarget();
  m_fade.Reverse();
  m_fade.fading = true;
}

void CCrossFader::Process(const Containers::IVector<IAudioStream>& first, const Containers::IVector<IAudioStream>& second,
                          Containers::IVector<IAudioStream>& destination, int samples) {
  if (!m_fade.fading) {
    const Containers::IVector<IAudioStream>& selected = m_fade.towardsSecond ? second : first;
    // A destination that is the selected input already holds it.
    if (&selected != &destination) CopyStreams(selected, destination, samples);
    return;
  }
  m_fade.Run(first, second, destination, samples);
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
