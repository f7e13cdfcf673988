/*
 * Transforms real data of power-of-two length n in place, as a complex transform of n/2 values
 * plus a pass over mirrored bins. RealFFT builds its tables on demand: ip[0] and ip[1] record the
 * twiddle and cosine sizes nw and nc, and w holds the twiddles followed by the cosines. TFFT owns
 * both arrays; SetCount marks them stale, and the next transform rebuilds them, so the first one
 * after a new size costs more and writes to the object.
 */
#include "Nimbal/Audio/DSP/Algorithm/FFT.h"

#include <cmath>

#include "Nimbal/Audio/DSP/Algorithm/FFTKernels.h"

// The tables RealFFT builds and the passes between the complex transform of n/2
// values and the real spectrum; the complex transform itself, and the layout
// of its tables, are in FFTKernels.cpp.

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

namespace {

const double kQuarterPi = 0.7853981633974483;

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// ip[2 ...]: the bit reversals of the half-length indices of the largest
// complex size the tables serve (2 nw values): rev(x) over L bits for x < 2^L,
// L = floor(log2(2 nw) / 2). At most sqrt(2 nw) entries.
void MakeBitReversalTable(int nw, int* ip) {
  // For nw = 256 this is 9 / 2 = 4 bits, so 16 entries, with rev(1) = 8.
  const int bits = FFTLog2(2 * nw) / 2;
  const int count = 1 << bits;
  for (int x = 0; x < count; ++x) {
    int r = 0;
    for (int b = 0; b < bits; ++b) {
      if (x & (1 << b)) r |= 1 << (bits - 1 - b);
    }
    ip[2 + x] = r;
  }
}

void MakeTwiddles(int nw, int* ip, double* w) {
  ip[0] = nw;
  // The cosines lie behind the twiddles at w + nw, so a new nw makes them invalid; a size of 1 has
  // RealFFT rebuild them when n > 4.
  ip[1] = 1;
  if (nw <= 2) return;
  int nwh = nw >> 1;
  const double delta = kQuarterPi / nwh;
  const double wn4r = std::cos(delta * nwh);
  w[0] = 1;
  w[1] = wn4r;
  if (nwh == 4) {
    w[2] = std::cos(delta * 2);
    w[3] = std::sin(delta * 2);
  } else if (nwh > 4) {
    MakeBitReversalTable(nw, ip);
    w[2] = 0.5 / std::cos(delta * 2);
    w[3] = 0.5 / std::cos(delta * 6);
    for (int j = 4; j < nwh; j += 4) {
      w[j] = std::cos(delta * j);
      w[j + 1] = std::sin(delta * j);
      w[j + 2] = std::cos(3 * delta * j);
      w[j + 3] = -std::sin(3 * delta * j);
    }
  }
  int nw0 = 0;
  // Each following table is half as long with twice the angle step, so its entries come from every
  // second group of the one before. For nw = 16 the tables start at 0, 8 and 12.
  while (nwh > 2) {
    const int nw1 = nw0 + nwh;
    nwh >>= 1;
    w[nw1] = 1;
    w[nw1 + 1] = wn4r;
    if (nwh == 4) {
      const double wk1r = w[nw0 + 4];
      const double wk1i = w[nw0 + 5];
      w[nw1 + 2] = wk1r;
      w[nw1 + 3] = wk1i;
    } else if (nwh > 4) {
      const double wk1r = w[nw0 + 4];
      const double wk3r = w[nw0 + 6];
      w[nw1 + 2] = 0.5 / wk1r;
      w[nw1 + 3] = 0.5 / wk3r;
      for (int j = 4; j < nwh; j += 4) {
        const double wk1r = w[nw0 + 2 * j];
        const double wk1i = w[nw0 + 2 * j + 1];
        const double wk3r = w[nw0 + 2 * j + 2];
        const double wk3i = w[nw0 + 2 * j + 3];
        w[nw1 + j] = wk1r;
        w[nw1 + j + 1] = wk1i;
        w[nw1 + j + 2] = wk3r;
        w[nw1 + j + 3] = wk3i;
      }
    }
    nw0 = nw1;
  }
}

void MakeCosines(int nc, int* ip, double* c) {
  ip[1] = nc;
  if (nc <= 1) return;
  const int nch = nc >> 1;
  const double delta = kQuarterPi / nch;
  c[0] = std::cos(delta * nch);
  c[nch] = 0.5 * c[0];
  for (int j = 1; j < nch; ++j) {
    c[j] = 0.5 * std::cos(delta * j);
    // A sine is the cosine of the complement, so for 0 < k < nc, c[k] holds half of cos(pi * k /
    // (2 * nc)).
    c[nc - j] = 0.5 * std::sin(delta * j);
  }
}

// ---------------------------------------------------------------------------
// Between the complex transform of n/2 values and the real spectrum.

void RealForwardPost(int n, double* a, int nc, const double* c) {
  const int m = n >> 1;
  // A table made for a longer transform is read in steps: nc = 256 and n = 256 give ks = 4.
  const int ks = 2 * nc / m;
  int kk = 0;
  for (int j = 2; j < m; j += 2) {
    const int k = n - j;
    kk += ks;
    const double wkr = 0.5 - c[nc - kk];
    const double wki = c[kk];
    const double xr = a[j] - a[k];
    const double xi = a[j + 1] + a[k + 1];
    const double yr = wkr * xr - wki * xi;
    const double yi = wkr * xi + wki * xr;
    a[j] -= yr;
    a[j + 1] -= yi;
    a[k] += yr;
    a[k + 1] -= yi;
  }
}

void RealBackwardPost(int n, double* a, int nc, const double* c) {
  const int m = n >> 1;
  const int ks = 2 * nc / m;
  int kk = 0;
  for (int j = 2; j < m; j += 2) {
    const int k = n - j;
    kk += ks;
    const double wkr = 0.5 - c[nc - kk];
    const double wki = c[kk];
    const double xr = a[j] - a[k];
    const double xi = a[j + 1] + a[k + 1];
    // The conjugate factor undoes RealForwardPost: there the difference x is multiplied by 1 - 2w,
    // a number of length 1, and here by its conjugate.
    const double yr = wkr * xr + wki * xi;
    const double yi = wkr * xi - wki * xr;
    a[j] -= yr;
    a[j + 1] -= yi;
    a[k] += yr;
    a[k + 1] -= yi;
  }
}

}  // namespace

