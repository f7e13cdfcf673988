#pragma once
// Real discrete Fourier transform of power-of-two blocks, in double precision
// and in place, by a table-driven split-radix algorithm.
//
// Packed spectrum of a real block a[0 .. n-1] after the forward transform:
//
//   a[0]     R[0]   = sum a[j]
//   a[1]     R[n/2] = sum a[j] cos(pi j)
//   a[2k]    R[k]   = sum a[j] cos(2 pi j k / n)      0 < k < n/2
//   a[2k+1]  I[k]   = sum a[j] sin(2 pi j k / n)      (plus sign, no scaling)
//
// The backward transform takes that layout and gives back n/2 times the block.
// Both work areas are kept by the caller between calls; a larger table serves
// every smaller size.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

// n: a power of two, at least 2 (other sizes leave `a` untouched).
// direction >= 0 forward, < 0 backward.
// ip: at least 2 + sqrt(n/2) ints; ip[0] = 0 on the first call (tables not built).
// w: at least n/2 doubles.
// Builds the tables it lacks (only then it calls trigonometric functions), then
// transforms `a` in place. No allocation.  [any]
void RealFFT(int n, int direction, double* a, int* ip, double* w);

template <class T>
class TFFT;

// The work tables of one transform size.
template <>
class TFFT<double> : public virtual Containers::ICount {
public:
  TFFT();
  TFFT(const TFFT& other);
  TFFT& operator=(const TFFT& other);
  ~TFFT() override;

  int GetCount() const override { return m_size; }  // [any]
  // A new size resizes the tables (keeping their storage when shrinking) and has
  // them rebuilt by the next transform; the current size changes nothing. Growing
  // beyond the storage allocates: size the object before audio processing.  [main]
  void SetCount(int count) override;
  // Reserves table storage for sizes up to `count`, so that SetCount up to it
  // never allocates.  [main]
  void Reserve(int count);

  // Forward transform of GetCount() doubles in place.  [audio]
  void Forward(double* data);
  // Backward transform of GetCount() doubles in place (n/2 times the original).  [audio]
  void Backward(double* data);

  // The largest transform size the built tables serve; 0 until the first
  // transform after a size change.  [any]
  int GetTablesSize() const { return m_ip.GetCount() > 0 ? 4 * m_ip[0] : 0; }

private:
  using DoubleVector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
  using IntVector = Core::TDynamicVector<int, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

  static int IpCount(int count);

  int m_size = 0;
  DoubleVector m_w;
  IntVector m_ip;
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
