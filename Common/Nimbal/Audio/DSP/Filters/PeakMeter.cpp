/*
 * Measures peak levels per channel with two followers in series and publishes them as decibel
 * values. SetParamsValues turns times into sample counts for the followers, ProcessAudio runs them
 * over a block, and UpdateOutputs reads their state afterwards, so the outputs show the last block
 * processed before it was called. Maxima and clip flags live in the peak follower and outlast a
 * reset of the envelopes; just the two reset parameters clear them. The channel count fixed at
 * construction sizes the followers and the output list.
 */
#include "Nimbal/Audio/DSP/Filters/PeakMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::eParamTypeBoolean;
using DataModel::Objects::eParamTypeFloat;
using DataModel::Objects::eParamTypeResetTrigger;
using DataModel::Objects::CParamValueToText;

namespace {

// What every meter shares, built on first use.
struct CPeakMeterDescriptions {
  CPeakMeterDescriptions() : product("Peak Meter", "1.0", "", "Peak Level Meter"), params(CPeakMeter::kParamsCount) {
    struct CRow {
      int type;
      const char* name;
      const char* unit;
      float max;
      float defaultValue;
      const char* comment;
    };
    // The rows must stay in the order of EParam, since the loop below uses the row number as the
    // parameter index. All minimums are 0 and are therefore not listed.
    static const CRow rows[CPeakMeter::kParamsCount] = {
        {eParamTypeFloat, "Attack", "ms", 1000.0f, 0.0f, ""},
        {eParamTypeFloat, "Hold", "ms", 500.0f, 0.0f, ""},
        {eParamTypeFloat, "Release", "ms", 3000.0f, 400.0f, ""},
        {eParamTypeFloat, "Meter Hold", "ms", 3000.0f, 1500.0f, ""},
        {eParamTypeFloat, "Hold Reset Speed", "dB/s", 60.0f, 15.0f, ""},
        {eParamTypeResetTrigger, "Clip Reset", "", 1.0f, 0.0f, "Resets the Clip Memory when value changes"},
        {eParamTypeResetTrigger, "Max Peak Reset", "", 1.0f, 0.0f, "Resets the Max Value Memory when value changes"},
    };
    for (int i = 0; i < CPeakMeter::kParamsCount; ++i) {
      const CRow& row = rows[i];
      // The reset triggers keep the default formatter of their type.
      const CParamInfo info(row.type, 0.0f, row.max, row.defaultValue, row.name, row.unit, row.comment,
                            row.type == eParamTypeFloat ? new CParamValueToText("%.0f", false, "{value}") : nullptr, true);
      params.GetVector()[i].CopyFrom(info);
    }
  }

  DataModel::Objects::CProductInfo product;
  CBaseCoreDSPFilter::ParamInfoCollection params;
};

CPeakMeterDescriptions& Descriptions() {
  static CPeakMeterDescriptions descriptions;
  return descriptions;
}

// Stored states, controllers and hosts may bring any number: a value is held
// to its parameter's range, and one that is not a number counts as the default.
float SafeValue(const Containers::IConstValueVector<float>& values, int index) {
  const DataModel::Objects::IConstParamInfo& info = Descriptions().params.GetAt(index);
  return Math::FunctionsLibrary::HoldInRange(values.GetValue(index), info.GetMin(), info.GetMax(), info.GetDefault());
}

// Integer part of a non-negative length in samples, held within int.
int TruncateLength(double samples) {
  // Written as a negated comparison so that NaN also gives 0. The upper limit is tested before the
  // cast, because casting a double beyond int is undefined.
  if (!(samples > 0.0)) return 0;
  if (samples >= 2147483647.0) return 2147483647;
  return static_cast<int>(samples);
}

// Zero, negative and NaN amplitudes give the floor without reaching the logarithm. With a floor of
// -60, an amplitude of 0.5 gives about -6.02 and 0.0001 gives -60 instead of -80.
double LevelIndB(float amplitude, float floor) {
  if (!(amplitude > 0.0f)) return floor;
  return std::max(20.0 * std::log10(static_cast<double>(amplitude)), static_cast<double>(floor));
}

float Clamp(double value, float low, float high) {
  return static_cast<float>(std::max(std::min(value, static_cast<double>(high)), static_cast<double>(low)));
}

}  // namespace

