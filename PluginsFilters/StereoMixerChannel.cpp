/*
 * Gain, spread and pan are stored as three value sets: set 0 holds what sounds now, sets 1 and 2
 * hold what is added to or multiplied into it from step to step. SetParamsValues fills set 0
 * between blocks. ProcessAudio takes the number of sets from LoadVariations and, with two or more,
 * passes RunFrames a step that moves the sets on. The mix gain is derived from set 0, so
 * UpdateMixGain has to follow every change of that set.
 */
#include "PluginsFilters/StereoMixerChannel.h"

#include <cmath>

#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::Filters::CGain;
using Nimbal::Containers::IConstValueVector;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::eParamTypeResetTrigger;

namespace {

// Parameters are placed by their EParam index and the meter names follow the order of EOutput; a
// change to either enum needs the same change here.
struct CStereoDescriptions : CPairDescriptions {
  CStereoDescriptions() : CPairDescriptions("Mixer Channel", CStereoMixerChannel::kParamsCount, kMeterNames) {
    params.GetVector()[CStereoMixerChannel::kGain].CopyFrom(Gain("Gain"));
    params.GetVector()[CStereoMixerChannel::kSpread].CopyFrom(Level("Spread", -100.0f, 100.0f, 0.0f, "%"));
    params.GetVector()[CStereoMixerChannel::kPan].CopyFrom(Level("Pan", -100.0f, 100.0f, 0.0f, "%"));
    params.GetVector()[CStereoMixerChannel::kResetMax].CopyFrom(
        CParamInfo(eParamTypeResetTrigger, 0.0f, 1.0f, 0.0f, "Reset Max", "", ""));
  }
  static constexpr const char* kMeterNames[CPairMixerChannel::kOutputsCount] = {
      "Peak(L)", "Peak Hold(L)", "Max Peak(L)", "Peak(R)", "Peak Hold(R)", "Max Peak(R)"};
};

// A function-local static is built on the first call, so it exists before the base constructor
// receives the reference and one object serves all channels.
const CStereoDescriptions& Descriptions() {
  static const CStereoDescriptions s_descriptions;
  return s_descriptions;
}

}  // namespace

CStereoMixerChannel::CStereoMixerChannel() : CPairMixerChannel(Descriptions()) {
  // The defaults until the first parameters: a copy made before Init has them too.
  const float defaults[kParamsCount] = {0.0f, 0.0f, 0.0f, 0.0f};
  // 0 dB becomes a gain of 1, and with spread and pan at 0 the mix gain is 1 as well: a new
  // channel passes its signal unchanged.
  LoadValueSet(Nimbal::Audio::DSP::CParamsValues(kParamsCount, defaults), 0);
  UpdateMixGain();
}

// IFilter is a virtual base, so the most derived constructor initialises it. The mix gain is
// copied along with the sets it was computed from, which keeps the two in step.
CStereoMixerChannel::CStereoMixerChannel(const CStereoMixerChannel& other)
    : IFilter(), CPairMixerChannel(other), m_sets(other.m_sets), m_mixGain(other.m_mixGain) {}

CStereoMixerChannel::~CStereoMixerChannel() {}

Nimbal::Audio::DSP::IFilter* CStereoMixerChannel::Clone() const { return new CStereoMixerChannel(*this); }

void CStereoMixerChannel::LoadValueSet(const IConstValueVector<float>& values, int k) {
  if (values.GetCount() != kParamsCount || k < 0 || k >= 3) return;
  const float gain = values.GetValue(kGain);
  // Adding decibels multiplies the linear gain, so an increment is stored as a factor: 0 dB per
  // step gives 1 and leaves the gain alone.
  m_sets.gain[k][0] = k == 0 ? CGain::GainFromdB(gain) : CGain::StepFactorFromdB(gain);
  // Percent to fraction, 50 becoming 0.5; the scaling is linear, so it serves values and
  // increments alike.
  m_sets.other[k][kSpreadSlot] = values.GetValue(kSpread) * 0.01f;
  m_sets.other[k][kPanSlot] = values.GetValue(kPan) * 0.01f;
}

void CStereoMixerChannel::SetParamsValues(const IConstValueVector<float>& values) {
  if (m_sampleRate == 0.0 || values.GetCount() != kParamsCount) return;
  LoadValueSet(values, 0);
  m_meters.ApplyResetMax(values.GetValue(kResetMax));
  UpdateMixGain();
}

// Makes up for what spread and pan add. With gain 1, spread −1 and pan +1 it is 1 · 0.5 · 0.5 =
// 0.25; for L = R = 1 the right side is then 2 · 2 · 0.25 = 1 and the left 0.
void CStereoMixerChannel::UpdateMixGain() {
  const float spread = static_cast<float>(1.0 / (1.0 + std::fabs(static_cast<double>(m_sets.other[0][kSpreadSlot]))));
  const float pan = static_cast<float>(1.0 / (1.0 + std::fabs(static_cast<double>(m_sets.other[0][kPanSlot]))));
  m_mixGain = m_sets.gain[0][0] * spread * pan;
}

void CStereoMixerChannel::ProcessAudio(const Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& inputs,
                                       Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& outputs,
                                       int samples, const Nimbal::Audio::DSP::IParamsVariations* variations) {
  Nimbal::Audio::DSP::CStreamPairs streams;
  if (!streams.Load(&inputs, &outputs)) return;
  const int sets = LoadVariations(variations);
  // Points into set 0 itself, so the mix reads the stepped values without reloading them.
  const float* const value = m_sets.other[0];
  const auto mix = [&](float frame[2]) {
    const float s = value[kSpreadSlot], p = value[kPanSlot], m = m_mixGain;
    // Both differences are taken before the frame is overwritten; writing the left first would
    // feed its result into the right.
    const float l = frame[0] - s * frame[1];
    const float r = frame[1] - s * frame[0];
    frame[0] = l * ((1.0f - p) * m);
    frame[1] = r * ((1.0f + p) * m);
  };
  if (sets >= 2) {
    RunFrames(streams, samples, mix, [&] {
      m_sets.Step(sets);
      UpdateMixGain();
    });
  } else {
    RunFrames(streams, samples, mix, [] {});
  }
}

void CStereoMixerChannel::ComputeCurves(float curves[kCurvesCount]) const {
  const float gain = m_sets.gain[0][0];
  const float pan = m_sets.other[0][kPanSlot];
  // Computed afresh because m_mixGain also contains the spread. Gain 1 and pan 0.5 give q = 2/3,
  // so the left curve is 0.5 · 2/3 = 0.33 and the right 1.5 · 2/3 = 1.
  const double q = 1.0 / (1.0 + std::fabs(static_cast<double>(pan)));
  curves[0] = gain;
  curves[1] = static_cast<float>((1.0f - pan) * gain * q);
  curves[2] = static_cast<float>((1.0f + pan) * gain * q);
}

}  // namespace PluginsFilters
