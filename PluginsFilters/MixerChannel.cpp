#include "PluginsFilters/MixerChannel.h"

#include <cmath>

#include "Nimbal/Audio/DSP/Filters/Gain.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/FunctionsLibrary.h"
#include "Nimbal/Math/LookupTable.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::CBaseCoreDSPFilter;
using Nimbal::Audio::DSP::CGainRamp;
using Nimbal::Audio::DSP::IAudioStream;
using Nimbal::Audio::DSP::IParamsVariations;
using Nimbal::Containers::IConstValueVector;
using Nimbal::Containers::IVector;
using Nimbal::DataModel::Objects::CCurveInfo;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::eParamTypeFloat;
using Nimbal::DataModel::Objects::eParamTypeResetTrigger;
using Nimbal::DataModel::Objects::CParamValueToText;
using Nimbal::Math::FunctionsLibrary::FromdB;
using Nimbal::Math::FunctionsLibrary::TodB;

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

    const char* const names[CMixerChannel::kOutputsCount] = {"Peak", "Peak Hold", "Max Peak"};
    const float maxima[CMixerChannel::kOutputsCount] = {0.0f, 0.0f, 10.0f};
    for (int i = 0; i < CMixerChannel::kOutputsCount; ++i) {
      outputs.GetVector()[i].CopyFrom(CParamInfo(eParamTypeFloat, -60.0f, maxima[i], 0.0f, names[i], "dB", "",
                                                 new CParamValueToText("%+.1f", false, "{value}"), true));
    }

    const CParamInfo frequency(eParamTypeFloat, 20.0f, 22000.0f, 20.0f, "Frequency", "Hz", "");
    const CParamInfo gain(eParamTypeFloat, FromdB(-60.0f), FromdB(60.0f), FromdB(0.0f), "Gain", "dB", "");
    curves.GetVector()[0].CopyFrom(CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr));
  }

  Nimbal::DataModel::Objects::CProductInfo product;
  Nimbal::Audio::DSP::CProcessInfo process;
  CBaseCoreDSPFilter::ParamInfoCollection params;
  CBaseCoreDSPFilter::ParamInfoCollection outputs;
  CBaseCoreDSPFilter::CurveInfoCollection curves;
};

CMixerChannelDescriptions& Descriptions() {
  static CMixerChannelDescriptions descriptions;
  return descriptions;
}

// Meter levels in dB from linear amplitudes: 2048 points of 20·log10(x)
// between the meter's floor and ceiling, clamped outside them.
using CdBTable = Nimbal::Core::TLookupTable<float, Nimbal::Core::TLinearInterpolator<float, float>>;

const CdBTable& MeterTable() {
  static const CdBTable table(2048, &TodB, FromdB(-60.0f), FromdB(0.0f));
  return table;
}

const CdBTable& HighMeterTable() {
  static const CdBTable table(2048, &TodB, FromdB(0.0f), FromdB(10.0f));
  return table;
}

// The integer part of a non-negative length, 0 for anything else.
int WholeSamples(double length) {
  if (!(length > 0.0)) return 0;
  return length < 2147483647.0 ? static_cast<int>(length) : 2147483647;
}

int TailOf(const Nimbal::Audio::DSP::Algorithm::TPeakEnvelopeFollower<float>& follower) {
  const long long tail =
      static_cast<long long>(follower.GetHoldSamples()) + WholeSamples(3.5 * follower.GetReleaseSamples());
  return tail < 2147483647LL ? static_cast<int>(tail) : 2147483647;
}

}  // namespace

CMixerChannel::CMixerChannel()
    : m_peak(1),
      m_hold(1),
      m_resetMax(false),
      m_response(0.0f),
      m_curvesDirty(1),
      m_outputValues(kOutputsCount) {
  // The meter tables are built here, never on the audio thread.
  MeterTable();
  HighMeterTable();
  WireCurve();
  SetParamsInfo(Descriptions().params);
  SetOutputParamsInfo(Descriptions().outputs);
  SetCurveOutputsInfo(Descriptions().curves);
}

