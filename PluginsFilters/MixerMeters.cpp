#include "PluginsFilters/MixerMeters.h"

#include <cmath>
#include <cstdio>

#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/Math/FunctionsLibrary.h"
#include "Nimbal/Math/LookupTable.h"

namespace PluginsFilters {

using Nimbal::DataModel::Objects::CCurveInfo;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::CParamValueToText;
using Nimbal::DataModel::Objects::eParamTypeFloat;
using Nimbal::Math::FunctionsLibrary::FromdB;
using Nimbal::Math::FunctionsLibrary::TodB;

namespace {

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

int TailOf(const CMixerMeters::CHoldFollower& follower) {
  const long long tail =
      static_cast<long long>(follower.GetHoldSamples()) + WholeSamples(3.5 * follower.GetReleaseSamples());
  return tail < 2147483647LL ? static_cast<int>(tail) : 2147483647;
}

}  // namespace

CMixerMeters::CMixerMeters(int channels, bool resetState)
    : m_peak(channels), m_hold(channels), m_resetState(resetState) {
  // The meter tables are built here, never on the audio thread.
  MeterTable();
  HighMeterTable();
}

void CMixerMeters::SetSampleRate(double sampleRate) {
  const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  m_hold.SetHold(WholeSamples(1.5 * rate + 0.5));
  m_hold.SetRelease(static_cast<float>(0.8 * rate));
  m_hold.SetAttack(0.0f);
  m_peak.SetHold(0);
  m_peak.SetRelease(static_cast<float>(0.6 * rate));
  m_peak.SetAttack(0.0f);
}

void CMixerMeters::Reset() {
  m_peak.Reset();
  m_hold.Reset();
}

int CMixerMeters::GetTailSize() const {
  const int hold = TailOf(m_hold);
  const int peak = TailOf(m_peak);
  return hold > peak ? hold : peak;
}

void CMixerMeters::ApplyResetMax(float value) {
  const bool reset = value > 0.5f;
  if (reset != m_resetState) {
    m_resetState = reset;
    m_peak.ResetMax();
  }
}

namespace {

// One output's followers and maximum, kept in locals for the length of a block.
struct CLocalMeter {
  CMixerMeters::CChannelState peak;
  CMixerMeters::CChannelState hold;
  float maximum;

  void Step(float out) {
    const float envelope = peak.Step(out);
    if (envelope > maximum) maximum = envelope;
    hold.Step(envelope);
  }
};

CLocalMeter LoadMeter(const CMixerMeters& meters, int c) {
  return {meters.GetPeakFollower().LoadChannel(c), meters.GetHoldFollower().LoadChannel(c),
          meters.GetPeakFollower().GetMax(c)};
}

// False when a follower was left non-finite.
bool StoreMeter(CMixerMeters& meters, int c, const CLocalMeter& meter) {
  meters.GetPeakFollower().StoreChannel(c, meter.peak);
  meters.GetPeakFollower().SetMax(c, meter.maximum);
  meters.GetHoldFollower().StoreChannel(c, meter.hold);
  return std::isfinite(meter.peak.envelope) && std::isfinite(meter.hold.envelope);
}

}  // namespace

void CMixerMeters::Run(const float* const* out, const int* strides, int channels, int samples) {
  if (channels > m_peak.GetChannelCount()) channels = m_peak.GetChannelCount();
  bool finite = true;
  if (channels >= 2) {
    // Two outputs side by side: their recurrences overlap.
    CLocalMeter a = LoadMeter(*this, 0);
    CLocalMeter b = LoadMeter(*this, 1);
    const float* x = out[0];
    const float* y = out[1];
    const int sx = strides[0], sy = strides[1];
    for (int i = 0; i < samples; ++i) {
      a.Step(x[i * sx]);
      b.Step(y[i * sy]);
    }
    finite = StoreMeter(*this, 0, a);
    finite = StoreMeter(*this, 1, b) && finite;
  } else if (channels == 1) {
    CLocalMeter a = LoadMeter(*this, 0);
    const float* x = out[0];
    const int sx = strides[0];
    for (int i = 0; i < samples; ++i) a.Step(x[i * sx]);
    finite = StoreMeter(*this, 0, a);
  }
  // A non-finite sample would leave the envelopes NaN for good.
  if (!finite) Reset();
}

void CMixerMeters::Publish(Nimbal::Audio::DSP::CParamsValues& outputs) const {
  const CdBTable& meter = MeterTable();
  for (int c = 0; c < m_peak.GetChannelCount(); ++c) {
    const int base = kOutputsPerChannel * c;
    outputs.SetValue(base + kPeak, meter.Interpolate(m_peak.GetEnvelope(c)));
    outputs.SetValue(base + kPeakHold, meter.Interpolate(m_hold.GetEnvelope(c)));
    const float maximum = m_peak.GetMax(c);
    outputs.SetValue(base + kMaxPeak,
                     maximum > 1.0f ? HighMeterTable().Interpolate(maximum) : meter.Interpolate(maximum));
  }
}

void CMixerMeters::Describe(Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection& outputs,
                            const char* const* names, int channels) {
  const float maxima[kOutputsPerChannel] = {0.0f, 0.0f, 10.0f};
  for (int i = 0; i < kOutputsPerChannel * channels; ++i) {
    outputs.GetVector()[i].CopyFrom(CParamInfo(eParamTypeFloat, -60.0f, maxima[i % kOutputsPerChannel], 0.0f,
                                               names[i], "dB", "", new CParamValueToText("%+.1f", false, "{value}"),
                                               true));
  }
}

void DescribeResponseCurves(Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection& curves, int count) {
  const CParamInfo frequency(eParamTypeFloat, 20.0f, 22000.0f, 20.0f, "Frequency", "Hz", "");
  const CParamInfo gain(eParamTypeFloat, FromdB(-60.0f), FromdB(60.0f), FromdB(0.0f), "Gain", "dB", "");
  for (int i = 0; i < count; ++i) {
    char name[40];
    if (i == 0) {
      std::snprintf(name, sizeof(name), "Frequency Response (Gain)");
    } else {
      std::snprintf(name, sizeof(name), "Frequency Response (Gain) %d", i);
    }
    curves.GetVector()[i].CopyFrom(CCurveInfo(name, "", frequency, gain, nullptr));
  }
}

}  // namespace PluginsFilters
