/*
 * Turns an order and a cut-off into a chain of complex one-pole stages, then runs samples through
 * it or evaluates its transfer function. The constructor fixes the coefficients; Process changes
 * the stage histories, while Filter works on a cleared copy. SplitReference combines such filters
 * into the crossover's parts.
 */
#include "support/ButterworthReference.h"

#include <cmath>

namespace NimbalTest {

CButterworthReference::CButterworthReference(int order, double omega, Kind kind) : m_kind(kind) {
  const double pi = std::acos(-1.0);
  const double w = std::tan(omega / 2.0);
  for (int k = 0; k < order; ++k) {
    // For order 2 the angles are 3π/4 and 5π/4: both poles lie in the left half-plane, which the
    // mapping turns into the inside of the unit circle.
    const std::complex<double> p = std::polar(1.0, pi * (2.0 * k + order + 1.0) / (2.0 * order));
    CStage stage;
    stage.pole = (1.0 + p * w) / (1.0 - p * w);
    // This gain makes the whole low-pass pass a constant signal at exactly 1.
    stage.gain = w / (1.0 - p * w);
    m_stages.push_back(stage);
  }
}

double CButterworthReference::Process(double x) {
  std::complex<double> v = x;
  for (CStage& s : m_stages) {
    std::complex<double> y;
    if (m_kind == kLowPass) {
      y = s.gain * (v + s.x1) + s.pole * s.y1;
    } else {
      y = -std::conj(s.pole) * v + s.x1 + s.pole * s.y1;
    }
    // The histories take this stage's input and output before v moves on to the next stage.
    s.x1 = v;
    s.y1 = y;
    v = y;
  }
  return v.real();
}

void CButterworthReference::Reset() {
  for (CStage& s : m_stages) s.x1 = s.y1 = 0.0;
}

std::complex<double> CButterworthReference::Response(double omega) const {
  const std::complex<double> zInv = std::polar(1.0, -omega);
  std::complex<double> h = 1.0;
  for (const CStage& s : m_stages) {
    if (m_kind == kLowPass) {
      h *= s.gain * (1.0 + zInv) / (1.0 - s.pole * zInv);
    } else {
      h *= (zInv - std::conj(s.pole)) / (1.0 - s.pole * zInv);
    }
  }
  return h;
}

std::vector<double> CButterworthReference::Filter(const std::vector<double>& input) const {
  CButterworthReference copy(*this);
  copy.Reset();
  std::vector<double> out;
  out.reserve(input.size());
  for (double x : input) out.push_back(copy.Process(x));
  return out;
}

CCrossoverReference SplitReference(int order, double omega, const std::vector<double>& input) {
  const CButterworthReference lowPass(order, omega, CButterworthReference::kLowPass);
  const CButterworthReference allPass(order, omega, CButterworthReference::kAllPass);
  CCrossoverReference result;
  result.low = lowPass.Filter(lowPass.Filter(input));
  result.all = allPass.Filter(input);
  result.high.resize(input.size());
  // Taking the difference makes low + high equal the all-pass output, up to rounding.
  for (size_t i = 0; i < input.size(); ++i) result.high[i] = result.all[i] - result.low[i];
  return result;
}

}  // namespace NimbalTest
