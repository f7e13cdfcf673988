#pragma once
// Reference transforms for the DSP suites, computed straight from their sums in
// long double (O(n^2)): slow, simple and accurate to well below double rounding.

#include <complex>
#include <vector>

namespace NimbalTest {

// The real DFT of x in the packed layout of the real FFT: [0] R(0), [1] R(n/2),
// [2k] R(k) = sum x[j] cos(2 pi j k / n), [2k+1] I(k) = sum x[j] sin(2 pi j k / n),
// 0 < k < n/2. n = x.size(), even and at least 2.
std::vector<double> NaiveRealDFTPacked(const std::vector<double>& x);

// Power of bin k of a real block (R(k)^2 + I(k)^2), k = 0 ... n/2.
std::vector<double> NaivePowerSpectrum(const std::vector<double>& x);

// The transform of x at any angular frequency omega (radians per sample),
// sum x[j] e^(-i omega j): the frequency response of an impulse response.
std::complex<double> NaiveTransformAt(const std::vector<float>& x, double omega);

}  // namespace NimbalTest