void RealFFT(int n, int direction, double* a, int* ip, double* w) {
  if (n < 2 || !IsPowerOfTwo(n)) return;
  int nw = ip[0];
  if (n > (nw << 2)) {
    nw = n >> 2;
    MakeTwiddles(nw, ip, w);
  }
  int nc = ip[1];
  if (n > (nc << 2)) {
    nc = n >> 2;
    MakeCosines(nc, ip, w + nw);
  }
  if (direction >= 0) {
    if (n > 4) {
      FFTComplexForward(n, a, ip, nw, w);
      RealForwardPost(n, a, nc, w + nw);
    } else if (n == 4) {
      FFTComplexForward(n, a, ip, nw, w);
    }
    // Bins 0 and n/2 are real, so they share the first pair: for n = 2, {1, 2} becomes {3, -1}.
    const double xi = a[0] - a[1];
    a[0] += a[1];
    a[1] = xi;
  } else {
    // Unpacks the shared pair before the transform: {3, -1} gives a[1] = 2, then a[0] = 1.
    a[1] = 0.5 * (a[0] - a[1]);
    a[0] -= a[1];
    if (n > 4) {
      RealBackwardPost(n, a, nc, w + nw);
      FFTComplexBackward(n, a, ip, nw, w);
    } else if (n == 4) {
      FFTComplexBackward(n, a, ip, nw, w);
    }
  }
}

// ---------------------------------------------------------------------------

TFFT<double>::TFFT() {}

TFFT<double>::TFFT(const TFFT& other) : m_size(other.m_size), m_w(other.m_w), m_ip(other.m_ip) {}

TFFT<double>& TFFT<double>::operator=(const TFFT& other) {
  if (this != &other) {
    m_w = other.m_w;
    m_ip = other.m_ip;
    m_size = other.m_size;
  }
  return *this;
}

TFFT<double>::~TFFT() {}

int TFFT<double>::IpCount(int count) {
  return count > 0 ? static_cast<int>(std::sqrt(static_cast<float>(count))) + 2 : 2;
}

void TFFT<double>::SetCount(int count) {
  if (count == m_size) return;
  if (count < 0) count = 0;
  m_size = count;
  m_ip.Resize(IpCount(count));
  m_w.Resize(count);
  // A recorded size of 0 makes RealFFT rebuild the tables. IpCount is at least 2, so this entry
  // exists even for a count of 0.
  m_ip[0] = 0;
}

// Grows each array and sets it back to its former length, leaving m_size alone. This reserves room
// only as long as Resize keeps its storage when shrinking.
void TFFT<double>::Reserve(int count) {
  if (count <= 0) return;
  const int ipCount = m_ip.GetCount();
  const int wCount = m_w.GetCount();
  if (IpCount(count) > ipCount) {
    m_ip.Resize(IpCount(count));
    m_ip.Resize(ipCount);
  }
  if (count > wCount) {
    m_w.Resize(count);
    m_w.Resize(wCount);
  }
}

void TFFT<double>::Forward(double* data) {
  if (m_size < 2) return;
  RealFFT(m_size, 1, data, m_ip.GetBuffer(), m_w.GetBuffer());
}

void TFFT<double>::Backward(double* data) {
  if (m_size < 2) return;
  RealFFT(m_size, -1, data, m_ip.GetBuffer(), m_w.GetBuffer());
}

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
