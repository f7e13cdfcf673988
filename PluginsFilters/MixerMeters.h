#pragma once
// The meters every mixer channel keeps on each of its outputs: a peak follower
// (instant rise, 20 dB fall in 0.6 s) with the maximum it reached, and a held
// peak that follows the peak's envelope (1.5 s hold, then 20 dB in 0.8 s).
// They are published three per output, in dB through shared lookup tables:
// "Peak" and "Peak Hold" within −60 … 0 dB, the maximum within −60 … +10 dB.
// Every change of the reset parameter's state (> 0.5) clears the maxima once;
// a reset of the filter keeps them.
//
// Plain data owned by one channel: set up in Init [main], stepped and
// published on the audio thread [audio] without allocation.

#include "Nimbal/Audio/DSP/Algorithm/PeakEnvelopeFollower.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"

namespace PluginsFilters {

class CMixerMeters {
public:
  using CPeakFollower = Nimbal::Audio::DSP::Algorithm::TMemPeakEnvelopeFollower<float>;
  using CHoldFollower = Nimbal::Audio::DSP::Algorithm::TPeakEnvelopeFollower<float>;
  using CChannelState = CHoldFollower::CChannelState;
  enum EOutput { kPeak, kPeakHold, kMaxPeak, kOutputsPerChannel };

  // Followers at zero with no timing until SetSampleRate; the reset state given.
  explicit CMixerMeters(int channels, bool resetState = false);
  // Followers with their settings, levels and maxima, and the reset state.
  CMixerMeters(const CMixerMeters& other) = default;
  CMixerMeters& operator=(const CMixerMeters&) = delete;

  // Hold and release lengths from the rate (not finite or negative: 0).  [main]
  void SetSampleRate(double rate);
  // Levels and hold counters to 0; maxima and reset state stay.  [main] [audio]
  void Reset();
  // Samples until the slower meter has fallen 70 dB after its hold.  [any]
  int GetTailSize() const;
  // The reset rule: a change of (value > 0.5) clears every maximum.  [audio]
  void ApplyResetMax(float value);
  bool GetResetState() const { return m_resetState; }

  // Steps the meters of outputs 0 … channels - 1 (at most two) over one block
  // of their samples, output c's sample i at out[c][i * strides[c]]. Both
  // followers of every output run in one loop with their state in locals;
  // followers left non-finite restart (the maxima only ever take finite
  // levels).  [audio]
  void Run(const float* const* out, const int* strides, int channels, int samples);

  // Output kOutputsPerChannel·c + EOutput of channel c, in dB.  [audio]
  void Publish(Nimbal::Audio::DSP::CParamsValues& outputs) const;
  // Three descriptions per channel under the given names (−60 dB floor, the
  // maximum up to +10 dB).  [main]
  static void Describe(Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection& outputs,
                       const char* const* names, int channels);

  CPeakFollower& GetPeakFollower() { return m_peak; }
  CHoldFollower& GetHoldFollower() { return m_hold; }
  const CPeakFollower& GetPeakFollower() const { return m_peak; }
  const CHoldFollower& GetHoldFollower() const { return m_hold; }

private:
  CPeakFollower m_peak;
  CHoldFollower m_hold;
  bool m_resetState;
};

// A mixer channel's flat response curves ("Frequency Response (Gain)", then
// " 1", " 2" … for further ones): linear gain over 20 Hz … 22 kHz.  [main]
void DescribeResponseCurves(Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection& curves, int count);

}  // namespace PluginsFilters
