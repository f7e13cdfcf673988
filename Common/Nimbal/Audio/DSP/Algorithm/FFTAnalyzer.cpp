/*
 * Turns a running signal into two spectrum curves in dB. Process gathers windowed samples into
 * staggered frames and hands a full one to Analyse, which transforms it and smooths the bin powers
 * into m_spectrum. UpdateCurves later reads that spectrum, applies floor, thresholds and peak
 * decay, and writes both curve tables. The two halves meet in m_spectrum, the m_curvesDirty flag
 * and the count of samples since the last update. Setup has to run first, since it sizes frames,
 * window and curves to match one another.
 */
#include "Nimbal/Audio/DSP/Algorithm/FFTAnalyzer.h"

#include <cmath>
#include <initializer_list>

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"
#include "Nimbal/Audio/DSP/Algorithm/PeakEnvelopeFollower.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

namespace {

// The largest power a spectrum bin holds.
const double kMaxPower = 3.402823466e38;
// Curve sample counts beyond this would only come from absurd rates or maximum
// frequencies; they are held here instead of exhausting memory.
const double kMaxCurveSamples = 16777216.0;

// The largest power of two not above n, at least 2.
int PowerOfTwoBelow(int n) {
  // Comparing with n / 2 keeps p from passing n or overflowing: 1000 gives 512, 1024 stays 1024,
  // and 3, 0 or a negative n gives 2.
  int p = 2;
  while (p <= n / 2) p *= 2;
  return p;
}

// Weight of the old value per transform for a time of `samples` samples with
// a transform every N / n' samples: 20 dB per time on powers.
float SmoothingCoefficient(int size, float denominator) {
  // Callers pass half the time multiplied by the frame count. With size 1024, 4 frames and a time
  // of 8192 samples the denominator is 16384 and the exponent K / 16.
  return static_cast<float>(std::exp(static_cast<double>(size) * TPeakEnvelopeFollower<float>::GetK() /
                                     static_cast<double>(denominator)));
}

}  // namespace

TFFTAnalyzer<float, float, Math::CSplineLookupTable>::TFFTAnalyzer()
    : m_absoluteThreshold(Math::FunctionsLibrary::FromdB(-120.0f)) {}

// The copy takes over frame contents and positions, so it carries on in the middle of a frame
// where the source stood. A new member has to be listed here too, or copies start with its
// default.
TFFTAnalyzer<float, float, Math::CSplineLookupTable>::TFFTAnalyzer(const TFFTAnalyzer& other)
    : m_releaseOnShrink(other.m_releaseOnShrink),
      m_startFraction(other.m_startFraction),
      m_spectrum(other.m_spectrum),
      m_instantCurve(other.m_instantCurve),
      m_maxCurve(other.m_maxCurve),
      m_attackCoefficient(other.m_attackCoefficient),
      m_releaseCoefficient(other.m_releaseCoefficient),
      m_releaseSamples(other.m_releaseSamples),
      m_size(other.m_size),
      m_floor(other.m_floor),
      m_absoluteThreshold(other.m_absoluteThreshold),
      m_relativeThreshold(other.m_relativeThreshold),
      m_peakDecay(other.m_peakDecay),
      m_absoluteThresholdOn(other.m_absoluteThresholdOn),
      m_relativeThresholdOn(other.m_relativeThresholdOn),
      m_curvesDirty(other.m_curvesDirty),
      m_curvesReshaped(other.m_curvesReshaped),
      m_valuesChanged(other.m_valuesChanged),
      m_samplesSinceUpdate(other.m_samplesSinceUpdate),
      m_frames(other.m_frames),
      m_fft(other.m_fft),
      m_window(other.m_window),
      m_windowNorm(other.m_windowNorm) {}

TFFTAnalyzer<float, float, Math::CSplineLookupTable>::~TFFTAnalyzer() {}

