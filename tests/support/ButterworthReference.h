#pragma once
// Reference Butterworth filters for checking crossover code, built from the
// analog prototype rather than from any biquad recipe: the n poles of the
// order-n Butterworth low-pass, p_k = exp(i·π·(2k + n + 1) / (2n)), are mapped
// by the bilinear transform prewarped to the cut-off ω (rad/sample),
// z_k = (1 + p_k·W) / (1 − p_k·W) with W = tan(ω / 2), and each pole becomes a
// complex one-pole stage:
//
//   low-pass  W / (1 − p_k·W) · (1 + z⁻¹) / (1 − z_k·z⁻¹)
//   all-pass  (z⁻¹ − conj(z_k)) / (1 − z_k·z⁻¹)
//
// Conjugate stages pair up, so the cascade's output is real (its imaginary part
// is rounding noise and is dropped). Everything runs in double precision.

#include <complex>
#include <vector>

namespace NimbalTest {

class CButterworthReference {
public:
  enum Kind { kLowPass, kAllPass };

  CButterworthReference(int order, double omega, Kind kind);

  // One sample through the cascade.
  double Process(double x);
  // Clears the state.
  void Reset();
  // The transfer function at z = exp(i·omega).
  std::complex<double> Response(double omega) const;

  // Runs a whole signal through a fresh copy of the filter.
  std::vector<double> Filter(const std::vector<double>& input) const;

private:
  struct CStage {
    std::complex<double> gain;  // low-pass only
    std::complex<double> pole;
    std::complex<double> x1;
    std::complex<double> y1;
  };

  Kind m_kind;
  std::vector<CStage> m_stages;
};

// What an ideal crossover of order n at ω makes of a signal: the low part is
// the low-pass applied twice, the high part the all-pass minus the low part.
struct CCrossoverReference {
  std::vector<double> low;
  std::vector<double> high;
  std::vector<double> all;
};
CCrossoverReference SplitReference(int order, double omega, const std::vector<double>& input);

}  // namespace NimbalTest
