/*
 * Feeds each input channel to its own FFT engine and exposes two curves per engine, the instant
 * and the maximum spectrum. Parameters are clamped, converted to block size, sample counts and
 * thresholds, and given alike to all engines. Memory is reserved for the largest settings whenever
 * the sample rate is known, ahead of the parameter changes that arrive with audio blocks.
 * ProcessAudio pushes samples into the engines, and UpdateCurveOutputs later asks them for new
 * curve values. The curve list points into the engines, so both must belong to the same object.
 */
#include "Nimbal/Audio/DSP/Filters/SpectrumAnalyzer.h"

#include <cmath>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Random.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/FunctionsLibrary.h"
#include "Nimbal/System/AbsoluteTime.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::eParamTypeFloat;
using DataModel::Objects::eParamTypeInteger;

namespace {

// Range of each parameter, in parameter order.
struct CParamRange {
  float min;
  float max;
};
// These limits repeat those in the descriptions below and must be changed together with them:
// SetParamsValues clamps with this table, not with the descriptions.
const CParamRange kRanges[CSpectrumAnalyzer::kParamCount] = {{1.0f, 10.0f},    {0.0f, 200.0f}, {0.0f, 5000.0f},
                                                             {0.0f, 5000.0f}, {0.0f, 60.0f},  {-120.0f, 0.0f},
                                                             {0.0f, 100.0f}};

// The floor every engine shows below its thresholds, in dB.
const float kEngineFloor = -200.0f;

// The descriptions every analyser shares, built on first use.
struct CAnalyzerDescriptions {
  CAnalyzerDescriptions() : product("Spectrum Analyzer", "1.0", nullptr, "Spectrum Analyzer"), params(7) {
    const CParamInfo infos[] = {
        CParamInfo(eParamTypeInteger, 1.0f, 10.0f, 7.0f, "Precision", "",
                   "Precision of the audio to frequencies transform."),
        CParamInfo(eParamTypeFloat, 0.0f, 200.0f, 100.0f, "Speed", "%", ""),
        CParamInfo(eParamTypeFloat, 0.0f, 5000.0f, 0.0f, "Attack", "ms", ""),
        CParamInfo(eParamTypeFloat, 0.0f, 5000.0f, 300.0f, "Release", "ms", ""),
        CParamInfo(eParamTypeFloat, 0.0f, 60.0f, 0.0f, "Peak Reset", "dB/s", ""),
        CParamInfo(eParamTypeFloat, -120.0f, 0.0f, -120.0f, "Abs Threshold", "dB", ""),
        CParamInfo(eParamTypeFloat, 0.0f, 100.0f, 0.0f, "Rel Threshold", "%", "")};
    for (int i = 0; i < CSpectrumAnalyzer::kParamCount; ++i) params.GetVector()[i].CopyFrom(infos[i]);
  }