CMixerChannel::CMixerChannel(const CMixerChannel& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      m_peak(1),
      m_hold(1),
      m_resetMax(other.m_resetMax),
      m_response(0.0f),
      m_curvesDirty(other.m_curvesDirty),
      m_outputValues(other.m_outputValues) {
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
  const double rate = std::isfinite(m_sampleRate) && m_sampleRate > 0.0 ? m_sampleRate : 0.0;

  m_hold.SetHold(WholeSamples(1.5 * rate + 0.5));
  m_hold.SetRelease(static_cast<float>(0.8 * rate));
  m_hold.SetAttack(0.0f);

  m_peak.SetHold(0);
  m_peak.SetRelease(static_cast<float>(0.6 * rate));
  m_peak.SetAttack(0.0f);

  m_tailSize = GetTailSize();
}

void CMixerChannel::OnReset() {
  m_peak.Reset();
  m_hold.Reset();
}

int CMixerChannel::GetTailSize() const {
  const int hold = TailOf(m_hold);
  const int peak = TailOf(m_peak);
  return hold > peak ? hold : peak;
}

void CMixerChannel::SetParamsValues(const IConstValueVector<float>& values) { ApplyParams(values); }

void CMixerChannel::ApplyParams(const IConstValueVector<float>& values) {
  if (m_sampleRate == 0.0) return;
  const int count = values.GetCount();
  if (count == kParamsCount) m_ramp.SetGain(CGain::GainFromdB(values.GetValue(kGain)));
  if (count >= kParamsCount) {
    const bool reset = values.GetValue(kResetMax) > 0.5f;
    if (reset != m_resetMax) {
      m_resetMax = reset;
      m_peak.ResetMax();
    }
  }
}

void CMixerChannel::ProcessAudio(const IVector<IAudioStream>& inputs, IVector<IAudioStream>& outputs, int samples,
                                 const IParamsVariations* variations) {
  if (inputs.GetCount() == 0 || outputs.GetCount() == 0) return;

  int entries = 0;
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

  const IAudioStream& in = inputs.GetAt(0);
  IAudioStream& out = outputs.GetAt(0);
  const float* source = in.GetSamples();
  float* destination = out.GetSamples();
  if (source == nullptr || destination == nullptr) return;
  const int inStride = in.GetStride();
  const int outStride = out.GetStride();

  // Gain ramp and both meters in one loop with their state in locals, so that
  // the three recurrences overlap.
  using CMeterState = Nimbal::Audio::DSP::Algorithm::TPeakEnvelopeFollower<float>::CChannelState;
  CMeterState peak = m_peak.LoadChannel(0);
  CMeterState hold = m_hold.LoadChannel(0);
  float maximum = m_peak.GetMax(0);
  m_ramp.Run(samples, entries, [](float gain) { return CGain::HoldRampedGain(gain); }, [&](int i, float gain) {
    const float x = gain * source[i * inStride];
    const float envelope = peak.Step(x);
    if (envelope > maximum) maximum = envelope;
    hold.Step(envelope);
    destination[i * outStride] = x;
  });
  m_peak.StoreChannel(0, peak);
  m_peak.SetMax(0, maximum);
  m_hold.StoreChannel(0, hold);
  // A non-finite sample leaves the followers' envelopes NaN for good: they start
  // again (the maximum only ever takes finite envelopes, so it stays).
  if (!std::isfinite(m_peak.GetEnvelope(0)) || !std::isfinite(m_hold.GetEnvelope(0))) OnReset();
}

void CMixerChannel::UpdateOutputs() {
  if (m_response.GetValue() != m_ramp.GetGain()) {
    m_response.SetValue(m_ramp.GetGain());
    m_curvesDirty.GetVector()[0].SetDirty();
  }
  const CdBTable& meter = MeterTable();
  m_outputValues.SetValue(kPeak, meter.Interpolate(m_peak.GetEnvelope(0)));
  m_outputValues.SetValue(kPeakHold, meter.Interpolate(m_hold.GetEnvelope(0)));
  const float maximum = m_peak.GetMax(0);
  m_outputValues.SetValue(kMaxPeak,
                          maximum > 1.0f ? HighMeterTable().Interpolate(maximum) : meter.Interpolate(maximum));
}

}  // namespace PluginsFilters
