/*
 * Transforms n doubles, read as n/2 complex values, in place and without scaling, forwards with
 * exp(+i) twiddles and backwards with their conjugates. FFTComplex picks the route by size: above
 * 32 doubles FirstStage splits the array, Quarters, Leaf or Recursive finish the pieces, and
 * BitReverse restores the order; smaller sizes take a single kernel or butterfly. The direction
 * matters only in FirstStage, Butterfly4 and the reordering, so the middle stages and the other
 * kernels serve both. The tables ip and w are read but never written here, and must have been
 * built for at least this size.
 */
#include "Nimbal/Audio/DSP/Algorithm/FFTKernels.h"

// The complex transform works on n doubles (n/2 complex values, real part first)
// by decimation in frequency. A split-radix step turns a block into four
// quarters: the first two are the halves of the even-indexed outputs, the last
// two the outputs 4k+1 and 4k+3 with their twiddles applied. The second quarter
// still lacks its twiddle, a shift by half a bin: it is an "odd" block, whose
// own split (second kind) folds that shift in. Blocks of the first kind split
// into (first, odd, first, first), odd blocks into (first, odd, first, odd).
// The outputs come out in bit-reversed order and are put back in place last.
//
// Twiddle tables: w[0 .. nw-1] holds tables of nw/2, nw/4, ... entries; the one
// of s entries starts at nw - 2s, and entry group k (k a multiple of 4) holds
// cos(a), sin(a), cos(3a), -sin(3a) for a = pi k / (4s). A block of m doubles
// uses the table of m/2 entries (second kind: m entries).

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

