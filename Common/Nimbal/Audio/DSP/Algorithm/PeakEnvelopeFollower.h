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
#include <limits>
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
      CChannelState state = LoadChannel(c);
      state.Step(frame[c]);
      StoreChannel(c, state);
    }
  }

  // One channel's state and coefficients as plain values, for block loops
  // that keep them in locals (and may run several followers side by side).
  struct CChannelState {
    float envelope;
    int hold;
    bool clipped;
    float attack;
    float release;
    int holdSamples;

    // One frame of the channel, as Process does it; the new envelope.
    float Step(float in) {
      const float x = std::fabs(in);
      if (x > envelope) {
        hold = 0;
        envelope = (envelope - x) * attack + x;
      } else if (hold < holdSamples) {
        ++hold;
      } else {
        envelope = (envelope - x) * release + x;
      }
      clipped |= x > 1.0f;
      envelope = FlushTiny(envelope);
      return envelope;
    }
  };
  CChannelState LoadChannel(int channel) const {  // [audio]
    return {m_envelopes[channel], m_holdCounters[channel], false, m_attackCoefficient, m_releaseCoefficient,
            m_holdSamples};
  }
  // Keeps the envelope and hold counter; latches the clip flag.  [audio]
  void StoreChannel(int channel, const CChannelState& state) {
    m_envelopes[channel] = state.envelope;
    m_holdCounters[channel] = state.hold;
    if (state.clipped) m_clipFlags[channel] = 1;
  }

  // One channel over a block: frame i of that channel is in[i]; envelopes[i]
  // (when not null) receives the envelope after frame i.  [audio]
  void ProcessChannel(int channel, const float* in, int count, float* envelopes) {
    CChannelState state = LoadChannel(channel);
    for (int i = 0; i < count; ++i) {
      const float envelope = state.Step(in[i]);
      if (envelopes != nullptr) envelopes[i] = envelope;
    }
    StoreChannel(channel, state);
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

  // Zero, negative zero and denormals (all exponent bits clear, that is below
  // the smallest normal float in magnitude) become +0. A comparison behind a
  // predicted branch keeps the test off the envelope's recurrence.
  static float FlushTiny(float value) {
    if (__builtin_expect(std::fabs(value) < std::numeric_limits<float>::min(), 0)) {
      value = 0.0f;
#if defined(__GNUC__) && defined(__SSE__)
      // Without it the compiler turns the branch into a mask, on the recurrence.
      __asm__ volatile("" : "+x"(value));
#endif
    }
    return value;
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

  // The maximum of a channel, kept by block loops that follow it themselves.  [audio]
  void SetMax(int channel, float maximum) { m_maxima[channel] = maximum; }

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
