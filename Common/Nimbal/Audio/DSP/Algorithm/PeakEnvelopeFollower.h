#pragma once
// Peak level of a fixed number of channels, one frame (one sample per channel)
// per call, with attack, hold and release:
//
//   x = |in| ──> above the envelope: hold restarts, env = (env - x) * attack + x
//               otherwise, holding:  env kept, hold counter + 1
//               otherwise:           env = (env - x) * release + x
//               x > 1 latches the channel's clip flag
//
// A coefficient is the weight of the old envelope per sample: 0 follows at once.
// Tiny envelopes are flushed to +0 so that a long release never runs into
// denormal numbers. The memory variant also keeps each channel's highest
// envelope. Followers chain by feeding one's envelopes as the next one's frame.
//
// Set-up and processing allocate nothing and are meant for the audio thread;
// construction and copies allocate once.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

template <class T>
class TPeakEnvelopeFollower;

template <>
class TPeakEnvelopeFollower<float> {
public:
  // All channels at 0, coefficients 0 (instant), no hold. No arrays without channels.
  explicit TPeakEnvelopeFollower(int channels);
  TPeakEnvelopeFollower(const TPeakEnvelopeFollower& other);
  TPeakEnvelopeFollower& operator=(const TPeakEnvelopeFollower&) = delete;
  virtual ~TPeakEnvelopeFollower();

  // -ln 10: with coefficient exp(K / L) the distance to the input shrinks tenfold
  // every L samples.
  static double GetK() {
    static const double s_k = -std::log(10.0);
    return s_k;
  }

  // Rise time in samples: 10^(-1/samples); 0 (or less) for an instant attack.  [audio]
  void SetAttack(float samples) { m_attackCoefficient = Coefficient(samples); }
  // Release length in samples (kept, truncated, for tail sizes) and its
  // coefficient 10^(-1/samples); 0 (or less) releases at once.  [audio]
  void SetRelease(float samples) {
    m_releaseSamples = samples > 0.0f ? TruncateToInt(samples) : 0;
    m_releaseCoefficient = Coefficient(samples);
  }
  // Release as a speed in decades per sample: the envelope of silence falls by
  // 10^t per sample and reaches a tenth after 1/t samples. 0 (or less) stops
  // the release: the envelope stays once the hold has run out.  [audio]
  void SetReleaseSpeed(float decadesPerSample) {
    if (decadesPerSample > 0.0f) {
      m_releaseSamples = TruncateToInt(1.0f / decadesPerSample);
      m_releaseCoefficient = static_cast<float>(std::exp(static_cast<double>(decadesPerSample) * GetK()));
    } else {
      m_releaseSamples = 0;
      m_releaseCoefficient = 1.0f;
    }
  }
  // Samples the envelope stays after its last rise.  [audio]
  void SetHold(int samples) { m_holdSamples = samples; }

  // One sample per channel.  [audio]
  void Process(const float* frame) {
    for (int c = 0; c < m_channelCount; ++c) {
      const float x = std::fabs(frame[c]);
      float envelope = m_envelopes[c];
      if (x > envelope) {
        m_holdCounters[c] = 0;
        envelope = (envelope - x) * m_attackCoefficient + x;
      } else if (m_holdCounters[c] < m_holdSamples) {
        ++m_holdCounters[c];
      } else {
        envelope = (envelope - x) * m_releaseCoefficient + x;
      }
      if (x > 1.0f) m_clipFlags[c] = 1;
      m_envelopes[c] = FlushTiny(envelope);
    }
  }

  // One channel over a block: frame i of that channel is in[i]; envelopes[i]
  // (when not null) receives the envelope after frame i. The same arithmetic
  // as Process, with the channel's state held in locals for the block.  [audio]
  void ProcessChannel(int channel, const float* in, int count, float* envelopes) {
    float envelope = m_envelopes[channel];
    int hold = m_holdCounters[channel];
    bool clipped = false;
    const float attack = m_attackCoefficient;
    const float release = m_releaseCoefficient;
    const int holdSamples = m_holdSamples;
    for (int i = 0; i < count; ++i) {
      const float x = std::fabs(in[i]);
      if (x > envelope) {
        hold = 0;
        envelope = (envelope - x) * attack + x;
      } else if (hold < holdSamples) {
        ++hold;
      } else {
        envelope = (envelope - x) * release + x;
      }
      clipped = clipped || x > 1.0f;
      envelope = FlushTiny(envelope);
      if (envelopes != nullptr) envelopes[i] = envelope;
    }
    m_envelopes[channel] = envelope;
    m_holdCounters[channel] = hold;
    if (clipped) m_clipFlags[channel] = 1;
  }

