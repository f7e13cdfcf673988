#pragma once
// The complex split-radix transform behind RealFFT (FFT.h), kept apart from the
// tables and the real-spectrum passes: n doubles (n/2 complex values, real part
// first) in place, with the bit-reversal table ip and the twiddle tables w of nw
// doubles that RealFFT builds. No allocation.  [any]

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

// The smallest b with 2^b >= n.
inline int FFTLog2(int n) {
  int b = 0;
  while ((1 << b) < n) ++b;
  return b;
}

void FFTComplexForward(int n, double* a, const int* ip, int nw, const double* w);
// The same transform read backwards in frequency (conjugated).
void FFTComplexBackward(int n, double* a, const int* ip, int nw, const double* w);

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
