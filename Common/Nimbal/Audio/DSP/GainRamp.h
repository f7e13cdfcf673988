#pragma once
// A gain that moves through a block as a straight line (or a parabola) in
// decibels without a power function per sample: the linear gain is multiplied
// by a factor after every sample, and that factor by a second one. A block's
// parameter variations give the three values, each turned from dB to linear
// once: entry 0 the gain, entry 1 the per-sample factor, entry 2 the factor's
// own factor. The reached gain and factor carry over into the next block.
//
// Plain data owned by one filter; everything runs on the audio thread [audio]
// without allocation.

namespace Nimbal {
namespace Audio {
namespace DSP {

class CGainRamp {
public:
  // Gain, per-sample factor and the factor's factor.
  static constexpr int kEntries = 3;

  float GetGain() const { return m_values[0]; }
  void SetGain(float gain) { m_values[0] = gain; }
  // Entry 0 ... kEntries - 1 as a linear value.
  float Get(int entry) const { return m_values[entry]; }
  void Set(int entry, float linear) { m_values[entry] = linear; }

  // Calls apply(i, gain) for samples 0 ... samples - 1 with the gain of that
  // sample, moving it by as many entries as the block's variations hold: one
  // (or none) keeps it, two apply the factor, three move the factor as well.
  // Every moved gain passes through hold(gain), which keeps it within range.
  template <class Hold, class Apply>
  void Run(int samples, int entries, Hold hold, Apply apply) {
    float gain = m_values[0];
    float factor = m_values[1];
    const float factorFactor = m_values[2];
    if (entries >= 3) {
      for (int i = 0; i < samples; ++i) {
        apply(i, gain);
        factor = factor * factorFactor;
        gain = hold(gain * factor);
      }
    } else if (entries == 2) {
      for (int i = 0; i < samples; ++i) {
        apply(i, gain);
        gain = hold(gain * factor);
      }
    } else {
      for (int i = 0; i < samples; ++i) apply(i, gain);
    }
    m_values[0] = gain;
    m_values[1] = factor;
  }

private:
  float m_values[kEntries] = {1.0f, 1.0f, 1.0f};
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
