#include "PluginsFilters/StereoMixerChannel.h"

#include <cmath>

#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::Filters::CGain;
using Nimbal::Containers::IConstValueVector;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::CParamValueToText;
using Nimbal::DataModel::Objects::eParamTypeFloat;
using Nimbal::DataModel::Objects::eParamTypeResetTrigger;

namespace {

struct CStereoDescriptions {
  CStereoDescriptions()
      : product("Mixer Channel", "1", "", ""),
        params(CStereoMixerChannel::kParamsCount),
        outputs(CPairMixerChannel::kOutputsCount),
        curves(CPairMixerChannel::kCurvesCount) {
    params.GetVector()[CStereoMixerChannel::kGain].CopyFrom(
        CParamInfo(eParamTypeFloat, CGain::kMinGaindB, CGain::kMaxGaindB, CGain::kDefaultGaindB, "Gain", "dB", "",
                   new CParamValueToText("%+.1f", false, "{value}"), true));
    params.GetVector()[CStereoMixerChannel::kSpread].CopyFrom(CParamInfo(
        eParamTypeFloat, -100.0f, 100.0f, 0.0f, "Spread", "%", "", new CParamValueToText("%+.1f", false, "{value}"), true));
    params.GetVector()[CStereoMixerChannel::kPan].CopyFrom(CParamInfo(
        eParamTypeFloat, -100.0f, 100.0f, 0.0f, "Pan", "%", "", new CParamValueToText("%+.1f", false, "{value}"), true));
    params.GetVector()[CStereoMixerChannel::kResetMax].CopyFrom(
        CParamInfo(eParamTypeResetTrigger, 0.0f, 1.0f, 0.0f, "Reset Max", "", ""));
    const char* const names[CPairMixerChannel::kOutputsCount] = {"Peak(L)", "Peak Hold(L)", "Max Peak(L)",
                                                                 "Peak(R)", "Peak Hold(R)", "Max Peak(R)"};
    CMixerMeters::Describe(outputs, names, 2);
    DescribeResponseCurves(curves, CPairMixerChannel::kCurvesCount);
  }

  Nimbal::DataModel::Objects::CProductInfo product;
  Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection params;
  Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection outputs;
  Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection curves;
};

const CStereoDescriptions& Descriptions() {
  static const CStereoDescriptions s_descriptions;
  return s_descriptions;
}

}  // namespace

CStereoMixerChannel::CStereoMixerChannel() {
  SetParamsInfo(Descriptions().params);
  SetOutputParamsInfo(Descriptions().outputs);
  SetCurveOutputsInfo(Descriptions().curves);
  // The defaults until the first parameters: a copy made before Init has them too.
  const float defaults[kParamsCount] = {0.0f, 0.0f, 0.0f, 0.0f};
  LoadValueSet(Nimbal::Audio::DSP::CParamsValues(kParamsCount, defaults), 0);
  UpdateMixGain();
}

CStereoMixerChannel::CStereoMixerChannel(const CStereoMixerChannel& other)
    : IFilter(), CPairMixerChannel(other), m_sets(other.m_sets), m_mixGain(other.m_mixGain) {}

CStereoMixerChannel::~CStereoMixerChannel() {}

Nimbal::Audio::DSP::IFilter* CStereoMixerChannel::Clone() const { return new CStereoMixerChannel(*this); }

const Nimbal::DataModel::Objects::IConstProductInfo& CStereoMixerChannel::GetProductInfo() const {
  return Descriptions().product;
}

void CStereoMixerChannel::LoadValueSet(const IConstValueVector<float>& values, int k) {
  if (values.GetCount() != kParamsCount || k < 0 || k >= 3) return;
  const float gain = values.GetValue(kGain);
  m_sets.gain[k][0] = k == 0 ? CGain::GainFromdB(gain) : CGain::StepFactorFromdB(gain);
  m_sets.other[k][kSpreadSlot] = values.GetValue(kSpread) * 0.01f;
  m_sets.other[k][kPanSlot] = values.GetValue(kPan) * 0.01f;
}

void CStereoMixerChannel::SetParamsValues(const IConstValueVector<float>& values) {
  if (m_sampleRate == 0.0 || values.GetCount() != kParamsCount) return;
  LoadValueSet(values, 0);
  m_meters.ApplyResetMax(values.GetValue(kResetMax));
  UpdateMixGain();
}

void CStereoMixerChannel::UpdateMixGain() {
  const float spread = static_cast<float>(1.0 / (1.0 + std::fabs(static_cast<double>(m_sets.other[0][kSpreadSlot]))));
  const float pan = static_cast<float>(1.0 / (1.0 + std::fabs(static_cast<double>(m_sets.other[0][kPanSlot]))));
  m_mixGain = m_sets.gain[0][0] * spread * pan;
}

void CStereoMixerChannel::ProcessAudio(const Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& inputs,
                                       Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& outputs,
                                       int samples, const Nimbal::Audio::DSP::IParamsVariations* variations) {
  if (!HasPairs(&inputs, &outputs)) return;
  int sets = 0;
  if (variations != nullptr) {
    sets = variations->GetCount();
    if (sets > 3) sets = 3;
    for (int k = 1; k < sets; ++k) LoadValueSet(variations->GetAt(k), k);
    if (sets >= 1) SetParamsValues(variations->GetAt(0));
  }
  const float* const value = m_sets.other[0];
  const auto mix = [&](float frame[2]) {
    const float s = value[kSpreadSlot], p = value[kPanSlot], m = m_mixGain;
    const float l = frame[0] - s * frame[1];
    const float r = frame[1] - s * frame[0];
    frame[0] = l * ((1.0f - p) * m);
    frame[1] = r * ((1.0f + p) * m);
  };
  if (sets >= 2) {
    RunFrames(inputs, outputs, samples, mix, [&] {
      m_sets.Step(sets);
      UpdateMixGain();
    });
  } else {
    RunFrames(inputs, outputs, samples, mix, [] {});
  }
}

void CStereoMixerChannel::ComputeCurves(float curves[kCurvesCount]) const {
  const float gain = m_sets.gain[0][0];
  const float pan = m_sets.other[0][kPanSlot];
  const double q = 1.0 / (1.0 + std::fabs(static_cast<double>(pan)));
  curves[0] = gain;
  curves[1] = static_cast<float>((1.0f - pan) * gain * q);
  curves[2] = static_cast<float>((1.0f + pan) * gain * q);
}

}  // namespace PluginsFilters