// Grows the arrays to their reserve and sets them back to their present counts, so sizes stay as
// they were while the larger storage remains for Setup.
void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::Reserve(int maxSize, int maxFrames, int maxCurveSamples) {
  if (maxSize > 1) {
    maxSize = PowerOfTwoBelow(maxSize);
    m_fft.Reserve(maxSize);
    const int windowCount = m_window.GetCount();
    if (maxSize > windowCount) {
      m_window.Resize(maxSize);
      m_window.Resize(windowCount);
    }
  }
  const int frameCount = m_frames.GetCount();
  if (maxFrames > frameCount) {
    m_frames.Resize(maxFrames);
  }
  // Every frame up to the reserve, those in use and those kept beyond them.
  const int reservedFrames = maxFrames > frameCount ? maxFrames : frameCount;
  // The frame vector is still at its enlarged count here, because the loop indexes frames beyond
  // those in use; it may be shrunk only afterwards.
  for (int k = 0; k < reservedFrames && maxSize > 1; ++k) {
    auto& buffer = m_frames[k].buffer;
    const int count = buffer.GetCount();
    if (maxSize > buffer.GetCapacity()) {
      buffer.Resize(maxSize);
      buffer.Resize(count);
    }
  }
  if (maxFrames > frameCount) m_frames.Resize(frameCount);
  const int curveCount = m_spectrum.GetCount();
  if (maxCurveSamples > curveCount) {
    m_spectrum.Resize(maxCurveSamples);
    m_spectrum.Resize(curveCount);
    for (Curve* curve : {&m_instantCurve, &m_maxCurve}) {
      Math::CSplineLookupTable& table = curve->GetTable();
      const int count = table.GetCount();
      table.SetCount(maxCurveSamples);
      table.SetCount(count);
    }
  }
}

// Compares the request with the present state and rebuilds what differs, so a call with unchanged
// arguments keeps the running analysis. The restart for a new size comes last, because it needs
// the resized frames, spectrum and curves.
void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::Setup(double sampleRate, int size, float attackSamples,
                                                                 float releaseSamples, int frameCount,
                                                                 float maxFrequency) {
  const int frames = frameCount > 0 ? frameCount : 1;
  size = PowerOfTwoBelow(size);
  bool sizeChanged = false;
  if (frames != m_frames.GetCount() || size != m_size) {
    m_curvesDirty = true;
    sizeChanged = size != m_size;
    m_size = size;
    m_frames.Resize(frames, m_releaseOnShrink);
    for (int k = 0; k < frames; ++k) {
      m_frames[k].buffer.Resize(size, m_releaseOnShrink);
    }
    StaggerFrames(0);
  }
  if (size != m_fft.GetCount()) m_fft.SetCount(size);
  if (size != m_window.GetCount()) {
    m_window.Resize(size, m_releaseOnShrink);
    // Size is at least 2, so the divisor is never 0. The window is symmetric with both ends at 0:
    // size 4 gives 0, 0.75, 0.75, 0.
    for (int i = 0; i < size; ++i) m_window[i] = 0.5 - 0.5 * std::cos(i * kTwoPi / (size - 1));
    m_windowNorm = size;
  }
  if (sampleRate > 0.0) {
    // One curve sample per bin from 0 up to the rounded bin of maxFrequency: size 1024 and 20000
    // Hz at a rate of 48000 give 427.17, hence 427 + 1 = 428 samples. The negated test below also
    // turns a NaN into 0.
    double samples = size * static_cast<double>(maxFrequency) / sampleRate + 0.5;
    if (!(samples >= 0.0)) samples = 0.0;
    if (samples > kMaxCurveSamples) samples = kMaxCurveSamples;
    const int curveSamples = static_cast<int>(samples) + 1;
    if (curveSamples != m_spectrum.GetCount()) {
      m_curvesDirty = true;
      for (Curve* curve : {&m_instantCurve, &m_maxCurve}) {
        Math::CSplineLookupTable& table = curve->GetTable();
        table.SetCount(curveSamples);
        table.SetMin(0.0f);
        table.SetMax(static_cast<float>(curveSamples) * static_cast<float>(sampleRate / (size - 1)));
      }
      FillCurvesWithFloor();
      m_spectrum.Resize(curveSamples, m_releaseOnShrink);
      for (int j = 0; j < curveSamples; ++j) m_spectrum[j] = 0.0f;
    }
  }
  m_releaseSamples = releaseSamples;
  // A time of 0 or less gives a coefficient of 0, with which a bin takes its new power at once.
  m_releaseCoefficient =
      releaseSamples > 0.0f ? SmoothingCoefficient(size, 0.5f * releaseSamples * static_cast<float>(frames)) : 0.0f;
  m_attackCoefficient =
      attackSamples > 0.0f ? SmoothingCoefficient(size, static_cast<float>(frames) * 0.5f * attackSamples) : 0.0f;
  // The old powers belong to bins of another width, so the spectrum starts from 0. Copying the
  // instant curve over the max curve drops the held peaks, and the reshaped flag makes the next
  // UpdateCurves report a change.
  if (sizeChanged) {
    for (int j = 0; j < m_spectrum.GetCount(); ++j) m_spectrum[j] = 0.0f;
    StaggerFrames(static_cast<int>(static_cast<float>(m_size) * m_startFraction));
    m_samplesSinceUpdate = 0;
    const Math::CSplineLookupTable& instant = m_instantCurve.GetTable();
    Math::CSplineLookupTable& max = m_maxCurve.GetTable();
    for (int j = 0; j < instant.GetCount(); ++j) max.SetValue(j, instant.GetValues()[j]);
    m_curvesDirty = true;
    m_curvesReshaped = true;
  }
}