  // Envelopes and hold counters to 0; clip flags (and maxima) stay.  [audio]
  void Reset() {
    for (int c = 0; c < m_channelCount; ++c) {
      m_envelopes[c] = 0.0f;
      m_holdCounters[c] = 0;
    }
  }
  // Clears every clip flag.  [audio]
  void ResetClip() {
    for (int c = 0; c < m_channelCount; ++c) m_clipFlags[c] = 0;
  }

  int GetChannelCount() const { return m_channelCount; }           // [any]
  const float* GetEnvelopes() const { return m_envelopes.get(); }  // [any]
  float GetEnvelope(int channel) const { return m_envelopes[channel]; }  // [any]
  bool IsClipped(int channel) const { return m_clipFlags[channel] != 0; }  // [any]
  int GetHoldSamples() const { return m_holdSamples; }               // [any]
  int GetReleaseSamples() const { return m_releaseSamples; }         // [any]
  float GetAttackCoefficient() const { return m_attackCoefficient; }    // [any]
  float GetReleaseCoefficient() const { return m_releaseCoefficient; }  // [any]

  // Zero, negative zero and denormals (all exponent bits clear) become +0.
  static float FlushTiny(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) == 0 ? 0.0f : value;
  }

protected:
  int m_channelCount;

private:
  static float Coefficient(float samples) {
    return samples > 0.0f ? static_cast<float>(std::exp(GetK() / static_cast<double>(samples))) : 0.0f;
  }
  static int TruncateToInt(float value) { return value < 2147483520.0f ? static_cast<int>(value) : 2147483647; }

  float m_releaseCoefficient = 0.0f;
  float m_attackCoefficient = 0.0f;
  int m_holdSamples = 0;
  int m_releaseSamples = 0;
  std::unique_ptr<int[]> m_holdCounters;
  std::unique_ptr<float[]> m_envelopes;
  std::unique_ptr<unsigned char[]> m_clipFlags;
};

template <class T>
class TMemPeakEnvelopeFollower;

template <>
class TMemPeakEnvelopeFollower<float> : public TPeakEnvelopeFollower<float> {
public:
  explicit TMemPeakEnvelopeFollower(int channels);
  TMemPeakEnvelopeFollower(const TMemPeakEnvelopeFollower& other);
  TMemPeakEnvelopeFollower& operator=(const TMemPeakEnvelopeFollower&) = delete;
  ~TMemPeakEnvelopeFollower() override;

  // As the plain follower, then each channel's maximum follows its envelope up.  [audio]
  void Process(const float* frame) {
    TPeakEnvelopeFollower<float>::Process(frame);
    const float* envelopes = GetEnvelopes();
    for (int c = 0; c < m_channelCount; ++c) {
      if (envelopes[c] > m_maxima[c]) m_maxima[c] = envelopes[c];
    }
  }

  // As the plain follower's ProcessChannel; the maximum follows the envelope
  // up. envelopes must hold count entries.  [audio]
  void ProcessChannel(int channel, const float* in, int count, float* envelopes) {
    TPeakEnvelopeFollower<float>::ProcessChannel(channel, in, count, envelopes);
    float maximum = m_maxima[channel];
    for (int i = 0; i < count; ++i) {
      if (envelopes[i] > maximum) maximum = envelopes[i];
    }
    m_maxima[channel] = maximum;
  }

  // All maxima to 0.  [audio]
  void ResetMax() {
    for (int c = 0; c < m_channelCount; ++c) m_maxima[c] = 0.0f;
  }

  const float* GetMaxima() const { return m_maxima.get(); }     // [any]
  float GetMax(int channel) const { return m_maxima[channel]; }  // [any]

private:
  std::unique_ptr<float[]> m_maxima;
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
