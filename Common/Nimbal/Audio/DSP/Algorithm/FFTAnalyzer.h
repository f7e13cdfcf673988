#pragma once
// One channel of audio turned into two spectrum curves over frequency, in dB:
//
//   x ──> n' overlapping frames of N samples, Hann-windowed ──> real FFT per completed frame
//     ──> power per bin (4 / N^2 puts a full-scale sine at about -6 dB)
//     ──> smoothed per bin: attack when rising, release when falling (per transform)
//     ──> UpdateCurves: instant curve = 10 log10(power), or the floor below the
//         absolute / relative threshold; max curve = the higher of the instant
//         curve and the old max curve lowered by the peak decay
//
// Frames start N / n' samples apart (plus a start offset after a reset), so a
// transform runs every N / n' samples once all have started.
//
// Threads: Setup, Reserve and copies run on the main thread, or on the audio
// thread within the reserved sizes (then they never allocate); Process, Reset
// and UpdateCurves on the audio thread, never allocating.

#include "Nimbal/Audio/DSP/Algorithm/FFT.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/LUTFunction.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

template <class Sample, class Value, class Table>
class TFFTAnalyzer;

template <>
class TFFTAnalyzer<float, float, Math::CSplineLookupTable> {
public:
  using Curve = Math::TLUTFunction<Math::CSplineLookupTable>;

  // One analysis frame: N windowed samples and the index of the next one; a
  // negative position counts the samples still to wait before the frame starts.
  class CFFTLocalData {
  public:
    CFFTLocalData() {}
    CFFTLocalData(const CFFTLocalData& other) : buffer(other.buffer), position(other.position) {}
    CFFTLocalData& operator=(const CFFTLocalData& other) {
      buffer = other.buffer;
      position = other.position;
      return *this;
    }

    Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier> buffer;
    int position = 0;
  };

  TFFTAnalyzer();
  TFFTAnalyzer(const TFFTAnalyzer& other);
  TFFTAnalyzer& operator=(const TFFTAnalyzer&) = delete;
  ~TFFTAnalyzer();

  // Sizes for up to `maxSize` samples per frame (a power of two), `maxFrames`
  // frames and `maxCurveSamples` curve samples, so that Setup within them never
  // allocates.  [main]
  void Reserve(int maxSize, int maxFrames, int maxCurveSamples);

  // Block size N (a power of two; others are taken down to one, at least 2),
  // attack and release times in samples, frame count (0 counts as 1) and the
  // highest frequency of the curves. A new N restarts the analysis; a new frame
  // count restaggers the frames; a new number of curve samples puts the curves
  // at the floor. Allocates only beyond the reserved sizes.  [main] [audio]
  void Setup(double sampleRate, int size, float attackSamples, float releaseSamples, int frameCount,
             float maxFrequency);
  // Spectrum to 0, frames restaggered with the start offset.  [audio]
  void Reset();

  // One input sample.  [audio]
  void Process(float x) {
    if (m_samplesSinceUpdate < 2147483647) ++m_samplesSinceUpdate;
    const int frameCount = m_frames.GetCount();
    for (int k = 0; k < frameCount; ++k) {
      CFFTLocalData& frame = m_frames[k];
      int p = frame.position;
      if (p >= 0) frame.buffer[p] = static_cast<double>(x) * m_window[p];
      ++p;
      if (p >= m_size) {
        p = 0;
        Analyse(frame.buffer.GetBuffer());
      }
      frame.position = p;
    }
  }

  // Recomputes the curves when there is anything new; true then.  [audio]
  bool UpdateCurves();
  // Whether the last recomputation changed any value of the curves: a frame
  // of silence after the curves settled changes none, and then their readers
  // have nothing to fetch or redraw.  [audio]
  bool ValuesChanged() const { return m_valuesChanged; }

