/*
 * Mixes two signals, each with its own gain, pan and mute, onto two outputs. Parameters arrive in
 * dB, percent and switch form, and LoadValueSet turns them into factors: set 0 is what plays, sets
 * 1 and 2 are the changes that ramp it. The effective gains are derived from set 0, so whatever
 * changes its gains or pans must call UpdateEffectiveGains afterwards. Audio and curves then use
 * the same values.
 */
#include "PluginsFilters/DualMixerChannel.h"

#include <cmath>

#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::Filters::CGain;
using Nimbal::Containers::IConstValueVector;
using Nimbal::DataModel::Objects::CEnumToText;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::eParamTypeBoolean;
using Nimbal::DataModel::Objects::eParamTypeResetTrigger;

namespace {

struct CDualDescriptions : CPairDescriptions {
  CDualDescriptions() : CPairDescriptions("Dual Mixer Channel", CDualMixerChannel::kParamsCount, kMeterNames) {
    const char* const gains[2] = {"Gain Ch1", "Gain Ch2"};
    const char* const pans[2] = {"Pan Ch1", "Pan Ch2"};
    const char* const mutes[2] = {"Mute Ch1", "Mute Ch2"};
    for (int c = 0; c < 2; ++c) {
      params.GetVector()[CDualMixerChannel::kGain1 + c].CopyFrom(Gain(gains[c]));
      params.GetVector()[CDualMixerChannel::kPan1 + c].CopyFrom(
          Level(pans[c], -100.0f, 100.0f, c == 0 ? -100.0f : 100.0f, "%"));
      params.GetVector()[CDualMixerChannel::kMute1 + c].CopyFrom(
          CParamInfo(eParamTypeBoolean, 0.0f, 1.0f, 0.0f, mutes[c], "", "", new CEnumToText("Off;On", 0), true));
    }
    params.GetVector()[CDualMixerChannel::kResetMax].CopyFrom(
        CParamInfo(eParamTypeResetTrigger, 0.0f, 1.0f, 0.0f, "Reset Max", "", ""));
  }
  // Static, so that it can be passed to the base constructor before this object's own members
  // exist.
  static constexpr const char* kMeterNames[CPairMixerChannel::kOutputsCount] = {
      "Peak Ch1", "Peak Hold Ch1", "Max Peak Ch1", "Peak Ch2", "Peak Hold Ch2", "Max Peak Ch2"};
};

// Built on the first call and shared by the channels that the default constructor makes.
const CDualDescriptions& Descriptions() {
  static const CDualDescriptions s_descriptions;
  return s_descriptions;
}

}  // namespace

CDualMixerChannel::CDualMixerChannel() : CPairMixerChannel(Descriptions()) {
  // The defaults until the first parameters: a copy made before Init has them too.
  const float defaults[kParamsCount] = {0.0f, 0.0f, -100.0f, 100.0f, 0.0f, 0.0f, 0.0f};
  // SetParamsValues does nothing while the sample rate is 0, so the constructor loads set 0
  // directly.
  LoadValueSet(Nimbal::Audio::DSP::CParamsValues(kParamsCount, defaults), 0);
  UpdateEffectiveGains();
}

// IFilter is a virtual base, which the most derived class has to construct itself. The effective
// gains are copied because they would otherwise start at 1 and not match the copied set 0.
CDualMixerChannel::CDualMixerChannel(const CDualMixerChannel& other)
    : IFilter(), CPairMixerChannel(other), m_sets(other.m_sets) {
  m_effective[0] = other.m_effective[0];
  m_effective[1] = other.m_effective[1];
}

CDualMixerChannel::~CDualMixerChannel() {}

Nimbal::Audio::DSP::IFilter* CDualMixerChannel::Clone() const { return new CDualMixerChannel(*this); }