  DataModel::Objects::CProductInfo product;
  CBaseCoreDSPFilter::ParamInfoCollection params;
};

CAnalyzerDescriptions& Descriptions() {
  static CAnalyzerDescriptions descriptions;
  return descriptions;
}

// The two curve descriptions of each channel; with several channels their
// names carry the channel index: "Instant Spectrum(0)".
void BuildCurveInfos(const CSpectrumAnalyzer::CSettings& settings, CBaseCoreDSPFilter::CurveInfoCollection& infos) {
  const CParamInfo instantX(eParamTypeFloat, settings.minFrequency, settings.maxFrequency, settings.minFrequency,
                            "Frequency", "Hz", "");
  const CParamInfo maxX(eParamTypeFloat, 10.0f, 22000.0f, 10.0f, "Frequency", "Hz", "");
  const CParamInfo y(eParamTypeFloat, settings.floor, 0.0f, settings.floor, "Gain", "dB", "");
  const CCurveInfo instant("Instant Spectrum", "", instantX, y, nullptr);
  const CCurveInfo max("Max Spectrum", "", maxX, y, nullptr);
  const int channels = settings.channels > 0 ? settings.channels : 0;
  // One channel gets names without an index. A count of 0 takes the path below, which resizes the
  // list to nothing and adds no entry.
  if (channels == 1) {
    infos.GetVector().Resize(CSpectrumAnalyzer::kCurvesPerChannel, true);
    infos.GetVector()[CSpectrumAnalyzer::kInstantSpectrum].CopyFrom(instant);
    infos.GetVector()[CSpectrumAnalyzer::kMaxSpectrum].CopyFrom(max);
    return;
  }
  infos.GetVector().Resize(CSpectrumAnalyzer::kCurvesPerChannel * channels, true);
  Core::CCharString name;
  for (int i = 0; i < channels; ++i) {
    CCurveInfo& instantInfo = infos.GetVector()[CSpectrumAnalyzer::CurveIndex(i, CSpectrumAnalyzer::kInstantSpectrum)];
    instantInfo.CopyFrom(instant);
    name.Format("Instant Spectrum(%d)", i);
    instantInfo.SetName(name.GetString());
    CCurveInfo& maxInfo = infos.GetVector()[CSpectrumAnalyzer::CurveIndex(i, CSpectrumAnalyzer::kMaxSpectrum)];
    maxInfo.CopyFrom(max);
    name.Format("Max Spectrum(%d)", i);
    maxInfo.SetName(name.GetString());
  }
}

// The nearest end of the range for values outside it; NaN reads as the minimum.
float Clamp(float value, const CParamRange& range) {
  // The negated test is what catches NaN, since every ordered comparison with it is false.
  if (!(value >= range.min)) return range.min;
  return value > range.max ? range.max : value;
}

int SaturateToInt(float value) {
  if (!(value > 0.0f)) return 0;
  // Floats just below 2^31 are 128 apart and 2147483520 is the last of them, so anything from
  // there on returns the largest int instead of reaching an undefined cast.
  return value < 2147483520.0f ? static_cast<int>(value) : 2147483647;
}

}  // namespace

CSpectrumAnalyzer::CSpectrumAnalyzer(const CSettings& settings)
    : m_processInfo(settings.channels, 0),
      m_engines(settings.channels > 0 ? settings.channels : 0),
      m_curvesDirty(settings.channels > 0 ? kCurvesPerChannel * settings.channels : 0),
      m_settings(settings) {
  // The count is made non-negative before the calls below use it for sizes and loops.
  if (m_settings.channels < 0) m_settings.channels = 0;
  SetParamsInfo(Descriptions().params);
  BuildCurveInfos(m_settings, m_curveOutputsInfo);
  SetUpEngines();
}