  // Store the value and turn their threshold on; a change marks the curves.  [audio]
  void SetAbsoluteThreshold(float power);
  void SetRelativeThreshold(float fraction);
  // Fall of the max curve in dB per sample.  [audio]
  void SetPeakDecay(float dBPerSample) { m_peakDecay = dBPerSample; }
  // Level shown below the thresholds, in dB; a change marks the curves.  [main]
  void SetFloor(float floor);
  // Whether the arrays give memory back when they shrink.  [main]
  void SetReleaseOnShrink(bool release) { m_releaseOnShrink = release; }
  // Fraction of a block (0 ... 1) by which the first frame starts late after a reset.  [main]
  void SetStartFraction(float fraction) { m_startFraction = fraction; }

  const Math::IFunction& GetInstantCurve() const { return m_instantCurve; }  // [any]
  const Math::IFunction& GetMaxCurve() const { return m_maxCurve; }          // [any]
  // For owners that publish the curves.
  Math::IFunction& GetInstantCurve() { return m_instantCurve; }  // [any]
  Math::IFunction& GetMaxCurve() { return m_maxCurve; }          // [any]
  const Curve& GetInstantCurveTable() const { return m_instantCurve; }       // [any]
  const Curve& GetMaxCurveTable() const { return m_maxCurve; }               // [any]
  int GetSize() const { return m_size; }                                      // [any]
  int GetFrameCount() const { return m_frames.GetCount(); }                   // [any]
  int GetFramePosition(int frame) const { return m_frames[frame].position; }  // [any]
  int GetCurveSampleCount() const { return m_spectrum.GetCount(); }           // [any]
  float GetSpectrum(int bin) const { return m_spectrum[bin]; }                // [any]
  float GetReleaseSamples() const { return m_releaseSamples; }                // [any]
  float GetAttackCoefficient() const { return m_attackCoefficient; }          // [any]
  float GetReleaseCoefficient() const { return m_releaseCoefficient; }        // [any]
  float GetFloor() const { return m_floor; }                                  // [any]
  float GetPeakDecay() const { return m_peakDecay; }                          // [any]
  float GetAbsoluteThreshold() const { return m_absoluteThreshold; }          // [any]
  float GetRelativeThreshold() const { return m_relativeThreshold; }          // [any]
  float GetStartFraction() const { return m_startFraction; }                  // [any]
  bool AreCurvesDirty() const { return m_curvesDirty; }                        // [any]

private:
  using FloatVector = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
  using DoubleVector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
  using FrameVector = Core::TDynamicVector<CFFTLocalData, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  // Transforms a completed frame and smooths the new powers into the spectrum.
  void Analyse(double* buffer);
  // Frame k starts k N / n' samples late, plus `offset`.
  void StaggerFrames(int offset);
  // Every sample of both curves at the floor.
  void FillCurvesWithFloor();

  bool m_releaseOnShrink = true;
  float m_startFraction = 0.0f;
  FloatVector m_spectrum;
  Curve m_instantCurve;
  Curve m_maxCurve;
  float m_attackCoefficient = 0.0f;
  float m_releaseCoefficient = 0.0f;
  float m_releaseSamples = 0.0f;
  int m_size = 0;
  float m_floor = -120.0f;
  float m_absoluteThreshold;
  float m_relativeThreshold = 0.0f;
  float m_peakDecay = 0.0f;
  bool m_absoluteThresholdOn = false;
  bool m_relativeThresholdOn = false;
  bool m_curvesDirty = true;
  // The curves were resized or their values set outside UpdateCurves since it
  // last ran: its next run counts as a change.
  bool m_curvesReshaped = true;
  bool m_valuesChanged = false;
  int m_samplesSinceUpdate = 0;
  FrameVector m_frames;
  TFFT<double> m_fft;
  DoubleVector m_window;
  double m_windowNorm = 0.0;
};

using CFFTAnalyzer = TFFTAnalyzer<float, float, Math::CSplineLookupTable>;

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