void CDualMixerChannel::LoadValueSet(const IConstValueVector<float>& values, int k) {
  if (values.GetCount() != kParamsCount || k < 0 || k >= 3) return;
  for (int c = 0; c < kChannels; ++c) {
    const float gain = values.GetValue(kGain1 + c);
    // Set 0 takes the gain itself; the other sets take a factor per step, which makes the ramp
    // linear in dB.
    m_sets.gain[k][c] = k == 0 ? CGain::GainFromdB(gain) : CGain::StepFactorFromdB(gain);
    m_sets.other[k][kPanSlot + c] = values.GetValue(kPan1 + c) * 0.01f;
    const float mute = values.GetValue(kMute1 + c);
    // Set 0 holds 1 for an open channel and 0 for a muted one, the reverse of the parameter, so
    // changes flip their sign: a mute change of +0.25 is stored as -0.25.
    m_sets.other[k][kMuteSlot + c] = k == 0 ? 1.0f - mute : -mute;
  }
}

void CDualMixerChannel::SetParamsValues(const IConstValueVector<float>& values) {
  if (m_sampleRate == 0.0 || values.GetCount() != kParamsCount) return;
  LoadValueSet(values, 0);
  // Applied here and not in LoadValueSet, so loading a set of changes does not act on the reset.
  m_meters.ApplyResetMax(values.GetValue(kResetMax));
  UpdateEffectiveGains();
}

void CDualMixerChannel::UpdateEffectiveGains() {
  for (int c = 0; c < kChannels; ++c) {
    // The divisor runs from 1 at centre to 2 at full pan. Gain 1 at pan -1 gives 0.5, so output 1
    // gets (1 + 1) * 0.5 = 1 and output 2 gets 0; at pan 0 both get 1.
    m_effective[c] = static_cast<float>(static_cast<double>(m_sets.gain[0][c]) /
                                        (std::fabs(static_cast<double>(m_sets.other[0][kPanSlot + c])) + 1.0));
  }
}

void CDualMixerChannel::ProcessContext(const Nimbal::Audio::DSP::CProcessContext& context) {
  Nimbal::Audio::DSP::CStreamPairs streams;
  if (!streams.Load(context.inputs, context.outputs)) return;
  const int sets = LoadVariations(context.variations);
  const float* const value = m_sets.other[0];
  // Reads set 0 and the effective gains through the object, so a step taken between frames shows
  // in the next one. Both inputs are read before the frame is overwritten with the outputs.
  const auto mix = [&](float frame[2]) {
    const float x1 = frame[0] * value[kMuteSlot];
    const float x2 = frame[1] * value[kMuteSlot + 1];
    const float e1 = m_effective[0], e2 = m_effective[1];
    const float p1 = value[kPanSlot], p2 = value[kPanSlot + 1];
    frame[0] = (1.0f - p2) * e2 * x2 + (1.0f - p1) * e1 * x1;
    frame[1] = (1.0f + p2) * e2 * x2 + (1.0f + p1) * e1 * x1;
  };
  // With fewer than two sets nothing ramps, so the empty step saves the two divisions in
  // UpdateEffectiveGains.
  if (sets >= 2) {
    RunFrames(streams, context.samplesCount, mix, [&] {
      m_sets.Step(sets);
      UpdateEffectiveGains();
    });
  } else {
    RunFrames(streams, context.samplesCount, mix, [] {});
  }
}

void CDualMixerChannel::ComputeCurves(float curves[kCurvesCount]) const {
  const float g1 = m_sets.gain[0][0], g2 = m_sets.gain[0][1];
  const float p1 = m_sets.other[0][kPanSlot], p2 = m_sets.other[0][kPanSlot + 1];
  const float m1 = m_sets.other[0][kMuteSlot], m2 = m_sets.other[0][kMuteSlot + 1];
  const float e1 = m_effective[0], e2 = m_effective[1];
  // Muting either channel brings this curve to 0, while the two below keep the other channel's
  // term. With both channels open, gains of 1 and 4 give 2.
  curves[0] = std::sqrt(m1 * g1 * g2 * m2);
  // Each term muted by its own channel: the response is what plays.
  curves[1] = (1.0f - p2) * e2 * m2 + (1.0f - p1) * e1 * m1;
  curves[2] = (1.0f + p2) * e2 * m2 + (1.0f + p1) * e1 * m1;
}

}  // namespace PluginsFilters