CPeakMeter::CPeakMeter(const CSettings& settings)
    : m_settings(settings),
      m_processInfo(settings.channels > 0 ? settings.channels : 0, 0),
      m_peak(settings.channels),
      m_hold(settings.channels),
      m_outputValues(kOutputsPerChannel * (settings.channels > 0 ? settings.channels : 0)) {
  // Must come before BuildOutputsInfo, which sizes the output descriptions from this count.
  if (m_settings.channels < 0) m_settings.channels = 0;
  SetParamsInfo(Descriptions().params);
  BuildOutputsInfo();
}

// BuildOutputsInfo is not called here: it would set the copied output values back to the floor.
CPeakMeter::CPeakMeter(const CPeakMeter& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      m_settings(other.m_settings),
      m_processInfo(other.m_processInfo),
      m_peak(other.m_peak),
      m_hold(other.m_hold),
      m_clipReset(other.m_clipReset),
      m_maxReset(other.m_maxReset),
      m_outputValues(other.m_outputValues) {}

CPeakMeter::~CPeakMeter() {}

void CPeakMeter::BuildOutputsInfo() {
  const int channels = m_settings.channels;
  const float floor = m_settings.floor;
  const CParamInfo templates[kOutputsPerChannel] = {
      CParamInfo(eParamTypeFloat, floor, m_settings.ceiling, floor, "Peak", "dB", "",
                 new CParamValueToText("%+.1f", false, "{value}"), true),
      CParamInfo(eParamTypeFloat, floor, m_settings.ceiling, floor, "Peak Hold", "dB", "",
                 new CParamValueToText("%+.1f", false, "{value}"), true),
      CParamInfo(eParamTypeFloat, floor, m_settings.maxCeiling, floor, "Peak Max", "dB", "",
                 new CParamValueToText("%+.1f", false, "{value}"), true),
      CParamInfo(eParamTypeBoolean, 0.0f, 1.0f, 0.0f, "Clipped", "", "", new CEnumToText("No Clip;Clip", 0), true),
  };
  m_outputParamsInfo.GetVector().Resize(kOutputsPerChannel * channels, true);
  for (int i = 0; i < channels; ++i) {
    for (int k = 0; k < kOutputsPerChannel; ++k) {
      CParamInfo& info = m_outputParamsInfo.GetVector()[kOutputsPerChannel * i + k];
      info.CopyFrom(templates[k]);
      // A single channel keeps the plain names; with two, the second channel's first output is
      // "Peak(1)".
      if (channels > 1) {
        char name[64];
        std::snprintf(name, sizeof name, "%s(%d)", templates[k].GetName(), i);
        info.SetName(name);
      }
    }
  }
  // Before the first update the outputs read as silence: the three levels at the floor, the clip
  // flag at 0.
  for (int i = 0; i < m_outputValues.GetCount(); ++i) {
    m_outputValues.SetValue(i, (i % kOutputsPerChannel) == kClipped ? 0.0f : floor);
  }
}

IFilter* CPeakMeter::Clone() const { return new CPeakMeter(*this); }

const DataModel::Objects::IConstProductInfo& CPeakMeter::GetProductInfo() const { return Descriptions().product; }

void CPeakMeter::SetParamsValues(const Containers::IConstValueVector<float>& values) {
  const double rate = m_sampleRate;
  if (rate == 0.0 || values.GetCount() < kParamsCount) return;

  // Samples per millisecond: 48 at 48000 Hz, so a release of 400 ms becomes 19200 samples.
  const double ms = 0.001 * rate;
  m_peak.SetRelease(static_cast<float>(ms * SafeValue(values, kRelease)));
  m_peak.SetAttack(static_cast<float>(ms * SafeValue(values, kAttack)));
  // This hold is rounded to the nearest sample, while the meter hold below is truncated.
  m_peak.SetHold(TruncateLength(ms * SafeValue(values, kHold) + 0.5));

  m_hold.SetHold(TruncateLength(ms * SafeValue(values, kMeterHold)));
  // Decades per sample: the held peak falls "Hold Reset Speed" dB per second;
  // at 0 it never falls.
  m_hold.SetReleaseSpeed(static_cast<float>(SafeValue(values, kHoldResetSpeed) / (20.0 * rate)));
  m_hold.SetAttack(0.0f);

  // The value is compared with the last state seen, so a reset happens on a change in either
  // direction and repeating the same value does nothing. A first value above 0.5 counts as a
  // change, since the state starts as false. NaN compares as false.
  const bool clipReset = values.GetValue(kClipReset) > 0.5f;
  if (clipReset != m_clipReset) {
    m_clipReset = clipReset;
    m_peak.ResetClip();
  }
  const bool maxReset = values.GetValue(kMaxPeakReset) > 0.5f;
  if (maxReset != m_maxReset) {
    m_maxReset = maxReset;
    m_peak.ResetMax();
  }
}

// Adds hold time and fall time for each follower and takes the longer sum. A release length covers
// 20 dB, so the factor 0.05 turns the range into a number of lengths: for 60 dB and 64000 samples
// the held peak needs 3 lengths, 192000 samples. The peak follower gets 10 dB more. A release of 0
// samples adds nothing, and without a sample rate the limit makes the tail 0.
int CPeakMeter::GetTailSize() const {
  const double range = static_cast<double>(m_settings.ceiling) - m_settings.floor;
  const int holdRelease = m_hold.GetReleaseSamples();
  const int peakRelease = m_peak.GetReleaseSamples();
  const double held =
      static_cast<double>(m_hold.GetHoldSamples()) + (holdRelease != 0 ? std::floor(holdRelease * 0.05 * std::fabs(range)) : 0.0);
  const double peak = static_cast<double>(m_peak.GetHoldSamples()) +
                      (peakRelease != 0 ? std::floor(peakRelease * 0.05 * std::fabs(range + 10.0)) : 0.0);
  const double limit = std::floor(10.0 * m_sampleRate);
  return TruncateLength(std::min(std::max(held, peak), limit));
}

void CPeakMeter::UpdateOutputs() {
  // The smaller count keeps the index within both the declared inputs and the channels the
  // followers were sized for.
  const int channels = std::min(m_processInfo.GetInputs().GetCount(), m_settings.channels);
  const float floor = m_settings.floor;
  for (int i = 0; i < channels; ++i) {
    const int base = kOutputsPerChannel * i;
    m_outputValues.SetValue(base + kPeak, Clamp(LevelIndB(m_peak.GetEnvelope(i), floor), floor, m_settings.ceiling));
    m_outputValues.SetValue(base + kPeakHold,
                            Clamp(LevelIndB(m_hold.GetEnvelope(i), floor), floor, m_settings.ceiling));
    // The maximum has its own ceiling, so by default it can show up to +10 dB where "Peak" stops
    // at 0.
    m_outputValues.SetValue(base + kPeakMax,
                            Clamp(LevelIndB(m_peak.GetMax(i), floor), floor, m_settings.maxCeiling));
    m_outputValues.SetValue(base + kClipped, m_peak.IsClipped(i) ? 1.0f : 0.0f);
  }
}

void CPeakMeter::OnReset() {
  m_peak.Reset();
  m_hold.Reset();
}

void CPeakMeter::ProcessAudio(const Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>&,
                              int samples, const IParamsVariations* variations) {
  const int channels = m_settings.channels;
  // With too few streams the whole block is skipped, its parameter values included.
  if (inputs.GetCount() < channels) return;
  // Parameters come before the channel states are loaded: a reset made after loading would be
  // overwritten when the local maximum and states are stored back.
  if (variations != nullptr && variations->GetCount() >= 1) SetParamsValues(variations->GetAt(0));

  // Channel by channel, both followers with their state in locals: the hold
  // follower takes the peak follower's envelope of the same sample, as a
  // frame-by-frame loop would hand it over.
  using CState = Algorithm::TPeakEnvelopeFollower<float>::CChannelState;
  for (int k = 0; k < channels; ++k) {
    const CConstStreamView stream = inputs.GetAt(k).GetView();
    const float* in = stream.samples;
    const int stride = stream.stride;
    CState peak = m_peak.LoadChannel(k);
    CState hold = m_hold.LoadChannel(k);
    float maximum = m_peak.GetMax(k);
    for (int i = 0; i < samples; ++i) {
      // A channel without samples reads as silence.
      const float envelope = peak.Step(in != nullptr ? in[i * stride] : 0.0f);
      // A NaN envelope fails this comparison, so it cannot enter the maximum.
      if (envelope > maximum) maximum = envelope;
      hold.Step(envelope);
    }
    m_peak.StoreChannel(k, peak);
    m_peak.SetMax(k, maximum);
    m_hold.StoreChannel(k, hold);
  }
  // A non-finite sample leaves an envelope NaN for good: the followers start again.
  for (int k = 0; k < channels; ++k) {
    if (!std::isfinite(m_peak.GetEnvelope(k)) || !std::isfinite(m_hold.GetEnvelope(k))) {
      // One bad channel restarts the envelopes of all channels, so there is no need to look at the
      // rest.
      OnReset();
      break;
    }
  }
}

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
