#pragma once
// The per-band channel of the stereo mixer: gain, spread (stereo width) and
// pan (balance) of a left/right pair, metered on both outputs.
//
//   L1 = L − s·R,  R1 = R − s·L                 spread s in −1 … +1
//   Lout = L1·(1 − p)·m,  Rout = R1·(1 + p)·m    pan p in −1 … +1
//   m = gain / ((1 + |s|)·(1 + |p|))             the mix gain
//
// Spread +1 leaves the difference, (L − R)/2 and (R − L)/2; spread −1 the mono
// sum (L + R)/2 on both sides. The side a signal is panned to keeps its level,
// the other falls to (1 − |p|)/(1 + |p|). Within a block the host's increments
// ramp gain (linearly in dB), spread and pan (linearly). Curves: 0 the gain,
// 1 and 2 the gains of the left and right output (spread does not enter).

#include "PluginsFilters/PairMixerChannel.h"

namespace PluginsFilters {

class CStereoMixerChannel : public CPairMixerChannel {
public:
  enum EParam { kGain, kSpread, kPan, kResetMax, kParamsCount };
  enum EOutput { kPeakL, kPeakHoldL, kMaxPeakL, kPeakR, kPeakHoldR, kMaxPeakR };

  CStereoMixerChannel();
  // Everything, the value sets included: a copy sounds like its source.
  CStereoMixerChannel(const CStereoMixerChannel& other);
  ~CStereoMixerChannel() override;

  IFilter* Clone() const override;                                                       // [main]
  // Once initialised, with exactly kParamsCount values: value set 0, the
  // reset rule and the mix gain.  [audio]
  void SetParamsValues(const Nimbal::Containers::IConstValueVector<float>& values) override;
  // Stores kParamsCount values as value set k (0 … 2); other counts change nothing.  [audio]
  void LoadValueSet(const Nimbal::Containers::IConstValueVector<float>& values, int k) override;

  float GetGain() const { return m_sets.gain[0][0]; }         // [any]
  float GetSpread() const { return m_sets.other[0][kSpreadSlot]; }  // [any]
  float GetPan() const { return m_sets.other[0][kPanSlot]; }        // [any]
  float GetMixGain() const { return m_mixGain; }                    // [any]

protected:
  void ComputeCurves(float curves[kCurvesCount]) const override;
  void ProcessAudio(const Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& inputs,
                    Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& outputs, int samples,
                    const Nimbal::Audio::DSP::IParamsVariations* variations) override;  // [audio]

private:
  enum { kSpreadSlot = 0, kPanSlot = 1 };
  void UpdateMixGain();

  // The gain; spread then pan.
  TMixerValueSets<1, 2> m_sets;
  float m_mixGain = 1.0f;
};

}  // namespace PluginsFilters
