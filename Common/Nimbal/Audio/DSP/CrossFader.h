#pragma once
// Linear cross-fade between two stream vectors: the selected input is copied
// to the destination, and a change of selection ramps from one input to the
// other over the fade time.
//
//   first  ──┐
//            ├── (second - first) * ramp + first ──> destination
//   second ──┘         ramp: 0 = first, 1 = second
//
// SetSampleRate and SetFadeTime run in the owner's Init [main]; Select and
// Process on the audio thread [audio], Select while preparing a block. No locks,
// no allocation.

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/LinearFade.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CCrossFader {
public:
  CCrossFader() {}
  virtual ~CCrossFader() {}

  // Stores the rate, ends any fade and snaps the ramp to the selection.  [main]
  void SetSampleRate(double sampleRate);
  // increment = CLinearFade::StepFor(ms, rate) per sample, as a float, when
  // the rate is not 0 (a time of 0 gives an infinite increment: the switch
  // happens after the first sample of the next block); else 0 (one block stays
  // on the previous input, then the new one is copied). Negative while the
  // first input is selected. A time that is not a number counts as no ramp.  [main]
  void SetFadeTime(float milliseconds);
  // Starts a fade when the selection changes, whatever the increment.  [audio]
  void Select(bool second);
  // Ends any fade at the selection: for a selection made before there was
  // any sound to fade from.  [audio]
  void Settle() { m_fade.Settle(); }

  // Copies the selected input, or cross-fades while fading.  [audio]
  void Process(const Containers::IVector<IAudioStream>& first, const Containers::IVector<IAudioStream>& second,
               Containers::IVector<IAudioStream>& destination, int samples);

  bool IsSecondSelected() const { return m_fade.towardsSecond; }
  bool IsFading() const { return m_fade.fading; }
  float GetPosition() const { return m_fade.position; }
  float GetIncrement() const { return m_fade.increment; }
  double GetSampleRate() const { return m_fade.sampleRate; }

private:
  CLinearFade m_fade;  // towards the second input while it is selected
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
