/*
 * Scales one channel by a gain that may ramp within the block. Decibel values enter through
 * SetParamsValues or through the entries of a block's variations, are held to the range and
 * converted once, and end up in m_ramp, where the current gain lives. ProcessAudio lets the ramp
 * call back for the samples, and UpdateCurveOutputs copies the gain reached into the magnitude
 * curve. The descriptions are shared by all instances, while the curves and their dirty flags
 * belong to each object.
 */
#include "Nimbal/Audio/DSP/Filters/Gain.h"

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::eParamTypeFloat;
using DataModel::Objects::CParamValueToText;
using Math::FunctionsLibrary::FromdB;
using Math::FunctionsLibrary::HoldInRange;

namespace {

// 120 dB, so a single step can cross from one end of the range to the other: its factor lies
// between 10^-6 and 10^6.
const float kMaxStepdB = CGain::kMaxGaindB - CGain::kMinGaindB;

// The descriptions every gain stage shares, built on first use.
struct CGainDescriptions {
  CGainDescriptions()
      : product("Gain", "1", "Gain stage", ""),
        process(1, 1),
        params(CGain::kParamsCount),
        curves(CGain::kCurvesCount) {
    CParamInfo gain(eParamTypeFloat, CGain::kMinGaindB, CGain::kMaxGaindB, CGain::kDefaultGaindB, "Gain", "dB", "",
                    new CParamValueToText("%+.1f", false, "{value}"), true);
    params.GetVector()[CGain::kGain].CopyFrom(gain);

    const CParamInfo frequency(eParamTypeFloat, 20.0f, 22000.0f, 20.0f, "Frequency", "Hz", "");
    // The curve carries a linear gain, so the ends are 0.01 and 100 and the default is 1. This
    // axis is narrower than the parameter's own range.
    const CParamInfo magnitude(eParamTypeFloat, FromdB(-40.0f), FromdB(40.0f), FromdB(0.0f), "Gain", "dB", "");
    const CParamInfo phase(eParamTypeFloat, 0.0f, 1.0f, 0.0f, "Phase", "", "");
    const CCurveInfo magnitudeCurve("Frequency Response (Gain)", "", frequency, magnitude, nullptr);
    const CCurveInfo phaseCurve("Frequency Response (Phase)", "", frequency, phase, nullptr);
    curves.GetVector()[CGain::kMagnitude].CopyFrom(magnitudeCurve);
    curves.GetVector()[CGain::kPhase].CopyFrom(phaseCurve);
  }

  DataModel::Objects::CProductInfo product;
  CProcessInfo process;
  CBaseCoreDSPFilter::ParamInfoCollection params;
  CBaseCoreDSPFilter::CurveInfoCollection curves;
};

// Held inside the function so that the descriptions exist before the first constructor needs them,
// even for an object created during static initialisation.
CGainDescriptions& Descriptions() {
  static CGainDescriptions descriptions;
  return descriptions;
}

}  // namespace

// +6 dB gives about 1.995; +90 dB is held at +60 dB and gives 1000.
float CGain::GainFromdB(float dB) { return FromdB(HoldInRange(dB, kMinGaindB, kMaxGaindB, kDefaultGaindB)); }

float CGain::StepFactorFromdB(float dB) { return FromdB(HoldInRange(dB, -kMaxStepdB, kMaxStepdB, 0.0f)); }

const float CGain::kMinGain = FromdB(CGain::kMinGaindB);
const float CGain::kMaxGain = FromdB(CGain::kMaxGaindB);

// The magnitude starts at 0, which no held gain can equal, so the first UpdateCurveOutputs marks
// that curve dirty.
CGain::CGain() : m_magnitude(0.0f), m_phase(0.0f), m_curvesDirty(kCurvesCount) {
  BuildCurves();
  SetParamsInfo(Descriptions().params);
  SetCurveOutputsInfo(Descriptions().curves);
}

CGain::CGain(const CGain& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      m_magnitude(0.0f),
      m_phase(0.0f),
      m_curvesDirty(kCurvesCount) {
  // The pointers must lead to this object's own curves; pointers taken from the original would
  // dangle once it is gone.
  BuildCurves();
}

CGain::~CGain() {}

void CGain::BuildCurves() {
  m_curves.GetVector().Resize(kCurvesCount, false);
  m_curves.GetVector()[kMagnitude] = &m_magnitude;
  m_curves.GetVector()[kPhase] = &m_phase;
}

IFilter* CGain::Clone() const { return new CGain(*this); }

const DataModel::Objects::IConstProductInfo& CGain::GetProductInfo() const { return Descriptions().product; }

const IProcessInfo& CGain::GetProcessInfo() const { return Descriptions().process; }

void CGain::SetParamsValues(const Containers::IConstValueVector<float>& values) {
  if (m_sampleRate != 0.0 && values.GetCount() == kParamsCount) m_ramp.SetGain(GainFromdB(values.GetValue(kGain)));
}

void CGain::UpdateCurveOutputs() {
  // An exact comparison is enough, because both sides hold the same float once the gain has been
  // copied.
  if (m_magnitude.GetValue() != m_ramp.GetGain()) {
    m_magnitude.SetValue(m_ramp.GetGain());
    m_curvesDirty.GetVector()[kMagnitude].SetDirty();
  }
  m_phase.SetValue(0.0f);
}

void CGain::ProcessAudio(const Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>& outputs,
                         int samples, const IParamsVariations* variations) {
  if (inputs.GetCount() == 0 || outputs.GetCount() == 0) return;
  int entries = 0;
  if (variations != nullptr) {
    entries = variations->GetCount();
    if (entries > CGainRamp::kEntries) entries = CGainRamp::kEntries;
    for (int i = 0; i < entries; ++i) {
      const Containers::IConstValueVector<float>& entry = variations->GetAt(i);
      if (entry.GetCount() == kParamsCount) {
        const float dB = entry.GetValue(kGain);
        // Entry 0 is a level and the later ones are steps, hence the two conversions: 0 dB
        // followed by 0.01 dB starts at 1 and multiplies by about 1.00115 after every sample.
        m_ramp.Set(i, i == 0 ? GainFromdB(dB) : StepFactorFromdB(dB));
      }
    }
  }

  const CConstStreamView in = inputs.GetAt(0).GetView();
  const CStreamView out = outputs.GetAt(0).GetView();
  const float* s = in.samples;
  float* d = out.samples;
  // Returning here leaves the ramp unrun, so the gain does not advance over a block without
  // samples.
  if (s == nullptr || d == nullptr) return;
  const int inStride = in.stride;
  const int outStride = out.stride;

  // The first callback limits the ramped gain, the second writes one sample. Input n is read
  // before output n is written, so a block may run in place when both streams share a stride.
  m_ramp.Run(samples, entries, [](float gain) { return HoldRampedGain(gain); },
             [&](int n, float gain) { d[n * outStride] = s[n * inStride] * gain; });
}

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
