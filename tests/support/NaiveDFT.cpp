/*
 * Computes Fourier sums directly, as a reference for faster transforms. The two block transforms
 * build cosine and sine tables once and let Bin sum one frequency at a time, while
 * NaiveTransformAt takes an arbitrary frequency and so turns a phasor instead. Sums are kept in
 * long double and narrowed to double at the end.
 */
#include "support/NaiveDFT.h"

#include <cmath>

namespace NimbalTest {

namespace {

// cos and sin of 2 pi i / n for every i, so that each term is a table lookup.
void MakeTables(size_t n, std::vector<long double>& c, std::vector<long double>& s) {
  const long double twoPi = 6.283185307179586476925286766559L;
  c.resize(n);
  s.resize(n);
  for (size_t i = 0; i < n; ++i) {
    c[i] = std::cos(twoPi * static_cast<long double>(i) / static_cast<long double>(n));
    s[i] = std::sin(twoPi * static_cast<long double>(i) / static_cast<long double>(n));
  }
}

// Sums x against the tables with a positive sine, so im has the opposite sign to the e^(-i omega
// j) form used by NaiveTransformAt.
void Bin(const std::vector<double>& x, const std::vector<long double>& c, const std::vector<long double>& s, size_t k,
         long double& re, long double& im) {
  const size_t n = x.size();
  const double* samples = x.data();
  const long double* cosines = c.data();
  const long double* sines = s.data();
  long double sumRe = 0;
  long double sumIm = 0;
  size_t index = 0;
  for (size_t j = 0; j < n; ++j) {
    sumRe += samples[j] * cosines[index];
    sumIm += samples[j] * sines[index];
    index += k;
    // index is j * k modulo n. Because k is below n, one subtraction is enough: for n = 8 and k =
    // 3 it goes 0, 3, 6, 1, 4, 7, 2, 5.
    if (index >= n) index -= n;
  }
  re = sumRe;
  im = sumIm;
}

}  // namespace

std::vector<double> NaiveRealDFTPacked(const std::vector<double>& x) {
  const size_t n = x.size();
  std::vector<double> result(n, 0.0);
  if (n < 2) return result;
  std::vector<long double> c, s;
  MakeTables(n, c, s);
  long double re, im;
  Bin(x, c, s, 0, re, im);
  result[0] = static_cast<double>(re);
  // The sine sums of bins 0 and n/2 are zero for even n, so slot 1 is free to hold R(n/2). For n =
  // 8 the layout is R0, R4, R1, I1, R2, I2, R3, I3.
  Bin(x, c, s, n / 2, re, im);
  result[1] = static_cast<double>(re);
  for (size_t k = 1; k < n / 2; ++k) {
    Bin(x, c, s, k, re, im);
    result[2 * k] = static_cast<double>(re);
    result[2 * k + 1] = static_cast<double>(im);
  }
  return result;
}

std::vector<double> NaivePowerSpectrum(const std::vector<double>& x) {
  const size_t n = x.size();
  std::vector<double> result(n / 2 + 1, 0.0);
  // Blocks of fewer than two samples give zeros, here a single one.
  if (n < 2) return result;
  std::vector<long double> c, s;
  MakeTables(n, c, s);
  for (size_t k = 0; k <= n / 2; ++k) {
    long double re, im;
    Bin(x, c, s, k, re, im);
    result[k] = static_cast<double>(re * re + im * im);
  }
  return result;
}

std::complex<double> NaiveTransformAt(const std::vector<float>& x, double omega) {
  // A phasor turned sample by sample, set afresh every 1024 samples so that
  // its rounding never builds up.
  const std::complex<long double> step(std::cos(static_cast<long double>(omega)),
                                       -std::sin(static_cast<long double>(omega)));
  std::complex<long double> sum = 0;
  std::complex<long double> phasor = 1;
  for (size_t j = 0; j < x.size(); ++j) {
    if (j % 1024 == 0) {
      const long double angle = -static_cast<long double>(omega) * static_cast<long double>(j);
      // At j = 1024 this replaces the product of 1024 turns with a directly computed value.
      phasor = std::complex<long double>(std::cos(angle), std::sin(angle));
    }
    sum += static_cast<long double>(x[j]) * phasor;
    phasor *= step;
  }
  return std::complex<double>(static_cast<double>(sum.real()), static_cast<double>(sum.imag()));
}

}  // namespace NimbalTest
