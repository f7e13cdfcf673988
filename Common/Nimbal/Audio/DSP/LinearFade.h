#pragma once
// The state of a linear fade between two signals, shared by the cross-fader
// and the bypass manager: the ramp position (0: the first signal, 1: the
// second), its per-sample increment, signed towards the end the fade heads
// for, and whether a fade is under way. The owners decide when a fade starts
// and how an unusual fade time is read; one step of the ramp is
// CrossFadeStreams (AudioStream.h).
//
// Plain data, no locks: the owner sets it up in Init [main] and moves it on
// the audio thread [audio].

#include "Nimbal/Audio/DSP/AudioStream.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

struct CLinearFade {
  // 1 / 0.001 as the fade-time arithmetic has always computed it: the
  // reciprocal of 0.001 in single precision, not exactly 1000. Fades keep their
  // exact length in samples (441 at 10 ms and 44.1 kHz) with it.
  static constexpr double kMillisecondsPerSecond = 999.999952502551;

  // The unsigned per-sample step of a fade of that length, in double precision.
  static double StepFor(float milliseconds, double sampleRate) {
    return kMillisecondsPerSecond / (static_cast<double>(milliseconds) * sampleRate);
  }

  // Stores the rate, ends any fade and puts the ramp at the end it heads for.  [main]
  void SetSampleRate(double rate) {
    sampleRate = rate;
    fading = false;
    SnapToTarget();
  }
  // The increment of the given magnitude, signed towards the target.
  void SetStep(float step) { increment = towardsSecond ? step : -step; }
  // Heads for the other end: the increment changes sign.  [audio]
  void Reverse() {
    towardsSecond = !towardsSecond;
    increment = -increment;
  }
  void SnapToTarget() { position = towardsSecond ? 1.0f : 0.0f; }
  // Ends any fade at the end the ramp heads for.  [audio]
  void Settle() {
    fading = false;
    SnapToTarget();
  }
  // One block of the fade from first to second into destination; the fade
  // ends when the ramp reaches its end.  [audio]
  void Run(const Containers::IVector<IAudioStream>& first, const Containers::IVector<IAudioStream>& second,
           Containers::IVector<IAudioStream>& destination, int samples) {
    fading = CrossFadeStreams(first, second, destination, samples, position, increment);
  }

  double sampleRate = 0.0;
  bool fading = false;
  float position = 0.0f;
  float increment = 0.0f;
  // The end the ramp heads for: true for 1, the second signal.
  bool towardsSecond = false;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
