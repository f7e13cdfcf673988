#pragma once
// A measuring filter: it reads its input channels, changes no audio (it has no
// outputs) and publishes per channel an instant and a max spectrum in dB over
// frequency, one FFT analysis engine per channel:
//
//   input c ──> engine c ──> curve 2c     "Instant Spectrum" (smoothed power per bin)
//                       └──> curve 2c+1   "Max Spectrum"     (peak hold, falling at "Peak Reset")
//
// Parameters: "Precision" 1 ... 10 sets the block size (2^(p+4) at 44.1 and
// 48 kHz, doubled at 88.2 and 96 kHz), "Speed" the transforms per second
// (1 + 0.095 Speed), "Attack" and "Release" the smoothing times, "Peak Reset"
// the max curve's fall in dB per second, "Abs Threshold" and "Rel Threshold"
// the levels below which a bin shows the floor. Values outside a parameter's
// range are taken to its nearest end. The block's first variation is applied
// once per block, without ramps.
//
// Init allocates every buffer for the largest block size and frame count the
// parameters can ask for at its sample rate, so that parameter changes on the
// audio thread never allocate.

#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/FFTAnalyzer.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

class CSpectrumAnalyzer : public CBaseCoreDSPFilter {
public:
  // What the product filter chain builds the analyser with.
  struct CSettings {
    int channels;
    float minFrequency;  // Hz, lower end of the instant curve's x axis
    float maxFrequency;  // Hz, upper end of the instant curve's x axis
    float floor;         // dB, lower end of both curves' y axis
  };

  enum EParam { kPrecision, kSpeed, kAttack, kRelease, kPeakReset, kAbsThreshold, kRelThreshold, kParamCount };
  enum ECurve { kInstantSpectrum, kMaxSpectrum, kCurvesPerChannel };
  // Where a channel's curve is in the curve outputs.
  static int CurveIndex(int channel, ECurve curve) { return kCurvesPerChannel * channel + curve; }

  // The largest block size: "Precision" 10 at about 2.8 MHz; higher rates
  // analyse with blocks of this size.
  static const int kMaxBlockSize = 1 << 20;
  // Highest frequency of the curves.
  static constexpr float kCurvesMaxFrequency = 22000.0f;

  explicit CSpectrumAnalyzer(const CSettings& settings);
  CSpectrumAnalyzer(const CSpectrumAnalyzer& other);
  CSpectrumAnalyzer& operator=(const CSpectrumAnalyzer&) = delete;
  ~CSpectrumAnalyzer() override;

  IFilter* Clone() const override;  // [main]
  const DataModel::Objects::IConstProductInfo& GetProductInfo() const override;  // [any]
  // Seven values, one per parameter, ignored without a sample rate.  [audio]
  void SetParamsValues(const Containers::IConstValueVector<float>& values) override;
  const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }  // [any]
  // Two blocks plus the time the spectra take to fall from 0 dB to the floor.  [any]
  int GetTailSize() const override;
  const Containers::IConstValueVector<const Math::IFunction&>& GetCurveOutputs() const override { return m_curves; }
  DirtyFlags& GetCurveOutputsDirty() override { return m_curvesDirty; }

  // Replaces the random fraction of a block by which the analysis starts late
  // after a reset (tests make the analysis repeatable with it).  [main]
  void SetStartFraction(float fraction);
  const Algorithm::CFFTAnalyzer& GetEngine(int channel) const { return m_engines[channel]; }  // [any]
  const CSettings& GetSettings() const { return m_settings; }                                 // [any]

  // Block size for a rate and a "Precision" (clamped to 1 ... 10): the power of
  // two nearest to rate / 44100 * 2^(p+4), a tie going down.
  static int ComputeBlockSize(double sampleRate, int precision);
  // Frames per block: transforms every sr / (1 + 0.095 Speed) samples, at least one per block.
  static int ComputeFrameCount(int blockSize, double sampleRate, float speed);
  // Number of curve samples for a block size: the bins up to the curves' highest frequency.
  static int ComputeCurveSampleCount(int blockSize, double sampleRate);

protected:
  void UpdateCurveOutputs() override;  // [audio]
  // Sizes every engine for the largest analysis at the new rate.  [main]
  void OnInit(bool& ok) override;
  void OnReset() override;  // [main] [audio]
  void ProcessAudio(const Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>& outputs,
                    int samples, const IParamsVariations* variations) override;  // [audio]

private:
  // Settings of every engine: no memory given back, floor -200 dB, one new
  // random start fraction; the curve outputs point at the engines.
  void SetUpEngines();
  void ReserveForSampleRate();

  CProcessInfo m_processInfo;
  std::vector<Algorithm::CFFTAnalyzer> m_engines;  // one per channel, never resized
  Containers::TPointersValueVector<Math::IFunction> m_curves;
  CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> m_curvesDirty;
  CSettings m_settings;
};

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