namespace {

// ---------------------------------------------------------------------------
// Bit reversals of the complex values. `conj` also negates every imaginary part.

inline void SwapComplex(double* a, int i, int j) {
  const double xr = a[2 * i];
  const double xi = a[2 * i + 1];
  a[2 * i] = a[2 * j];
  a[2 * i + 1] = a[2 * j + 1];
  a[2 * j] = xr;
  a[2 * j + 1] = xi;
}

// n doubles (n/2 complex values, n >= 64). An index is split into its low L
// bits, an optional middle bit and its high L bits; the table reverses each half.
void BitReverse(int n, const int* ip, double* a, bool conj) {
  // Reversing an index swaps its halves and reverses each: the bits of hi land at the bottom,
  // those of lo at the top, and a middle bit stays put. For n = 64 there are 32 values and 5 bits,
  // so half is 2, mid is 1, and index 8 (hi = 1) goes with index 2.
  const int count = n >> 1;
  const int bits = FFTLog2(count);
  const int half = bits / 2;
  const int mid = bits - 2 * half;  // 0 or 1
  // The table may have been built for a larger size and then reverses more bits than needed.
  // Shifting right drops the surplus: with 3 table bits and a half of 2, entry 1 is 4, and 4 >> 1
  // = 2 is the reversal of 01.
  const int tableBits = FFTLog2(2 * ip[0]) / 2;
  const int shift = tableBits - half;
  const int* table = ip + 2;
  const int halfCount = 1 << half;
  const int highShift = half + mid;
  for (int hi = 0; hi < halfCount; ++hi) {
    const int hiRev = table[hi] >> shift;
    for (int m = 0; m <= mid; ++m) {
      const int base = (hi << highShift) | (m << half);
      const int baseRev = hiRev | (m << half);
      for (int lo = 0; lo < halfCount; ++lo) {
        const int i = base | lo;
        const int j = baseRev | ((table[lo] >> shift) << highShift);
        // Such a pair comes up twice, as (i, j) and (j, i); swapping only for i < j keeps the
        // second visit from undoing the first. An index that is its own reversal needs no swap but
        // still has to be conjugated.
        if (i < j) {
          SwapComplex(a, i, j);
          if (conj) {
            a[2 * i + 1] = -a[2 * i + 1];
            a[2 * j + 1] = -a[2 * j + 1];
          }
        } else if (i == j && conj) {
          a[2 * i + 1] = -a[2 * i + 1];
        }
      }
    }
  }
}

// 16 complex values.
void BitReverse16(double* a) {
  // Indices 0, 6, 9 and 15 read the same in both directions and stay where they are.
  SwapComplex(a, 1, 8);
  SwapComplex(a, 2, 4);
  SwapComplex(a, 3, 12);
  SwapComplex(a, 5, 10);
  SwapComplex(a, 7, 14);
  SwapComplex(a, 11, 13);
}

// 8 complex values: the pairs 2,3 / 8,9 and 6,7 / 12,13.
void BitReverse8(double* a) {
  SwapComplex(a, 1, 4);
  SwapComplex(a, 3, 6);
}

// Value k of the forward result goes to index -k (modulo the count): the
// forward kernel read backwards in frequency is the backward transform.
template <int Count>
void BitReverseNegated(double* a) {
  constexpr int kBits = Count == 16 ? 4 : 3;
  double copy[2 * Count];
  // The copy is needed because this mapping is not made of swaps: with 8 values, index 1 goes to
  // 4, 4 to 7 and 7 to 1.
  for (int i = 0; i < 2 * Count; ++i) copy[i] = a[i];
  for (int m = 0; m < Count; ++m) {
    int r = 0;
    for (int b = 0; b < kBits; ++b) {
      if (m & (1 << b)) r |= 1 << (kBits - 1 - b);
    }
    // The mask sends index 0 to itself, where Count - r would be one past the end.
    const int target = (Count - r) & (Count - 1);
    a[2 * target] = copy[2 * m];
    a[2 * target + 1] = copy[2 * m + 1];
  }
}

// ---------------------------------------------------------------------------
// The forward and backward kernels differ only in the signs of some imaginary
// terms. One body serves both directions, chosen at compile time; each sign
// folds into the one addition or subtraction a kernel written out for that
// direction performs, so the results are the same bit for bit.

template <bool kBackward>
inline double Conj(double x) {
  return kBackward ? -x : x;
}
// a + b forwards, a - b backwards.
template <bool kBackward>
inline double AddOrSub(double a, double b) {
  return kBackward ? a - b : a + b;
}
// a - b forwards, a + b backwards.
template <bool kBackward>
inline double SubOrAdd(double a, double b) {
  return kBackward ? a + b : a - b;
}

// ---------------------------------------------------------------------------
// First radix-4 stage over the whole array; the twiddles of odd positions are
// interpolated from those of the table of n/8 entries. Backwards it works on the
// complex conjugate of the input (the imaginary parts read with their sign turned).

template <bool kBackward>
void FirstStage(int n, double* a, const double* w) {
  double wn4r, csc1, csc3, wk1r, wk1i, wk3r, wk3i, wd1r, wd1i, wd3r, wd3i;
  double x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i, y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i;
  int j, j0, j1, j2, j3, k;
  // n is at least 64 here. The quarters start at 0, m, 2m and 3m, and offsets count doubles, two
  // to a complex value; with n = 64, m is 16 and mh is 8.
  const int mh = n >> 3;
  const int m = 2 * mh;
  j1 = m;
  j2 = j1 + m;
  j3 = j2 + m;
  // Position 0 has twiddle 1 in every quarter, so it is done apart without multiplications. x0 and
  // x2 feed the first two quarters, x1 plus and minus i times x3 the last two.
  x0r = a[0] + a[j2];
  x0i = AddOrSub<kBackward>(Conj<kBackward>(a[1]), a[j2 + 1]);
  x1r = a[0] - a[j2];
  x1i = SubOrAdd<kBackward>(Conj<kBackward>(a[1]), a[j2 + 1]);
  x2r = a[j1] + a[j3];
  x2i = a[j1 + 1] + a[j3 + 1];
  x3r = a[j1] - a[j3];
  x3i = a[j1 + 1] - a[j3 + 1];
  a[0] = x0r + x2r;
  a[1] = AddOrSub<kBackward>(x0i, x2i);
  a[j1] = x0r - x2r;
  a[j1 + 1] = SubOrAdd<kBackward>(x0i, x2i);
  a[j2] = SubOrAdd<kBackward>(x1r, x3i);
  a[j2 + 1] = x1i + x3r;
  a[j3] = AddOrSub<kBackward>(x1r, x3i);
  a[j3 + 1] = x1i - x3r;
  // The cosine and sine of group 0 are known without a table, so its slots hold cos(pi/4) and the
  // two interpolation factors instead.
  wn4r = w[1];
  csc1 = w[2];
  csc3 = w[3];
  wd1r = 1;
  wd1i = 0;
  wd3r = 1;
  wd3i = 0;
  k = 0;
  // A round handles offsets j and j + 2 and their mirror images m - j and m - j - 2. For n = 64
  // the single round covers 2, 4, 14 and 12 and leaves 6, 8 and 10 to the end of the function.
  for (j = 2; j < mh - 2; j += 4) {
    k += 4;
    // cos(a - d) + cos(a + d) = 2 cos(a) cos(d), and likewise for the sine, so the twiddle halfway
    // between two table groups is their sum times csc1 = 1 / (2 cos d), with d = 4 pi / n; csc3
    // does this for the tripled angle. The wd values may be overwritten only afterwards, as they
    // still hold the previous group.
    wk1r = csc1 * (wd1r + w[k]);
    wk1i = csc1 * (wd1i + w[k + 1]);
    wk3r = csc3 * (wd3r + w[k + 2]);
    wk3i = csc3 * (wd3i + w[k + 3]);
    wd1r = w[k];
    wd1i = w[k + 1];
    wd3r = w[k + 2];
    wd3i = w[k + 3];
    j1 = j + m;
    j2 = j1 + m;
    j3 = j2 + m;
    x0r = a[j] + a[j2];
    x0i = AddOrSub<kBackward>(Conj<kBackward>(a[j + 1]), a[j2 + 1]);
    x1r = a[j] - a[j2];
    x1i = SubOrAdd<kBackward>(Conj<kBackward>(a[j + 1]), a[j2 + 1]);
    y0r = a[j + 2] + a[j2 + 2];
    y0i = AddOrSub<kBackward>(Conj<kBackward>(a[j + 3]), a[j2 + 3]);
    y1r = a[j + 2] - a[j2 + 2];
    y1i = SubOrAdd<kBackward>(Conj<kBackward>(a[j + 3]), a[j2 + 3]);
    x2r = a[j1] + a[j3];
    x2i = a[j1 + 1] + a[j3 + 1];
    x3r = a[j1] - a[j3];
    x3i = a[j1 + 1] - a[j3 + 1];
    y2r = a[j1 + 2] + a[j3 + 2];
    y2i = a[j1 + 3] + a[j3 + 3];
    y3r = a[j1 + 2] - a[j3 + 2];
    y3i = a[j1 + 3] - a[j3 + 3];
    a[j] = x0r + x2r;
    a[j + 1] = AddOrSub<kBackward>(x0i, x2i);
    a[j + 2] = y0r + y2r;
    a[j + 3] = AddOrSub<kBackward>(y0i, y2i);
    a[j1] = x0r - x2r;
    a[j1 + 1] = SubOrAdd<kBackward>(x0i, x2i);
    a[j1 + 2] = y0r - y2r;
    a[j1 + 3] = SubOrAdd<kBackward>(y0i, y2i);
    x0r = SubOrAdd<kBackward>(x1r, x3i);
    x0i = x1i + x3r;
    // Third-quarter values are turned by the angle a, fourth-quarter values by 3a. wk3i holds
    // minus the sine, which is why its signs are the reverse of those used with wk1i.
    a[j2] = wk1r * x0r - wk1i * x0i;
    a[j2 + 1] = wk1r * x0i + wk1i * x0r;
    x0r = SubOrAdd<kBackward>(y1r, y3i);
    x0i = y1i + y3r;
    a[j2 + 2] = wd1r * x0r - wd1i * x0i;
    a[j2 + 3] = wd1r * x0i + wd1i * x0r;
    x0r = AddOrSub<kBackward>(x1r, x3i);
    x0i = x1i - x3r;
    a[j3] = wk3r * x0r + wk3i * x0i;
    a[j3 + 1] = wk3r * x0i - wk3i * x0r;
    x0r = AddOrSub<kBackward>(y1r, y3i);
    x0i = y1i - y3r;
    a[j3 + 2] = wd3r * x0r + wd3i * x0i;
    a[j3 + 3] = wd3r * x0i - wd3i * x0r;
    // The mirrored offset m - j has the angle pi/2 - a, whose cosine is sin(a) and whose sine is
    // cos(a). The same table values therefore serve again with their parts exchanged.
    j0 = m - j;
    j1 = j0 + m;
    j2 = j1 + m;
    j3 = j2 + m;
    x0r = a[j0] + a[j2];
    x0i = AddOrSub<kBackward>(Conj<kBackward>(a[j0 + 1]), a[j2 + 1]);
    x1r = a[j0] - a[j2];
    x1i = SubOrAdd<kBackward>(Conj<kBackward>(a[j0 + 1]), a[j2 + 1]);
    y0r = a[j0 - 2] + a[j2 - 2];
    y0i = AddOrSub<kBackward>(Conj<kBackward>(a[j0 - 1]), a[j2 - 1]);
    y1r = a[j0 - 2] - a[j2 - 2];
    y1i = SubOrAdd<kBackward>(Conj<kBackward>(a[j0 - 1]), a[j2 - 1]);
    x2r = a[j1] + a[j3];
    x2i = a[j1 + 1] + a[j3 + 1];
    x3r = a[j1] - a[j3];
    x3i = a[j1 + 1] - a[j3 + 1];
    y2r = a[j1 - 2] + a[j3 - 2];
    y2i = a[j1 - 1] + a[j3 - 1];
    y3r = a[j1 - 2] - a[j3 - 2];
    y3i = a[j1 - 1] - a[j3 - 1];
    a[j0] = x0r + x2r;
    a[j0 + 1] = AddOrSub<kBackward>(x0i, x2i);
    a[j0 - 2] = y0r + y2r;
    a[j0 - 1] = AddOrSub<kBackward>(y0i, y2i);
    a[j1] = x0r - x2r;
    a[j1 + 1] = SubOrAdd<kBackward>(x0i, x2i);
    a[j1 - 2] = y0r - y2r;
    a[j1 - 1] = SubOrAdd<kBackward>(y0i, y2i);
    x0r = SubOrAdd<kBackward>(x1r, x3i);
    x0i = x1i + x3r;
    a[j2] = wk1i * x0r - wk1r * x0i;
    a[j2 + 1] = wk1i * x0i + wk1r * x0r;
    x0r = SubOrAdd<kBackward>(y1r, y3i);
    x0i = y1i + y3r;
    a[j2 - 2] = wd1i * x0r - wd1r * x0i;
    a[j2 - 1] = wd1i * x0i + wd1r * x0r;
    x0r = AddOrSub<kBackward>(x1r, x3i);
    x0i = x1i - x3r;
    a[j3] = wk3i * x0r + wk3r * x0i;
    a[j3 + 1] = wk3i * x0i - wk3r * x0r;
    x0r = AddOrSub<kBackward>(y1r, y3i);
    x0i = y1i - y3r;
    a[j3 - 2] = wd3i * x0r + wd3r * x0i;
    a[j3 - 1] = wd3i * x0i - wd3r * x0r;
  }
  // The offset just below mh is interpolated between the last table group and pi/4. At pi/4 the
  // cosine and sine are both wn4r, and the tripled angle gives -wn4r for both stored parts, so no
  // group beyond the table is read.
  wk1r = csc1 * (wd1r + wn4r);
  wk1i = csc1 * (wd1i + wn4r);
  wk3r = csc3 * (wd3r - wn4r);
  wk3i = csc3 * (wd3i - wn4r);
  j0 = mh;
  j1 = j0 + m;
  j2 = j1 + m;
  j3 = j2 + m;
  x0r = a[j0 - 2] + a[j2 - 2];
  x0i = AddOrSub<kBackward>(Conj<kBackward>(a[j0 - 1]), a[j2 - 1]);
  x1r = a[j0 - 2] - a[j2 - 2];
  x1i = SubOrAdd<kBackward>(Conj<kBackward>(a[j0 - 1]), a[j2 - 1]);
  x2r = a[j1 - 2] + a[j3 - 2];
  x2i = a[j1 - 1] + a[j3 - 1];
  x3r = a[j1 - 2] - a[j3 - 2];
  x3i = a[j1 - 1] - a[j3 - 1];
  a[j0 - 2] = x0r + x2r;
  a[j0 - 1] = AddOrSub<kBackward>(x0i, x2i);
  a[j1 - 2] = x0r - x2r;
  a[j1 - 1] = SubOrAdd<kBackward>(x0i, x2i);
  x0r = SubOrAdd<kBackward>(x1r, x3i);
  x0i = x1i + x3r;
  a[j2 - 2] = wk1r * x0r - wk1i * x0i;
  a[j2 - 1] = wk1r * x0i + wk1i * x0r;
  x0r = AddOrSub<kBackward>(x1r, x3i);
  x0i = x1i - x3r;
  a[j3 - 2] = wk3r * x0r + wk3i * x0i;
  a[j3 - 1] = wk3r * x0i - wk3i * x0r;
  x0r = a[j0] + a[j2];
  x0i = AddOrSub<kBackward>(Conj<kBackward>(a[j0 + 1]), a[j2 + 1]);
  x1r = a[j0] - a[j2];
  x1i = SubOrAdd<kBackward>(Conj<kBackward>(a[j0 + 1]), a[j2 + 1]);
  x2r = a[j1] + a[j3];
  x2i = a[j1 + 1] + a[j3 + 1];
  x3r = a[j1] - a[j3];
  x3i = a[j1 + 1] - a[j3 + 1];
  a[j0] = x0r + x2r;
  a[j0 + 1] = AddOrSub<kBackward>(x0i, x2i);
  a[j1] = x0r - x2r;
  a[j1 + 1] = SubOrAdd<kBackward>(x0i, x2i);
  x0r = SubOrAdd<kBackward>(x1r, x3i);
  x0i = x1i + x3r;
  // At mh itself the angle is exactly pi/4, so both parts share the factor wn4r.
  a[j2] = wn4r * (x0r - x0i);
  a[j2 + 1] = wn4r * (x0i + x0r);
  x0r = AddOrSub<kBackward>(x1r, x3i);
  x0i = x1i - x3r;
  a[j3] = -wn4r * (x0r + x0i);
  a[j3 + 1] = -wn4r * (x0i - x0r);
  x0r = a[j0 + 2] + a[j2 + 2];
  x0i = AddOrSub<kBackward>(Conj<kBackward>(a[j0 + 3]), a[j2 + 3]);
  x1r = a[j0 + 2] - a[j2 + 2];
  x1i = SubOrAdd<kBackward>(Conj<kBackward>(a[j0 + 3]), a[j2 + 3]);
  x2r = a[j1 + 2] + a[j3 + 2];
  x2i = a[j1 + 3] + a[j3 + 3];
  x3r = a[j1 + 2] - a[j3 + 2];
  x3i = a[j1 + 3] - a[j3 + 3];
  a[j0 + 2] = x0r + x2r;
  a[j0 + 3] = AddOrSub<kBackward>(x0i, x2i);
  a[j1 + 2] = x0r - x2r;
  a[j1 + 3] = SubOrAdd<kBackward>(x0i, x2i);
  x0r = SubOrAdd<kBackward>(x1r, x3i);
  x0i = x1i + x3r;
  a[j2 + 2] = wk1i * x0r - wk1r * x0i;
  a[j2 + 3] = wk1i * x0i + wk1r * x0r;
  x0r = AddOrSub<kBackward>(x1r, x3i);
  x0i = x1i - x3r;
  a[j3 + 2] = wk3i * x0r + wk3r * x0i;
  a[j3 + 3] = wk3i * x0i - wk3r * x0r;
}

// ---------------------------------------------------------------------------
// Middle split-radix stages on a block of n doubles.

// First kind: w is the table of n/4 entries.
void MiddleFirst(int n, double* a, const double* w) {
  double wn4r, wk1r, wk1i, wk3r, wk3i;
  double x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
  int j, j0, j1, j2, j3, k;
  // Uses the butterfly of FirstStage with forward signs only, since a backward transform has had
  // its input conjugated before this point. The table is fine enough to give the angles directly,
  // without interpolation.
  const int mh = n >> 3;
  const int m = 2 * mh;
  j1 = m;
  j2 = j1 + m;
  j3 = j2 + m;
  x0r = a[0] + a[j2];
  x0i = a[1] + a[j2 + 1];
  x1r = a[0] - a[j2];
  x1i = a[1] - a[j2 + 1];
  x2r = a[j1] + a[j3];
  x2i = a[j1 + 1] + a[j3 + 1];
  x3r = a[j1] - a[j3];
  x3i = a[j1 + 1] - a[j3 + 1];
  a[0] = x0r + x2r;
  a[1] = x0i + x2i;
  a[j1] = x0r - x2r;
  a[j1 + 1] = x0i - x2i;
  a[j2] = x1r - x3i;
  a[j2 + 1] = x1i + x3r;
  a[j3] = x1r + x3i;
  a[j3 + 1] = x1i - x3r;
  wn4r = w[1];
  k = 0;
  for (j = 2; j < mh; j += 2) {
    // Offset j has the angle 2 pi j / n, and group k = 2j of a table of n/4 entries is just that
    // angle.
    k += 4;
    wk1r = w[k];
    wk1i = w[k + 1];
    wk3r = w[k + 2];
    wk3i = w[k + 3];
    j1 = j + m;
    j2 = j1 + m;
    j3 = j2 + m;
    x0r = a[j] + a[j2];
    x0i = a[j + 1] + a[j2 + 1];
    x1r = a[j] - a[j2];
    x1i = a[j + 1] - a[j2 + 1];
    x2r = a[j1] + a[j3];
    x2i = a[j1 + 1] + a[j3 + 1];
    x3r = a[j1] - a[j3];
    x3i = a[j1 + 1] - a[j3 + 1];
    a[j] = x0r + x2r;
    a[j + 1] = x0i + x2i;
    a[j1] = x0r - x2r;
    a[j1 + 1] = x0i - x2i;
    x0r = x1r - x3i;
    x0i = x1i + x3r;
    a[j2] = wk1r * x0r - wk1i * x0i;
    a[j2 + 1] = wk1r * x0i + wk1i * x0r;
    x0r = x1r + x3i;
    x0i = x1i - x3r;
    a[j3] = wk3r * x0r + wk3i * x0i;
    a[j3 + 1] = wk3r * x0i - wk3i * x0r;
    j0 = m - j;
    j1 = j0 + m;
    j2 = j1 + m;
    j3 = j2 + m;
    x0r = a[j0] + a[j2];
    x0i = a[j0 + 1] + a[j2 + 1];
    x1r = a[j0] - a[j2];
    x1i = a[j0 + 1] - a[j2 + 1];
    x2r = a[j1] + a[j3];
    x2i = a[j1 + 1] + a[j3 + 1];
    x3r = a[j1] - a[j3];
    x3i = a[j1 + 1] - a[j3 + 1];
    a[j0] = x0r + x2r;
    a[j0 + 1] = x0i + x2i;
    a[j1] = x0r - x2r;
    a[j1 + 1] = x0i - x2i;
    x0r = x1r - x3i;
    x0i = x1i + x3r;
    a[j2] = wk1i * x0r - wk1r * x0i;
    a[j2 + 1] = wk1i * x0i + wk1r * x0r;
    x0r = x1r + x3i;
    x0i = x1i - x3r;
    a[j3] = wk3i * x0r + wk3r * x0i;
    a[j3 + 1] = wk3i * x0i - wk3r * x0r;
  }
  // Offset mh is its own mirror image, so it stays out of the loop and is turned by pi/4 and 3
  // pi/4.
  j0 = mh;
  j1 = j0 + m;
  j2 = j1 + m;
  j3 = j2 + m;
  x0r = a[j0] + a[j2];
  x0i = a[j0 + 1] + a[j2 + 1];
  x1r = a[j0] - a[j2];
  x1i = a[j0 + 1] - a[j2 + 1];
  x2r = a[j1] + a[j3];
  x2i = a[j1 + 1] + a[j3 + 1];
  x3r = a[j1] - a[j3];
  x3i = a[j1 + 1] - a[j3 + 1];
  a[j0] = x0r + x2r;
  a[j0 + 1] = x0i + x2i;
  a[j1] = x0r - x2r;
  a[j1 + 1] = x0i - x2i;
  x0r = x1r - x3i;
  x0i = x1i + x3r;
  a[j2] = wn4r * (x0r - x0i);
  a[j2 + 1] = wn4r * (x0i + x0r);
  x0r = x1r + x3i;
  x0i = x1i - x3r;
  a[j3] = -wn4r * (x0r + x0i);
  a[j3 + 1] = -wn4r * (x0i - x0r);
}

// Second kind (an odd block): w is the table of n/2 entries.
void MiddleSecond(int n, double* a, const double* w) {
  double wn4r, wk1r, wk1i, wk3r, wk3i, wd1r, wd1i, wd3r, wd3i;
  double x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i, y0r, y0i, y2r, y2i;
  int j, j0, j1, j2, j3, k, kr;
  // The block still lacks the factor exp(i pi p / N) at complex index p of its N = n/2 values.
  // Half a block on, that factor gains i, and a quarter block on exp(i pi/4); both are folded into
  // the butterflies.
  const int mh = n >> 3;
  const int m = 2 * mh;
  wn4r = w[1];
  j1 = m;
  j2 = j1 + m;
  j3 = j2 + m;
  // Plus or minus i times the value half a block on takes the place of a plain sum and difference:
  // i (r + i s) is -s + i r, hence the crossed real and imaginary parts.
  x0r = a[0] - a[j2 + 1];
  x0i = a[1] + a[j2];
  x1r = a[0] + a[j2 + 1];
  x1i = a[1] - a[j2];
  x2r = a[j1] - a[j3 + 1];
  x2i = a[j1 + 1] + a[j3];
  x3r = a[j1] + a[j3 + 1];
  x3i = a[j1 + 1] - a[j3];
  // At position 0 only the fixed turns are left: pi/4 for x2, and 3 pi/4 for x3, done as pi/4 and
  // a crossing of parts.
  y0r = wn4r * (x2r - x2i);
  y0i = wn4r * (x2i + x2r);
  a[0] = x0r + y0r;
  a[1] = x0i + y0i;
  a[j1] = x0r - y0r;
  a[j1 + 1] = x0i - y0i;
  y0r = wn4r * (x3r - x3i);
  y0i = wn4r * (x3i + x3r);
  a[j2] = x1r - y0i;
  a[j2 + 1] = x1i + y0r;
  a[j3] = x1r + y0i;
  a[j3 + 1] = x1i - y0r;
  k = 0;
  kr = 2 * m;
  for (j = 2; j < mh; j += 2) {
    k += 4;
    wk1r = w[k];
    wk1i = w[k + 1];
    wk3r = w[k + 2];
    wk3i = w[k + 3];
    kr -= 4;
    // The value a quarter block on needs the angle a + pi/4. Group kr holds pi/4 - a, and
    // exchanging its cosine and sine gives pi/2 minus that, which is a + pi/4; this is why the i
    // parts are read before the r parts.
    wd1i = w[kr];
    wd1r = w[kr + 1];
    wd3i = w[kr + 2];
    wd3r = w[kr + 3];
    j1 = j + m;
    j2 = j1 + m;
    j3 = j2 + m;
    x0r = a[j] - a[j2 + 1];
    x0i = a[j + 1] + a[j2];
    x1r = a[j] + a[j2 + 1];
    x1i = a[j + 1] - a[j2];
    x2r = a[j1] - a[j3 + 1];
    x2i = a[j1 + 1] + a[j3];
    x3r = a[j1] + a[j3 + 1];
    x3i = a[j1 + 1] - a[j3];
    y0r = wk1r * x0r - wk1i * x0i;
    y0i = wk1r * x0i + wk1i * x0r;
    y2r = wd1r * x2r - wd1i * x2i;
    y2i = wd1r * x2i + wd1i * x2r;
    // The differences, in the second and fourth quarters, are left as odd blocks, again short of
    // their own shift by half a bin.
    a[j] = y0r + y2r;
    a[j + 1] = y0i + y2i;
    a[j1] = y0r - y2r;
    a[j1 + 1] = y0i - y2i;
    y0r = wk3r * x1r + wk3i * x1i;
    y0i = wk3r * x1i - wk3i * x1r;
    y2r = wd3r * x3r + wd3i * x3i;
    y2i = wd3r * x3i - wd3i * x3r;
    a[j2] = y0r + y2r;
    a[j2 + 1] = y0i + y2i;
    a[j3] = y0r - y2r;
    a[j3 + 1] = y0i - y2i;
    // For the mirror offset m - j the two angles are pi/4 - a and pi/2 - a, so wd1 and wk1 trade
    // places, with cosine and sine exchanged in both.
    j0 = m - j;
    j1 = j0 + m;
    j2 = j1 + m;
    j3 = j2 + m;
    x0r = a[j0] - a[j2 + 1];
    x0i = a[j0 + 1] + a[j2];
    x1r = a[j0] + a[j2 + 1];
    x1i = a[j0 + 1] - a[j2];
    x2r = a[j1] - a[j3 + 1];
    x2i = a[j1 + 1] + a[j3];
    x3r = a[j1] + a[j3 + 1];
    x3i = a[j1 + 1] - a[j3];
    y0r = wd1i * x0r - wd1r * x0i;
    y0i = wd1i * x0i + wd1r * x0r;
    y2r = wk1i * x2r - wk1r * x2i;
    y2i = wk1i * x2i + wk1r * x2r;
    a[j0] = y0r + y2r;
    a[j0 + 1] = y0i + y2i;
    a[j1] = y0r - y2r;
    a[j1 + 1] = y0i - y2i;
    y0r = wd3i * x1r + wd3r * x1i;
    y0i = wd3i * x1i - wd3r * x1r;
    y2r = wk3i * x3r + wk3r * x3i;
    y2i = wk3i * x3i - wk3r * x3r;
    a[j2] = y0r + y2r;
    a[j2 + 1] = y0i + y2i;
    a[j3] = y0r - y2r;
    a[j3 + 1] = y0i - y2i;
  }
  // Group m is the angle pi/8. At offset mh the four turns are pi/8, 3 pi/8, 3 pi/8 and 9 pi/8, so
  // this one cosine and sine cover them all.
  wk1r = w[m];
  wk1i = w[m + 1];
  j0 = mh;
  j1 = j0 + m;
  j2 = j1 + m;
  j3 = j2 + m;
  x0r = a[j0] - a[j2 + 1];
  x0i = a[j0 + 1] + a[j2];
  x1r = a[j0] + a[j2 + 1];
  x1i = a[j0 + 1] - a[j2];
  x2r = a[j1] - a[j3 + 1];
  x2i = a[j1 + 1] + a[j3];
  x3r = a[j1] + a[j3 + 1];
  x3i = a[j1 + 1] - a[j3];
  y0r = wk1r * x0r - wk1i * x0i;
  y0i = wk1r * x0i + wk1i * x0r;
  y2r = wk1i * x2r - wk1r * x2i;
  y2i = wk1i * x2i + wk1r * x2r;
  a[j0] = y0r + y2r;
  a[j0 + 1] = y0i + y2i;
  a[j1] = y0r - y2r;
  a[j1 + 1] = y0i - y2i;
  y0r = wk1i * x1r - wk1r * x1i;
  y0i = wk1i * x1i + wk1r * x1r;
  y2r = wk1r * x3r - wk1i * x3i;
  y2i = wk1r * x3i + wk1i * x3r;
  // The cosine and sine of 9 pi/8 are the negatives of those of pi/8. y2 was computed with the
  // positive ones, so the sum and the difference change places here.
  a[j2] = y0r - y2r;
  a[j2 + 1] = y0i - y2i;
  a[j3] = y0r + y2r;
  a[j3 + 1] = y0i + y2i;
}

// ---------------------------------------------------------------------------
// Kernels: whole 16-point and 8-point transforms of the first and second kind,
// the 4-point and 2-point butterflies.

void Kernel16First(double* a, const double* w) {
  // Two radix-4 passes on 16 complex values: the first fills y0 to y15 from values four apart, the
  // second combines each run of four y and stores the results in bit-reversed order. w is the
  // table of 4 entries, where w[2] and w[3] serve as the cosine and sine of pi/8.
  double wn4r, wk1r, wk1i, x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
  double y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i, y4r, y4i, y5r, y5i, y6r, y6i, y7r, y7i;
  double y8r, y8i, y9r, y9i, y10r, y10i, y11r, y11i, y12r, y12i, y13r, y13i, y14r, y14i, y15r, y15i;
  wn4r = w[1];
  wk1r = w[2];
  wk1i = w[3];
  x0r = a[0] + a[16];
  x0i = a[1] + a[17];
  x1r = a[0] - a[16];
  x1i = a[1] - a[17];
  x2r = a[8] + a[24];
  x2i = a[9] + a[25];
  x3r = a[8] - a[24];
  x3i = a[9] - a[25];
  y0r = x0r + x2r;
  y0i = x0i + x2i;
  y4r = x0r - x2r;
  y4i = x0i - x2i;
  y8r = x1r - x3i;
  y8i = x1i + x3r;
  y12r = x1r + x3i;
  y12i = x1i - x3r;
  x0r = a[2] + a[18];
  x0i = a[3] + a[19];
  x1r = a[2] - a[18];
  x1i = a[3] - a[19];
  x2r = a[10] + a[26];
  x2i = a[11] + a[27];
  x3r = a[10] - a[26];
  x3i = a[11] - a[27];
  y1r = x0r + x2r;
  y1i = x0i + x2i;
  y5r = x0r - x2r;
  y5i = x0i - x2i;
  x0r = x1r - x3i;
  x0i = x1i + x3r;
  y9r = wk1r * x0r - wk1i * x0i;
  y9i = wk1r * x0i + wk1i * x0r;
  x0r = x1r + x3i;
  x0i = x1i - x3r;
  y13r = wk1i * x0r - wk1r * x0i;
  y13i = wk1i * x0i + wk1r * x0r;
  x0r = a[4] + a[20];
  x0i = a[5] + a[21];
  x1r = a[4] - a[20];
  x1i = a[5] - a[21];
  x2r = a[12] + a[28];
  x2i = a[13] + a[29];
  x3r = a[12] - a[28];
  x3i = a[13] - a[29];
  y2r = x0r + x2r;
  y2i = x0i + x2i;
  y6r = x0r - x2r;
  y6i = x0i - x2i;
  x0r = x1r - x3i;
  x0i = x1i + x3r;
  y10r = wn4r * (x0r - x0i);
  y10i = wn4r * (x0i + x0r);
  x0r = x1r + x3i;
  x0i = x1i - x3r;
  // The full turn is 3 pi/4; y14 is kept with the opposite sign, as is y15 further down, and the
  // last pass subtracts where it would otherwise add.
  y14r = wn4r * (x0r + x0i);
  y14i = wn4r * (x0i - x0r);
  x0r = a[6] + a[22];
  x0i = a[7] + a[23];
  x1r = a[6] - a[22];
  x1i = a[7] - a[23];
  x2r = a[14] + a[30];
  x2i = a[15] + a[31];
  x3r = a[14] - a[30];
  x3i = a[15] - a[31];
  y3r = x0r + x2r;
  y3i = x0i + x2i;
  y7r = x0r - x2r;
  y7i = x0i - x2i;
  x0r = x1r - x3i;
  x0i = x1i + x3r;
  y11r = wk1i * x0r - wk1r * x0i;
  y11i = wk1i * x0i + wk1r * x0r;
  x0r = x1r + x3i;
  x0i = x1i - x3r;
  y15r = wk1r * x0r - wk1i * x0i;
  y15i = wk1r * x0i + wk1i * x0r;
  // The whole input is now in local variables, so from here on the array can be overwritten in any
  // order.
  x0r = y12r - y14r;
  x0i = y12i - y14i;
  x1r = y12r + y14r;
  x1i = y12i + y14i;
  x2r = y13r - y15r;
  x2i = y13i - y15i;
  x3r = y13r + y15r;
  x3i = y13i + y15i;
  a[24] = x0r + x2r;
  a[25] = x0i + x2i;
  a[26] = x0r - x2r;
  a[27] = x0i - x2i;
  a[28] = x1r - x3i;
  a[29] = x1i + x3r;
  a[30] = x1r + x3i;
  a[31] = x1i - x3r;
  x0r = y8r + y10r;
  x0i = y8i + y10i;
  x1r = y8r - y10r;
  x1i = y8i - y10i;
  x2r = y9r + y11r;
  x2i = y9i + y11i;
  x3r = y9r - y11r;
  x3i = y9i - y11i;
  a[16] = x0r + x2r;
  a[17] = x0i + x2i;
  a[18] = x0r - x2r;
  a[19] = x0i - x2i;
  a[20] = x1r - x3i;
  a[21] = x1i + x3r;
  a[22] = x1r + x3i;
  a[23] = x1i - x3r;
  // y4 to y7 form the odd run: its missing half-bin shift turns y5 by pi/4, y6 by pi/2 and y7 by 3
  // pi/4. The pi/2 turns are done by crossing parts, which leaves one factor wn4r for y5 and y7
  // together.
  x0r = y5r - y7i;
  x0i = y5i + y7r;
  x2r = wn4r * (x0r - x0i);
  x2i = wn4r * (x0i + x0r);
  x0r = y5r + y7i;
  x0i = y5i - y7r;
  x3r = wn4r * (x0r - x0i);
  x3i = wn4r * (x0i + x0r);
  x0r = y4r - y6i;
  x0i = y4i + y6r;
  x1r = y4r + y6i;
  x1i = y4i - y6r;
  a[8] = x0r + x2r;
  a[9] = x0i + x2i;
  a[10] = x0r - x2r;
  a[11] = x0i - x2i;
  a[12] = x1r - x3i;
  a[13] = x1i + x3r;
  a[14] = x1r + x3i;
  a[15] = x1i - x3r;
  x0r = y0r + y2r;
  x0i = y0i + y2i;
  x1r = y0r - y2r;
  x1i = y0i - y2i;
  x2r = y1r + y3r;
  x2i = y1i + y3i;
  x3r = y1r - y3r;
  x3i = y1i - y3i;
  a[0] = x0r + x2r;
  a[1] = x0i + x2i;
  a[2] = x0r - x2r;
  a[3] = x0i - x2i;
  a[4] = x1r - x3i;
  a[5] = x1i + x3r;
  a[6] = x1r + x3i;
  a[7] = x1i - x3r;
}

// The odd counterpart of Kernel16First: complex index p of the input is turned by a further pi p /
// 16. It needs the table of 16 entries, whose groups 4 and 8 supply the angles pi/16, 3 pi/16 and
// pi/8.
void Kernel16Second(double* a, const double* w) {
  double wn4r, wk1r, wk1i, wk2r, wk2i, wk3r, wk3i, x0r, x0i, x1r, x1i, x2r, x2i;
  double y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i, y4r, y4i, y5r, y5i, y6r, y6i, y7r, y7i;
  double y8r, y8i, y9r, y9i, y10r, y10i, y11r, y11i, y12r, y12i, y13r, y13i, y14r, y14i, y15r, y15i;
  wn4r = w[1];
  wk1r = w[4];
  wk1i = w[5];
  wk3r = w[6];
  // The table stores minus the sine; turning the sign here lets wk3 be used in the same products
  // as wk1 and wk2.
  wk3i = -w[7];
  wk2r = w[8];
  wk2i = w[9];
  x1r = a[0] - a[17];
  x1i = a[1] + a[16];
  x0r = a[8] - a[25];
  x0i = a[9] + a[24];
  x2r = wn4r * (x0r - x0i);
  x2i = wn4r * (x0i + x0r);
  y0r = x1r + x2r;
  y0i = x1i + x2i;
  y4r = x1r - x2r;
  y4i = x1i - x2i;
  x1r = a[0] + a[17];
  x1i = a[1] - a[16];
  x0r = a[8] + a[25];
  x0i = a[9] - a[24];
  x2r = wn4r * (x0r - x0i);
  x2i = wn4r * (x0i + x0r);
  y8r = x1r - x2i;
  y8i = x1i + x2r;
  y12r = x1r + x2i;
  y12i = x1i - x2r;
  x0r = a[2] - a[19];
  x0i = a[3] + a[18];
  x1r = wk1r * x0r - wk1i * x0i;
  x1i = wk1r * x0i + wk1i * x0r;
  x0r = a[10] - a[27];
  x0i = a[11] + a[26];
  // Index 5 needs 5 pi/16, which is pi/2 - 3 pi/16, hence wk3 with its parts exchanged.
  x2r = wk3i * x0r - wk3r * x0i;
  x2i = wk3i * x0i + wk3r * x0r;
  y1r = x1r + x2r;
  y1i = x1i + x2i;
  y5r = x1r - x2r;
  y5i = x1i - x2i;
  x0r = a[2] + a[19];
  x0i = a[3] - a[18];
  x1r = wk3r * x0r - wk3i * x0i;
  x1i = wk3r * x0i + wk3i * x0r;
  x0r = a[10] + a[27];
  x0i = a[11] - a[26];
  // The turn for this value is 15 pi/16. The product comes out negated, and the difference in y9
  // makes up for it.
  x2r = wk1r * x0r + wk1i * x0i;
  x2i = wk1r * x0i - wk1i * x0r;
  y9r = x1r - x2r;
  y9i = x1i - x2i;
  y13r = x1r + x2r;
  y13i = x1i + x2i;
  x0r = a[4] - a[21];
  x0i = a[5] + a[20];
  x1r = wk2r * x0r - wk2i * x0i;
  x1i = wk2r * x0i + wk2i * x0r;
  x0r = a[12] - a[29];
  x0i = a[13] + a[28];
  x2r = wk2i * x0r - wk2r * x0i;
  x2i = wk2i * x0i + wk2r * x0r;
  y2r = x1r + x2r;
  y2i = x1i + x2i;
  y6r = x1r - x2r;
  y6i = x1i - x2i;
  x0r = a[4] + a[21];
  x0i = a[5] - a[20];
  x1r = wk2i * x0r - wk2r * x0i;
  x1i = wk2i * x0i + wk2r * x0r;
  x0r = a[12] + a[29];
  x0i = a[13] - a[28];
  x2r = wk2r * x0r - wk2i * x0i;
  x2i = wk2r * x0i + wk2i * x0r;
  y10r = x1r - x2r;
  y10i = x1i - x2i;
  y14r = x1r + x2r;
  y14i = x1i + x2i;
  x0r = a[6] - a[23];
  x0i = a[7] + a[22];
  x1r = wk3r * x0r - wk3i * x0i;
  x1i = wk3r * x0i + wk3i * x0r;
  x0r = a[14] - a[31];
  x0i = a[15] + a[30];
  x2r = wk1i * x0r - wk1r * x0i;
  x2i = wk1i * x0i + wk1r * x0r;
  y3r = x1r + x2r;
  y3i = x1i + x2i;
  y7r = x1r - x2r;
  y7i = x1i - x2i;
  x0r = a[6] + a[23];
  x0i = a[7] - a[22];
  // For indices 3 and 7 the turns are 9 pi/16 and 21 pi/16. Both products come out negated, so y11
  // and y15 hold the opposite sign, and the last pass subtracts y11 and turns y15 by -i rather
  // than +i.
  x1r = wk1i * x0r + wk1r * x0i;
  x1i = wk1i * x0i - wk1r * x0r;
  x0r = a[14] + a[31];
  x0i = a[15] - a[30];
  x2r = wk3i * x0r - wk3r * x0i;
  x2i = wk3i * x0i + wk3r * x0r;
  y11r = x1r + x2r;
  y11i = x1i + x2i;
  y15r = x1r - x2r;
  y15i = x1i - x2i;
  x1r = y0r + y2r;
  x1i = y0i + y2i;
  x2r = y1r + y3r;
  x2i = y1i + y3i;
  a[0] = x1r + x2r;
  a[1] = x1i + x2i;
  a[2] = x1r - x2r;
  a[3] = x1i - x2i;
  x1r = y0r - y2r;
  x1i = y0i - y2i;
  x2r = y1r - y3r;
  x2i = y1i - y3i;
  a[4] = x1r - x2i;
  a[5] = x1i + x2r;
  a[6] = x1r + x2i;
  a[7] = x1i - x2r;
  x1r = y4r - y6i;
  x1i = y4i + y6r;
  x0r = y5r - y7i;
  x0i = y5i + y7r;
  x2r = wn4r * (x0r - x0i);
  x2i = wn4r * (x0i + x0r);
  a[8] = x1r + x2r;
  a[9] = x1i + x2i;
  a[10] = x1r - x2r;
  a[11] = x1i - x2i;
  x1r = y4r + y6i;
  x1i = y4i - y6r;
  x0r = y5r + y7i;
  x0i = y5i - y7r;
  x2r = wn4r * (x0r - x0i);
  x2i = wn4r * (x0i + x0r);
  a[12] = x1r - x2i;
  a[13] = x1i + x2r;
  a[14] = x1r + x2i;
  a[15] = x1i - x2r;
  x1r = y8r + y10r;
  x1i = y8i + y10i;
  x2r = y9r - y11r;
  x2i = y9i - y11i;
  a[16] = x1r + x2r;
  a[17] = x1i + x2i;
  a[18] = x1r - x2r;
  a[19] = x1i - x2i;
  x1r = y8r - y10r;
  x1i = y8i - y10i;
  x2r = y9r + y11r;
  x2i = y9i + y11i;
  a[20] = x1r - x2i;
  a[21] = x1i + x2r;
  a[22] = x1r + x2i;
  a[23] = x1i - x2r;
  x1r = y12r - y14i;
  x1i = y12i + y14r;
  x0r = y13r + y15i;
  x0i = y13i - y15r;
  x2r = wn4r * (x0r - x0i);
  x2i = wn4r * (x0i + x0r);
  a[24] = x1r + x2r;
  a[25] = x1i + x2i;
  a[26] = x1r - x2r;
  a[27] = x1i - x2i;
  x1r = y12r + y14i;
  x1i = y12i - y14r;
  x0r = y13r - y15i;
  x0i = y13i + y15r;
  x2r = wn4r * (x0r - x0i);
  x2i = wn4r * (x0i + x0r);
  a[28] = x1r - x2i;
  a[29] = x1i + x2r;
  a[30] = x1r + x2i;
  a[31] = x1i - x2r;
}

// A radix-4 pass into y0 to y7, then sums and differences of two, on 8 complex values of the first
// kind. The only table value it reads is w[1], the cosine of pi/4.
void Kernel8First(double* a, const double* w) {
  double wn4r, x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
  double y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i, y4r, y4i, y5r, y5i, y6r, y6i, y7r, y7i;
  wn4r = w[1];
  x0r = a[0] + a[8];
  x0i = a[1] + a[9];
  x1r = a[0] - a[8];
  x1i = a[1] - a[9];
  x2r = a[4] + a[12];
  x2i = a[5] + a[13];
  x3r = a[4] - a[12];
  x3i = a[5] - a[13];
  y0r = x0r + x2r;
  y0i = x0i + x2i;
  y2r = x0r - x2r;
  y2i = x0i - x2i;
  y1r = x1r - x3i;
  y1i = x1i + x3r;
  y3r = x1r + x3i;
  y3i = x1i - x3r;
  x0r = a[2] + a[10];
  x0i = a[3] + a[11];
  x1r = a[2] - a[10];
  x1i = a[3] - a[11];
  x2r = a[6] + a[14];
  x2i = a[7] + a[15];
  x3r = a[6] - a[14];
  x3i = a[7] - a[15];
  y4r = x0r + x2r;
  y4i = x0i + x2i;
  y6r = x0r - x2r;
  y6i = x0i - x2i;
  x0r = x1r - x3i;
  x0i = x1i + x3r;
  x2r = x1r + x3i;
  x2i = x1i - x3r;
  y5r = wn4r * (x0r - x0i);
  y5i = wn4r * (x0r + x0i);
  // y7 is turned by pi/4 instead of 3 pi/4; the remaining factor i comes with the crossed parts in
  // a[12] to a[15].
  y7r = wn4r * (x2r - x2i);
  y7i = wn4r * (x2r + x2i);
  a[8] = y1r + y5r;
  a[9] = y1i + y5i;
  a[10] = y1r - y5r;
  a[11] = y1i - y5i;
  a[12] = y3r - y7i;
  a[13] = y3i + y7r;
  a[14] = y3r + y7i;
  a[15] = y3i - y7r;
  a[0] = y0r + y4r;
  a[1] = y0i + y4i;
  a[2] = y0r - y4r;
  a[3] = y0i - y4i;
  a[4] = y2r - y6i;
  a[5] = y2i + y6r;
  a[6] = y2r + y6i;
  a[7] = y2i - y6r;
}

// The second-kind kernel for 8 complex values: index p is turned by a further pi p / 8. The angles
// pi/8 and 3 pi/8 share w[2] and w[3], and pi/4 comes from w[1].
void Kernel8Second(double* a, const double* w) {
  double wn4r, wk1r, wk1i, x0r, x0i, x1r, x1i;
  double y0r, y0i, y1r, y1i, y2r, y2i, y3r, y3i, y4r, y4i, y5r, y5i, y6r, y6i, y7r, y7i;
  wn4r = w[1];
  wk1r = w[2];
  wk1i = w[3];
  y0r = a[0] - a[9];
  y0i = a[1] + a[8];
  y1r = a[0] + a[9];
  y1i = a[1] - a[8];
  x0r = a[4] - a[13];
  x0i = a[5] + a[12];
  y2r = wn4r * (x0r - x0i);
  y2i = wn4r * (x0i + x0r);
  x0r = a[4] + a[13];
  x0i = a[5] - a[12];
  y3r = wn4r * (x0r - x0i);
  y3i = wn4r * (x0i + x0r);
  x0r = a[2] - a[11];
  x0i = a[3] + a[10];
  y4r = wk1r * x0r - wk1i * x0i;
  y4i = wk1r * x0i + wk1i * x0r;
  x0r = a[2] + a[11];
  x0i = a[3] - a[10];
  y5r = wk1i * x0r - wk1r * x0i;
  y5i = wk1i * x0i + wk1r * x0r;
  x0r = a[6] - a[15];
  x0i = a[7] + a[14];
  y6r = wk1i * x0r - wk1r * x0i;
  y6i = wk1i * x0i + wk1r * x0r;
  x0r = a[6] + a[15];
  x0i = a[7] - a[14];
  // The turn here is 9 pi/8 and y7 holds the opposite sign, so it is subtracted from y5 for the
  // sum and added for the difference.
  y7r = wk1r * x0r - wk1i * x0i;
  y7i = wk1r * x0i + wk1i * x0r;
  x0r = y0r + y2r;
  x0i = y0i + y2i;
  x1r = y4r + y6r;
  x1i = y4i + y6i;
  a[0] = x0r + x1r;
  a[1] = x0i + x1i;
  a[2] = x0r - x1r;
  a[3] = x0i - x1i;
  x0r = y0r - y2r;
  x0i = y0i - y2i;
  x1r = y4r - y6r;
  x1i = y4i - y6i;
  a[4] = x0r - x1i;
  a[5] = x0i + x1r;
  a[6] = x0r + x1i;
  a[7] = x0i - x1r;
  x0r = y1r - y3i;
  x0i = y1i + y3r;
  x1r = y5r - y7r;
  x1i = y5i - y7i;
  a[8] = x0r + x1r;
  a[9] = x0i + x1i;
  a[10] = x0r - x1r;
  a[11] = x0i - x1i;
  x0r = y1r + y3i;
  x0i = y1i - y3r;
  x1r = y5r + y7r;
  x1i = y5i + y7i;
  a[12] = x0r - x1i;
  a[13] = x0i + x1r;
  a[14] = x0r + x1i;
  a[15] = x0i - x1r;
}

// A full transform of 4 complex values with the results already in natural order, so no bit
// reversal follows. The factor i on x3 becomes -i backwards, which is the only difference between
// the directions.
template <bool kBackward>
void Butterfly4(double* a) {
  const double x0r = a[0] + a[4];
  const double x0i = a[1] + a[5];
  const double x1r = a[0] - a[4];
  const double x1i = a[1] - a[5];
  const double x2r = a[2] + a[6];
  const double x2i = a[3] + a[7];
  const double x3r = a[2] - a[6];
  const double x3i = a[3] - a[7];
  a[0] = x0r + x2r;
  a[1] = x0i + x2i;
  a[2] = SubOrAdd<kBackward>(x1r, x3i);
  a[3] = AddOrSub<kBackward>(x1i, x3r);
  a[4] = x0r - x2r;
  a[5] = x0i - x2i;
  a[6] = AddOrSub<kBackward>(x1r, x3i);
  a[7] = SubOrAdd<kBackward>(x1i, x3r);
}

// (a0, a1, a2, a3) -> (a0 + a2, a1 + a3, a0 - a2, a1 - a3).
void Butterfly2(double* a) {
  // The differences are taken before the sums overwrite a[0] and a[1]. The twiddle is 1, so both
  // directions share this code.
  const double x0r = a[0] - a[2];
  const double x0i = a[1] - a[3];
  a[0] += a[2];
  a[1] += a[3];
  a[2] = x0r;
  a[3] = x0i;
}

// ---------------------------------------------------------------------------
// Decomposition of the blocks after the first stage.

// One block of 512 doubles (16-point kernels) or of 256 and below (8-point
// kernels), already split once. `firstKind`: the kind of its last quarter.
void Leaf(int n, bool firstKind, double* a, int nw, const double* w) {
  // The callers pass 512 or 256, and the offsets are fixed for those two sizes. In both branches a
  // middle stage splits one quarter of the block into four pieces and a kernel finishes each
  // piece; the stage has to come first, as the kernels read what it wrote.
  if (n == 512) {
    MiddleFirst(128, a, &w[nw - 64]);
    Kernel16First(a, &w[nw - 8]);
    Kernel16Second(&a[32], &w[nw - 32]);
    Kernel16First(&a[64], &w[nw - 8]);
    Kernel16First(&a[96], &w[nw - 8]);
    // The second quarter is odd, so its second and fourth pieces get the second-kind kernel; a
    // first-kind quarter has it for its second piece only.
    MiddleSecond(128, &a[128], &w[nw - 128]);
    Kernel16First(&a[128], &w[nw - 8]);
    Kernel16Second(&a[160], &w[nw - 32]);
    Kernel16First(&a[192], &w[nw - 8]);
    Kernel16Second(&a[224], &w[nw - 32]);
    MiddleFirst(128, &a[256], &w[nw - 64]);
    Kernel16First(&a[256], &w[nw - 8]);
    Kernel16Second(&a[288], &w[nw - 32]);
    Kernel16First(&a[320], &w[nw - 8]);
    Kernel16First(&a[352], &w[nw - 8]);
    // The block's own kind matters only for this quarter. Just the stage and the last piece
    // differ; the other three kernels are common and follow below.
    if (firstKind) {
      MiddleFirst(128, &a[384], &w[nw - 64]);
      Kernel16First(&a[480], &w[nw - 8]);
    } else {
      MiddleSecond(128, &a[384], &w[nw - 128]);
      Kernel16Second(&a[480], &w[nw - 32]);
    }
    Kernel16First(&a[384], &w[nw - 8]);
    Kernel16Second(&a[416], &w[nw - 32]);
    Kernel16First(&a[448], &w[nw - 8]);
  } else {
    MiddleFirst(64, a, &w[nw - 32]);
    Kernel8First(a, &w[nw - 8]);
    Kernel8Second(&a[16], &w[nw - 8]);
    Kernel8First(&a[32], &w[nw - 8]);
    Kernel8First(&a[48], &w[nw - 8]);
    MiddleSecond(64, &a[64], &w[nw - 64]);
    Kernel8First(&a[64], &w[nw - 8]);
    Kernel8Second(&a[80], &w[nw - 8]);
    Kernel8First(&a[96], &w[nw - 8]);
    Kernel8Second(&a[112], &w[nw - 8]);
    MiddleFirst(64, &a[128], &w[nw - 32]);
    Kernel8First(&a[128], &w[nw - 8]);
    Kernel8Second(&a[144], &w[nw - 8]);
    Kernel8First(&a[160], &w[nw - 8]);
    Kernel8First(&a[176], &w[nw - 8]);
    if (firstKind) {
      MiddleFirst(64, &a[192], &w[nw - 32]);
      Kernel8First(&a[240], &w[nw - 8]);
    } else {
      MiddleSecond(64, &a[192], &w[nw - 64]);
      Kernel8Second(&a[240], &w[nw - 8]);
    }
    Kernel8First(&a[192], &w[nw - 8]);
    Kernel8Second(&a[208], &w[nw - 8]);
    Kernel8First(&a[224], &w[nw - 8]);
  }
}

// Splits the block of n doubles ending at a[j], k blocks from the end, and
// whichever enclosing blocks end at the same place and are not split yet. The
// kind of a block follows from the lowest non-zero base-4 digit of k: odd digits
// mark blocks of the first kind. Returns the kind of the block.
bool Tree(int n, int j, int k, double* a, int nw, const double* w) {
  bool firstKind;
  // k must be at least 1, as the loop below that strips base-4 zeros would not end for 0. With a
  // lowest digit other than 0 no larger block ends here, and a single split is enough.
  if ((k & 3) != 0) {
    firstKind = (k & 1) != 0;
    if (firstKind) {
      MiddleFirst(n, &a[j - n], &w[nw - (n >> 1)]);
    } else {
      MiddleSecond(n, &a[j - n], &w[nw - n]);
    }
  } else {
    int m = n;
    int i;
    // A zero digit means that a block four times as large ends at the same place. For n = 512 and
    // k = 8, i becomes 2 and m 2048: an odd block of 2048 doubles is split, then its last quarter
    // of 512.
    for (i = k; (i & 3) == 0; i >>= 2) m <<= 2;
    firstKind = (i & 1) != 0;
    if (firstKind) {
      // Largest first, since each split produces the input of the next. One kind serves the whole
      // nest because a last quarter has the kind of its parent. The loop ends after the leaf-sized
      // block, whose quarters are left to Leaf.
      while (m > 128) {
        MiddleFirst(m, &a[j - m], &w[nw - (m >> 1)]);
        m >>= 2;
      }
    } else {
      while (m > 128) {
        MiddleSecond(m, &a[j - m], &w[nw - m]);
        m >>= 2;
      }
    }
  }
  return firstKind;
}

// Above 512 doubles: depth first from the end of the array, so that each leaf
// works on 512 doubles that stay in cache.
void Recursive(int n, double* a, int nw, const double* w) {
  // FirstStage has already split the whole array, so the walk starts with its last quarter. For n
  // = 8192, blocks of 2048 and then 512 are split at the end of the array, and after the first
  // leaf 15 more follow, with k from 1 to 15.
  int m = n;
  while (m > 512) {
    m >>= 2;
    MiddleFirst(m, &a[n - m], &w[nw - (m >> 1)]);
  }
  Leaf(m, true, &a[n - m], nw, w);
  int k = 0;
  // A block is prepared by Tree and finished by Leaf before the one to its left is touched. The
  // leaf size depends on n: 2048 gives 512, 1024 gives 256.
  for (int j = n - m; j > 0; j -= m) {
    ++k;
    const bool firstKind = Tree(m, j, k, a, nw, w);
    Leaf(m, firstKind, &a[j - m], nw, w);
  }
}

// 64 and 128 doubles after the first stage: one kernel per quarter.
void Quarters(int n, double* a, int nw, const double* w) {
  // The quarters are of kinds first, odd, first, first, as in the split of a first-kind block; a
  // quarter is 32 doubles for n = 128 and 16 for n = 64.
  if (n == 128) {
    Kernel16First(a, &w[nw - 8]);
    Kernel16Second(&a[32], &w[nw - 32]);
    Kernel16First(&a[64], &w[nw - 8]);
    Kernel16First(&a[96], &w[nw - 8]);
  } else {
    Kernel8First(a, &w[nw - 8]);
    Kernel8Second(&a[16], &w[nw - 8]);
    Kernel8First(&a[32], &w[nw - 8]);
    Kernel8First(&a[48], &w[nw - 8]);
  }
}

// n has to be a power of two, and above 8 doubles nw at least n/4, so that the table offsets do
// not fall before w. For n = 2 nothing is done, since a single complex value is its own transform.
// Forward and then backward gives n/2 times the input.
template <bool kBackward>
void FFTComplex(int n, double* a, const int* ip, int nw, const double* w) {
  if (n > 8) {
    if (n > 32) {
      FirstStage<kBackward>(n, a, &w[nw - (n >> 2)]);
      if (n > 512) {
        Recursive(n, a, nw, w);
      } else if (n > 128) {
        Leaf(n, true, a, nw, w);
      } else {
        Quarters(n, a, nw, w);
      }
      // Backwards, the first stage took in the conjugate of the input; conjugating the result as
      // well makes the forward stages in between yield the backward transform.
      BitReverse(n, ip, a, kBackward);
    } else if (n == 32) {
      // The sizes 32 and 16 skip FirstStage, so nothing has been conjugated and the reordering
      // alone turns the forward result into the backward one.
      Kernel16First(a, &w[nw - 8]);
      if (kBackward)
        BitReverseNegated<16>(a);
      else
        BitReverse16(a);
    } else {
      // The table start is w, not nw - 8: at this size nw may be as small as 4, which would put
      // the offset before the array.
      Kernel8First(a, w);
      if (kBackward)
        BitReverseNegated<8>(a);
      else
        BitReverse8(a);
    }
  } else if (n == 8) {
    Butterfly4<kBackward>(a);
  } else if (n == 4) {
    Butterfly2(a);
  }
}

}  // namespace

// Output k is the sum over j of z[j] exp(+2 pi i j k / (n/2)), where z[j] is the complex value at
// a[2j].
void FFTComplexForward(int n, double* a, const int* ip, int nw, const double* w) { FFTComplex<false>(n, a, ip, nw, w); }

// The same sum with the minus sign in the exponent, equally unscaled.
void FFTComplexBackward(int n, double* a, const int* ip, int nw, const double* w) { FFTComplex<true>(n, a, ip, nw, w); }

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
