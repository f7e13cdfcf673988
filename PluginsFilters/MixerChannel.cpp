/*
 * Applies one channel's gain to stream 0 of a block, meters the result and publishes three levels
 * and a flat response curve. Values arrive through SetParamsValues or as entry 0 of the block's
 * variations, and both paths end in ApplyParams, which feeds the ramp and the meters. ProcessAudio
 * then runs the ramp and either has the output metered or writes it straight into a row of a meter
 * bank, whose followers step later. UpdateOutputs reads the state the blocks left, so it belongs
 * after them, and after the bank's flush where there is a bank.
 */
#include "PluginsFilters/MixerChannel.h"

#include <cmath>

#include "Nimbal/Audio/DSP/Filters/Gain.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::CBaseCoreDSPFilter;
using Nimbal::Audio::DSP::CGainRamp;
using Nimbal::Audio::DSP::IAudioStream;
using Nimbal::Audio::DSP::IParamsVariations;
using Nimbal::Containers::IConstValueVector;
using Nimbal::Containers::IVector;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::eParamTypeFloat;
using Nimbal::DataModel::Objects::eParamTypeResetTrigger;
using Nimbal::DataModel::Objects::CParamValueToText;

namespace {

using Nimbal::Audio::DSP::Filters::CGain;

// The descriptions every channel shares, built on first use.
struct CMixerChannelDescriptions {
  CMixerChannelDescriptions()
      : product("Mixer Channel", "1", "", ""),
        process(1, 1),
        params(CMixerChannel::kParamsCount),
        outputs(CMixerChannel::kOutputsCount),
        curves(1) {
    params.GetVector()[CMixerChannel::kGain].CopyFrom(
        CParamInfo(eParamTypeFloat, CGain::kMinGaindB, CGain::kMaxGaindB, CGain::kDefaultGaindB, "Gain", "dB", "",
                   new CParamValueToText("%+.1f", false, "{value}"), true));
    params.GetVector()[CMixerChannel::kResetMax].CopyFrom(
        CParamInfo(eParamTypeResetTrigger, 0.0f, 1.0f, 0.0f, "Reset Max", "", ""));

    // The order must be that of EOutput, since CMixerMeters::Publish writes the values by
    // position.
    const char* const names[CMixerChannel::kOutputsCount] = {"Peak", "Peak Hold", "Max Peak"};
    CMixerMeters::Describe(outputs, names, 1);
    DescribeResponseCurves(curves, 1);
  }

  Nimbal::DataModel::Objects::CProductInfo product;
  Nimbal::Audio::DSP::CProcessInfo process;
  CBaseCoreDSPFilter::ParamInfoCollection params;
  CBaseCoreDSPFilter::ParamInfoCollection outputs;
  CBaseCoreDSPFilter::CurveInfoCollection curves;
};

CMixerChannelDescriptions& Descriptions() {
  // The first call builds the object, and C++ guards that against concurrent callers. The default
  // constructor calls it, so the descriptions exist before a channel can process audio.
  static CMixerChannelDescriptions descriptions;
  return descriptions;
}

}  // namespace

CMixerChannel::CMixerChannel()
    : m_meters(1),
      m_response(0.0f),
      m_curvesDirty(1),
      m_outputValues(kOutputsCount) {
  WireCurve();
  SetParamsInfo(Descriptions().params);
  SetOutputParamsInfo(Descriptions().outputs);
  SetCurveOutputsInfo(Descriptions().curves);
}