// The curves keep their values until the next UpdateCurves, which then lowers held peaks only by
// the samples passed since the reset.
void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::Reset() {
  for (int j = 0; j < m_spectrum.GetCount(); ++j) m_spectrum[j] = 0.0f;
  StaggerFrames(static_cast<int>(static_cast<float>(m_size) * m_startFraction));
  m_samplesSinceUpdate = 0;
  m_curvesDirty = true;
}

void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::StaggerFrames(int offset) {
  const int frames = m_frames.GetCount();
  // Size 1024, 4 frames and offset 0 give 0, -256, -512 and -768, so a frame completes every 256
  // samples. The division truncates towards 0: 3 frames give 0, -341 and -682.
  for (int k = 0; k < frames; ++k) m_frames[k].position = -(k * m_size) / frames - offset;
}

void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::FillCurvesWithFloor() {
  m_curvesReshaped = true;
  for (Curve* curve : {&m_instantCurve, &m_maxCurve}) {
    Math::CSplineLookupTable& table = curve->GetTable();
    for (int j = 0; j < table.GetCount(); ++j) table.SetValue(j, m_floor);
  }
}

// The transform overwrites the frame, which Process then refills from index 0. Curve samples above
// bin size / 2 have no bin and stay at power 0.
void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::Analyse(double* buffer) {
  m_curvesDirty = true;
  m_fft.Forward(buffer);
  const int half = m_size / 2;
  int bins = half + 1;
  if (bins > m_spectrum.GetCount()) bins = m_spectrum.GetCount();
  const double norm = m_windowNorm * m_windowNorm;
  float* spectrum = m_spectrum.GetBuffer();
  for (int j = 0; j < bins; ++j) {
    float x;
    if (j == 0) {
      x = static_cast<float>(buffer[0] * buffer[0]);
    } else if (j < half) {
      x = static_cast<float>(buffer[2 * j] * buffer[2 * j] + buffer[2 * j + 1] * buffer[2 * j + 1]);
    } else {
      x = static_cast<float>(buffer[1] * buffer[1]);
    }
    // A full-scale sine centred on a bin reaches about size / 4 through the Hann window, so its
    // power size^2 / 16 becomes 0.25 here, or -6 dB.
    double power = static_cast<double>(x) * 4.0 / norm;
    // A power beyond the float range (a huge but finite input) is held at the
    // largest float and a NaN (a non-finite input) counts as 0, so that every
    // bin falls back once the input is normal again.
    if (!(power <= kMaxPower)) power = power > kMaxPower ? kMaxPower : 0.0;
    const double old = spectrum[j];
    const double c = old > power ? m_releaseCoefficient : m_attackCoefficient;
    spectrum[j] = TPeakEnvelopeFollower<float>::FlushTiny(static_cast<float>((old - power) * c + power));
  }
}