CSpectrumAnalyzer::CSpectrumAnalyzer(const CSpectrumAnalyzer& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      m_processInfo(other.m_processInfo),
      m_engines(other.m_engines),
      m_curvesDirty(other.m_curvesDirty),
      m_settings(other.m_settings) {
  // The copied engines sit at new addresses, so the curve list is built again to point at them.
  // The copy also draws a start fraction of its own.
  SetUpEngines();
  // Copies hold no spare capacity: reserve again for the rate the copy runs at.
  if (m_sampleRate > 0.0) ReserveForSampleRate();
}

CSpectrumAnalyzer::~CSpectrumAnalyzer() {}

void CSpectrumAnalyzer::SetUpEngines() {
  // Drawn once and given to every engine, so all channels of one analyser start at the same
  // fraction while separate analysers can differ. A draw of exactly 1 becomes 0, which keeps the
  // fraction below 1.
  const float fraction = [] {
    Core::CRandom::SeedFromClock(System::GetAbsoluteTime());
    const float r = Core::CRandom::GetFloat(0.0f, 1.0f);
    return r < 1.0f ? r : 0.0f;
  }();
  m_curves.Resize(kCurvesPerChannel * m_settings.channels);
  for (int c = 0; c < m_settings.channels; ++c) {
    Algorithm::CFFTAnalyzer& engine = m_engines[c];
    engine.SetReleaseOnShrink(false);
    engine.SetFloor(kEngineFloor);
    engine.SetStartFraction(fraction);
    // These addresses stay valid just as long as the engine array is not resized.
    m_curves.GetVector()[CurveIndex(c, kInstantSpectrum)] = &engine.GetInstantCurve();
    m_curves.GetVector()[CurveIndex(c, kMaxSpectrum)] = &engine.GetMaxCurve();
  }
}

void CSpectrumAnalyzer::SetStartFraction(float fraction) {
  for (int c = 0; c < m_settings.channels; ++c) m_engines[c].SetStartFraction(fraction);
}

IFilter* CSpectrumAnalyzer::Clone() const { return new CSpectrumAnalyzer(*this); }

const DataModel::Objects::IConstProductInfo& CSpectrumAnalyzer::GetProductInfo() const {
  return Descriptions().product;
}

// Scales a power of two with the sample rate and rounds to the nearest power of two, so a block
// spans a similar time at any rate. Precision 7 gives 2048 at 44100 Hz. At 48000 Hz the target is
// 2229, between 2048 and 4096 and below their midpoint 3072, so the result is 2048 again.
int CSpectrumAnalyzer::ComputeBlockSize(double sampleRate, int precision) {
  if (precision < 1) precision = 1;
  if (precision > 10) precision = 10;
  double exact = sampleRate * 2.2675736961451248e-05 * static_cast<double>(1 << (precision + 4)) + 0.5;
  // NaN and negative sizes become 0 here and so end as the smallest block, 2; a conversion to
  // unsigned would be undefined for them.
  if (!(exact >= 0.0)) exact = 0.0;
  if (exact > kMaxBlockSize) exact = kMaxBlockSize;
  const unsigned target = static_cast<unsigned>(exact);
  if (target < 2) return 2;
  // A power of two has a single bit set, so clearing its lowest bit leaves 0.
  if ((target & (target - 1)) == 0) return static_cast<int>(target);
  unsigned lower = 1;
  while (lower <= target / 2) lower *= 2;
  const unsigned upper = 2 * lower;
  // A target exactly on the midpoint goes to the lower size.
  return static_cast<int>(target > (lower + upper) / 2 ? upper : lower);
}

// Counts how many update intervals fit into one block, rounded and at least 1. Speed 0 means 1
// update per second and 200 means 20: at 44100 Hz the interval is then 2205 samples, and a block
// of 16384 gives 7.43, so 7 frames.
int CSpectrumAnalyzer::ComputeFrameCount(int blockSize, double sampleRate, float speed) {
  const float perSecond = speed * 0.095f + 1.0f;
  float frames = static_cast<float>(blockSize) / static_cast<float>(sampleRate / static_cast<double>(perSecond));
  if (!(frames >= 1.0f)) frames = 1.0f;
  return SaturateToInt(frames + 0.5f);
}

int CSpectrumAnalyzer::ComputeCurveSampleCount(int blockSize, double sampleRate) {
  if (!(sampleRate > 0.0)) return 1;
  // Neighbouring FFT bins lie sampleRate / blockSize apart, so this is the rounded index of the
  // highest bin shown, plus one for the bin at 0 Hz.
  return static_cast<int>(blockSize * static_cast<double>(kCurvesMaxFrequency) / sampleRate + 0.5) + 1;
}

// Uses the highest precision and the highest speed. Block size never shrinks with precision, and
// the frame count never shrinks with block size or speed, so no later setting at this rate needs
// larger sizes. A wider parameter range must be reflected here.
void CSpectrumAnalyzer::ReserveForSampleRate() {
  const int size = ComputeBlockSize(m_sampleRate, 10);
  const int frames = ComputeFrameCount(size, m_sampleRate, kRanges[kSpeed].max);
  const int curveSamples = ComputeCurveSampleCount(size, m_sampleRate);
  for (int c = 0; c < m_settings.channels; ++c) m_engines[c].Reserve(size, frames, curveSamples);
}

void CSpectrumAnalyzer::OnInit(bool& ok) {
  if (m_sampleRate > 0.0) ReserveForSampleRate();
}

void CSpectrumAnalyzer::OnReset() {
  for (int c = 0; c < m_settings.channels; ++c) m_engines[c].Reset();
}

void CSpectrumAnalyzer::SetParamsValues(const Containers::IConstValueVector<float>& values) {
  const double sr = m_sampleRate;
  if (sr == 0.0 || values.GetCount() < kParamCount) return;
  float v[kParamCount];
  // Clamping comes first because the conversions below rely on it: the cast of the precision to
  // int would be undefined for NaN or huge values.
  for (int i = 0; i < kParamCount; ++i) v[i] = Clamp(values.GetValue(i), kRanges[i]);

  const int size = ComputeBlockSize(sr, static_cast<int>(v[kPrecision]));
  const float attack = static_cast<float>(0.001 * sr * v[kAttack]);
  const float release = static_cast<float>(0.001 * sr * v[kRelease]);
  const int frames = ComputeFrameCount(size, sr, v[kSpeed]);
  // Doubling the decibels squares the linear value, which makes this a power threshold: -120 dB
  // becomes 10^-12 rather than 10^-6.
  const float absoluteThreshold = Math::FunctionsLibrary::FromdB(2.0f * v[kAbsThreshold]);
  const float relativeThreshold = static_cast<float>(v[kRelThreshold] * 0.01);
  // Decibels per sample: 15 dB/s at 48000 Hz is 0.0003125.
  const float peakDecay = static_cast<float>(v[kPeakReset] / sr);
  for (int c = 0; c < m_settings.channels; ++c) {
    Algorithm::CFFTAnalyzer& engine = m_engines[c];
    engine.Setup(sr, size, attack, release, frames, kCurvesMaxFrequency);
    engine.SetAbsoluteThreshold(absoluteThreshold);
    engine.SetRelativeThreshold(relativeThreshold);
    engine.SetPeakDecay(peakDecay);
  }
}

// Two blocks plus the slower of release and peak decay over the engine's full range. At 48000 Hz
// with a size of 2048, a 300 ms release takes 14400 * 200 * 0.05 = 144000 samples and a decay of
// 15 dB/s takes 640000, so the tail is 644096. The first engine can stand for all because they
// share their settings.
int CSpectrumAnalyzer::GetTailSize() const {
  if (m_settings.channels <= 0) return 0;
  const Algorithm::CFFTAnalyzer& engine = m_engines[0];
  const float range = std::fabs(engine.GetFloor());
  const int release = SaturateToInt(engine.GetReleaseSamples() * range * 0.05f);
  const float decay = engine.GetPeakDecay();
  // A decay of 0 means the peak never falls; it and tiny decays add no time, which also avoids a
  // division by zero.
  const int peak = decay > 1e-5f ? SaturateToInt(range / decay) : 0;
  // Summed in 64 bits, since either part may already be the largest int.
  const long long tail = 2LL * engine.GetSize() + (release > peak ? release : peak);
  return tail < 2147483647LL ? static_cast<int>(tail) : 2147483647;
}

void CSpectrumAnalyzer::UpdateCurveOutputs() {
  for (int c = 0; c < m_settings.channels; ++c) {
    // UpdateCurves runs first for every channel, and ValuesChanged is asked just when it returns
    // true. Both curves of a channel are marked together.
    if (m_engines[c].UpdateCurves() && m_engines[c].ValuesChanged()) {
      m_curvesDirty.GetVector()[CurveIndex(c, kInstantSpectrum)].SetDirty();
      m_curvesDirty.GetVector()[CurveIndex(c, kMaxSpectrum)].SetDirty();
    }
  }
}

void CSpectrumAnalyzer::ProcessAudio(const Containers::IVector<IAudioStream>& inputs,
                                     Containers::IVector<IAudioStream>& outputs, int samples,
                                     const IParamsVariations* variations) {
  if (inputs.GetCount() < m_settings.channels) return;
  // Only entry 0 is used, and it applies before the first sample, so settings are constant within
  // a block.
  if (variations != nullptr && variations->GetCount() > 0) SetParamsValues(variations->GetAt(0));
  for (int c = 0; c < m_settings.channels; ++c) {
    const IAudioStream& stream = inputs.GetAt(c);
    const float* input = stream.GetSamples();
    // An engine without samples is not fed zeros: it stands still for this block while the other
    // channels go on.
    if (input == nullptr) continue;
    const int stride = stream.GetStride();
    Algorithm::CFFTAnalyzer& engine = m_engines[c];
    for (int n = 0; n < samples; ++n) engine.Process(input[n * stride]);
  }
}

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
