#pragma once
// The per-band channel of the dual mixer: two independent signals, each with
// its own gain, pan and mute, mixed onto two outputs and metered there.
//
//   in1 ──> × mute1 ──> × gain1/(1+|pan1|) ──┬─ × (1−pan1) ──> out1
//                                             └─ × (1+pan1) ──> out2
//   in2 ──> (the same with channel 2's values, summed into out1 and out2)
//
// The side a channel is panned to keeps unity gain, the other falls to
// (1−|p|)/(1+|p|); at the default pans (−100 % and +100 %) the channel passes
// its inputs through. Within a block the host's increments ramp the values:
// gains linearly in dB, pans linearly, a mute switch as a linear fade over the
// block. Curves: 0 the geometric mean of the two muted gains, 1 and 2 the gain
// from both channels to output 1 and output 2, each term muted by its own
// channel.

#include "PluginsFilters/PairMixerChannel.h"

namespace PluginsFilters {

class CDualMixerChannel : public CPairMixerChannel {
public:
  enum EParam { kGain1, kGain2, kPan1, kPan2, kMute1, kMute2, kResetMax, kParamsCount };
  enum EOutput { kPeak1, kPeakHold1, kMaxPeak1, kPeak2, kPeakHold2, kMaxPeak2 };

  CDualMixerChannel();
  // Everything, the value sets included: a copy sounds like its source.
  CDualMixerChannel(const CDualMixerChannel& other);
  ~CDualMixerChannel() override;

  IFilter* Clone() const override;                                                       // [main]
  // Once initialised, with exactly kParamsCount values: value set 0, the
  // reset rule and the effective gains.  [audio]
  void SetParamsValues(const Nimbal::Containers::IConstValueVector<float>& values) override;
  // Stores kParamsCount values as value set k (0 … 2); other counts change nothing.  [audio]
  void LoadValueSet(const Nimbal::Containers::IConstValueVector<float>& values, int k) override;

  // Value set 0 and the effective gains, for inspection.  [any]
  float GetGain(int channel) const { return m_sets.gain[0][channel]; }
  float GetPan(int channel) const { return m_sets.other[0][kPanSlot + channel]; }
  float GetMuteFactor(int channel) const { return m_sets.other[0][kMuteSlot + channel]; }
  float GetEffectiveGain(int channel) const { return m_effective[channel]; }

protected:
  void ComputeCurves(float curves[kCurvesCount]) const override;
  void ProcessContext(const Nimbal::Audio::DSP::CProcessContext& context) override;  // [audio]

private:
  enum { kPanSlot = 0, kMuteSlot = 2 };
  void UpdateEffectiveGains();

  // Gains 1 and 2; pans 1 and 2 then mute factors 1 and 2.
  TMixerValueSets<2, 4> m_sets;
  float m_effective[kChannels] = {1.0f, 1.0f};
};

}  // namespace PluginsFilters