bool TFFTAnalyzer<float, float, Math::CSplineLookupTable>::UpdateCurves() {
  if (!m_curvesDirty) return false;
  m_curvesDirty = false;
  // FromdB and TodB work on amplitudes, so a level is doubled to get a power and a power's dB are
  // halved to get a level: floor -120 gives FromdB(-240), a power of 1e-12.
  const float twiceFloor = 2.0f * m_floor;
  const float floorPower = Math::FunctionsLibrary::FromdB(twiceFloor);
  float threshold = floorPower;
  if (m_absoluteThresholdOn && m_absoluteThreshold > threshold) threshold = m_absoluteThreshold;
  const int count = m_spectrum.GetCount();
  const float* spectrum = m_spectrum.GetBuffer();
  if (m_relativeThresholdOn) {
    float reference = floorPower > 0.0f ? floorPower : 0.0f;
    for (int j = 0; j < count; ++j) {
      if (spectrum[j] > reference) reference = spectrum[j];
    }
    // Interpolates in dB between the floor (fraction 0) and the strongest bin (fraction 1): floor
    // -120, strongest bin -20 and fraction 0.5 give a threshold of -70 dB.
    const float relative = Math::FunctionsLibrary::FromdB(
        twiceFloor + (Math::FunctionsLibrary::TodB(reference) - twiceFloor) * m_relativeThreshold);
    if (relative > threshold) threshold = relative;
  }
  // Scaling by the samples passed makes peaks fall at the same speed however often the curves are
  // updated: 1000 samples at 0.001 dB lower them by 1 dB.
  const float decay = static_cast<float>(m_samplesSinceUpdate) * m_peakDecay;
  Math::CSplineLookupTable& instant = m_instantCurve.GetTable();
  Math::CSplineLookupTable& max = m_maxCurve.GetTable();
  const float* maxValues = max.GetValues();
  const float* instantValues = instant.GetValues();
  m_valuesChanged = m_curvesReshaped;
  m_curvesReshaped = false;
  for (int j = 0; j < count; ++j) {
    const float power = spectrum[j];
    const float level = power >= threshold ? 0.5f * Math::FunctionsLibrary::TodB(power) : m_floor;
    const float lowered = maxValues[j] - decay;
    const float peak = lowered > level ? lowered : level;
    m_valuesChanged = m_valuesChanged || peak != maxValues[j] || level != instantValues[j];
    max.SetValue(j, peak);
    instant.SetValue(j, level);
  }
  m_samplesSinceUpdate = 0;
  return true;
}

// Turning the threshold on marks the curves even when the value equals the stored one, since
// UpdateCurves ignored it until then.
void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::SetAbsoluteThreshold(float power) {
  if (power != m_absoluteThreshold) {
    m_absoluteThreshold = power;
    m_curvesDirty = true;
  }
  if (!m_absoluteThresholdOn) {
    m_absoluteThresholdOn = true;
    m_curvesDirty = true;
  }
}

void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::SetRelativeThreshold(float fraction) {
  if (fraction != m_relativeThreshold) {
    m_relativeThreshold = fraction;
    m_curvesDirty = true;
  }
  if (!m_relativeThresholdOn) {
    m_relativeThresholdOn = true;
    m_curvesDirty = true;
  }
}

void TFFTAnalyzer<float, float, Math::CSplineLookupTable>::SetFloor(float floor) {
  if (floor != m_floor) {
    m_floor = floor;
    m_curvesDirty = true;
  }
}

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
