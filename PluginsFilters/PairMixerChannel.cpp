/*
 * Holds the parts a two-in, two-out mixer channel needs around its subclass's mixing: the
 * description records, the value-set loading, the meters and three constant response curves. The
 * constructors point the published curve list at the channel's own constants. After that
 * UpdateOutputs asks the subclass for new curve values through ComputeCurves, stores those that
 * differ and publishes the meters.
 */
#include "PluginsFilters/PairMixerChannel.h"

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"

namespace PluginsFilters {

using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::CParamValueToText;

// Meter and curve descriptions are completed here, but params only gets its size; its entries must
// be filled in before a channel is constructed from the record.
CPairDescriptions::CPairDescriptions(const char* name, int paramsCount, const char* const* meterNames)
    : product(name, "1", "", ""),
      params(paramsCount),
      outputs(CPairMixerChannel::kOutputsCount),
      curves(CPairMixerChannel::kCurvesCount) {
  CMixerMeters::Describe(outputs, meterNames, CPairMixerChannel::kChannels);
  DescribeResponseCurves(curves, CPairMixerChannel::kCurvesCount);
}

CParamInfo CPairDescriptions::Level(const char* name, float min, float max, float defaultValue, const char* unit) {
  return CParamInfo(Nimbal::DataModel::Objects::eParamTypeFloat, min, max, defaultValue, name, unit, "",
                    new CParamValueToText("%+.1f", false, "{value}"), true);
}

CParamInfo CPairDescriptions::Gain(const char* name) {
  using Nimbal::Audio::DSP::Filters::CGain;
  return Level(name, CGain::kMinGaindB, CGain::kMaxGaindB, CGain::kDefaultGaindB, "dB");
}

// The record is also kept by reference for GetProductInfo, so it must outlive every channel built
// from it and every copy of those.
CPairMixerChannel::CPairMixerChannel(const CPairDescriptions& descriptions)
    : m_meters(kChannels), m_descriptions(descriptions), m_curvesDirty(kCurvesCount), m_outputValues(kOutputsCount) {
  SetParamsInfo(descriptions.params);
  SetOutputParamsInfo(descriptions.outputs);
  SetCurveOutputsInfo(descriptions.curves);
  WireCurves();
}

// Sets past the third are ignored, so 5 variations load 3. Set 0 goes last, when the ramp
// increments are already in place. Null or an empty list returns 0 and changes no values.
int CPairMixerChannel::LoadVariations(const Nimbal::Audio::DSP::IParamsVariations* variations) {
  if (variations == nullptr) return 0;
  int sets = variations->GetCount();
  if (sets > 3) sets = 3;
  for (int k = 1; k < sets; ++k) LoadValueSet(variations->GetAt(k), k);
  if (sets >= 1) SetParamsValues(variations->GetAt(0));
  return sets;
}

// IFilter is a virtual base, so it is initialised here and not by CBaseCoreDSPFilter. The curve
// list is not copied but wired again, as its pointers would lead to the other channel's constants.
CPairMixerChannel::CPairMixerChannel(const CPairMixerChannel& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      m_meters(other.m_meters),
      m_descriptions(other.m_descriptions),
      m_curvesDirty(other.m_curvesDirty),
      m_outputValues(other.m_outputValues) {
  for (int i = 0; i < kCurvesCount; ++i) m_response[i].SetValue(other.m_response[i].GetValue());
  WireCurves();
}

CPairMixerChannel::~CPairMixerChannel() {}

void CPairMixerChannel::WireCurves() {
  m_curves.Resize(kCurvesCount);
  for (int i = 0; i < kCurvesCount; ++i) m_curves.GetVector()[i] = &m_response[i];
}

const Nimbal::Audio::DSP::IProcessInfo& CPairMixerChannel::GetProcessInfo() const {
  static const Nimbal::Audio::DSP::CProcessInfo s_info(kChannels, kChannels);
  return s_info;
}

void CPairMixerChannel::OnInit(bool& ok) {
  // The rate has to come first: the tail is computed from the hold and release lengths that it
  // sets.
  m_meters.SetSampleRate(m_sampleRate);
  m_tailSize = GetTailSize();
}

void CPairMixerChannel::OnReset() { m_meters.Reset(); }

int CPairMixerChannel::GetTailSize() const { return m_meters.GetTailSize(); }

void CPairMixerChannel::UpdateOutputs() {
  float values[kCurvesCount];
  ComputeCurves(values);
  for (int i = 0; i < kCurvesCount; ++i) {
    // Only a curve whose value really differs is marked, so a steady channel causes no redraw.
    // Flags are never cleared here; that is left to whoever reads them through
    // GetCurveOutputsDirty.
    if (m_response[i].GetValue() != values[i]) {
      m_response[i].SetValue(values[i]);
      m_curvesDirty.GetVector()[i].SetDirty();
    }
  }
  m_meters.Publish(m_outputValues);
}

}  // namespace PluginsFilters