// The meters are built anew and take over only the Reset Max state. Without it, a copy made while
// that parameter is at 1 would take the next unchanged value for a crossing.
CMixerChannel::CMixerChannel(const CMixerChannel& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      m_meters(1, other.m_meters.GetResetState()),
      m_response(0.0f),
      m_curvesDirty(other.m_curvesDirty),
      m_outputValues(other.m_outputValues) {
  // The copy must point at its own m_response; the source's pointer would dangle once the source
  // is destroyed.
  WireCurve();
}

CMixerChannel::~CMixerChannel() {}

void CMixerChannel::WireCurve() {
  m_curves.Resize(1);
  m_curves.GetVector()[0] = &m_response;
}

Nimbal::Audio::DSP::IFilter* CMixerChannel::Clone() const { return new CMixerChannel(*this); }

const Nimbal::DataModel::Objects::IConstProductInfo& CMixerChannel::GetProductInfo() const {
  return Descriptions().product;
}

const Nimbal::Audio::DSP::IProcessInfo& CMixerChannel::GetProcessInfo() const { return Descriptions().process; }

void CMixerChannel::OnInit(bool& ok) {
  // The tail follows from the follower lengths, so the rate has to be set before the tail is read.
  m_meters.SetSampleRate(m_sampleRate);
  m_tailSize = GetTailSize();
}

void CMixerChannel::OnReset() { m_meters.Reset(); }

int CMixerChannel::GetTailSize() const { return m_meters.GetTailSize(); }

void CMixerChannel::SetParamsValues(const IConstValueVector<float>& values) { ApplyParams(values); }

void CMixerChannel::ApplyParams(const IConstValueVector<float>& values) {
  // Without a sample rate the values are dropped, not kept for later.
  if (m_sampleRate == 0.0) return;
  const int count = values.GetCount();
  if (count == kParamsCount) m_ramp.SetGain(CGain::GainFromdB(values.GetValue(kGain)));
  if (count >= kParamsCount) {
    m_meters.ApplyResetMax(values.GetValue(kResetMax));
  }
}

void CMixerChannel::ProcessAudio(const IVector<IAudioStream>& inputs, IVector<IAudioStream>& outputs, int samples,
                                 const IParamsVariations* variations) {
  if (inputs.GetCount() == 0 || outputs.GetCount() == 0) return;

  int entries = 0;
  // Entries beyond CGainRamp::kEntries are ignored. Without variations the block goes on from the
  // gain that the last block or SetParamsValues left.
  if (variations != nullptr) {
    entries = variations->GetCount();
    if (entries > CGainRamp::kEntries) entries = CGainRamp::kEntries;
    for (int k = 1; k < entries; ++k) {
      const IConstValueVector<float>& entry = variations->GetAt(k);
      // An entry that does not describe this channel's parameters ramps nothing.
      m_ramp.Set(k, entry.GetCount() == kParamsCount ? CGain::StepFactorFromdB(entry.GetValue(kGain)) : 1.0f);
    }
    if (entries >= 1) ApplyParams(variations->GetAt(0));
  }

  const Nimbal::Audio::DSP::CConstStreamView in = inputs.GetAt(0).GetView();
  const Nimbal::Audio::DSP::CStreamView out = outputs.GetAt(0).GetView();
  const float* source = in.samples;
  float* destination = out.samples;
  // Entry 0 is already applied here, so a block with a null stream still takes new parameters but
  // neither ramps nor meters.
  if (source == nullptr || destination == nullptr) return;
  const int inStride = in.stride;
  const int outStride = out.stride;

  auto hold = [](float gain) { return CGain::HoldRampedGain(gain); };
  // In a bank the meters' row is written in the same pass as the output.
  if (float* const row = m_meters.ClaimRow(samples)) {
    // Only the samples are stored here; the followers step when the bank flushes and reads the
    // whole row.
    m_ramp.Run(samples, entries, hold, [&](int i, float gain) {
      const float y = gain * source[i * inStride];
      destination[i * outStride] = y;
      row[i] = y;
    });
    return;
  }
  m_ramp.Run(samples, entries, hold,
             [&](int i, float gain) { destination[i * outStride] = gain * source[i * inStride]; });
  // Reads the finished output, so the levels are those after the gain.
  m_meters.Run(&destination, &outStride, 1, samples);
}

void CMixerChannel::UpdateOutputs() {
  // The flag is raised only when the gain differs from the one last shown, so a steady gain causes
  // no redraw of the curve.
  if (m_response.GetValue() != m_ramp.GetGain()) {
    m_response.SetValue(m_ramp.GetGain());
    m_curvesDirty.GetVector()[0].SetDirty();
  }
  m_meters.Publish(m_outputValues);
}

}  // namespace PluginsFilters
