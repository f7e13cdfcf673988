#pragma once
// A function of one variable kept as its values at evenly spaced positions from
// min (value 0) to max (value count - 1), read back between them by an
// interpolator chosen at compile time.
//
// The interpolator fixes how many copies of the end values ("pads") stand before
// and after the values in the storage, so that no interpolation tests the ends:
//
//   nearest         [v0 ... vN-1]
//   linear          [v0 ... vN-1] vN-1
//   spline     v0   [v0 ... vN-1] vN-1 vN-1
//
// Whoever writes values through GetValues also refreshes the pads (UpdatePads).
// Tables take no lock: Interpolate only reads and may run on several threads at
// once while nobody changes the table.

#include <climits>

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace Core {

// Index of the storage entry a position in table steps falls on, without ever
// converting an out-of-range float to int: positions are clamped in 64 bits.
inline int LookupIndex(float position, int highest) {
  if (!(position >= 0.0f)) return 0;
  if (position >= 2147483647.0f) return highest;
  const long long index = static_cast<long long>(position);
  return index > highest ? highest : static_cast<int>(index);
}

// The value whose position is closest (halves go up).
template <class V, class P>
struct TNearestInterpolator {
  static constexpr int kPadsBefore = 0;
  static constexpr int kPadsAfter = 0;
  static void FillPads(V*, int) {}
  // `values` is value 0; t is in table steps and count is at least 1.
  static V Interpolate(const V* values, int count, P t) { return values[LookupIndex(t + P(0.5), count - 1)]; }
};

// The straight line between the two values around the position.
template <class V, class P>
struct TLinearInterpolator {
  static constexpr int kPadsBefore = 0;
  static constexpr int kPadsAfter = 1;
  static void FillPads(V* values, int count) { values[count] = values[count - 1]; }
  static V Interpolate(const V* values, int count, P t) {
    const int i = LookupIndex(t, count - 1);
    const V y0 = values[i];
    const V y1 = values[i + 1];
    return (y1 - y0) * (t - P(i)) + y0;
  }
};

// The constrained cubic spline: a Hermite segment between the two values around
// the position whose end slopes are the harmonic mean of the neighbouring secant
// slopes when those have the same strict sign, else 0. It passes through every
// value, never overshoots between two values and is flat at an extremum and at
// both ends of the table.
template <class V, class P>
struct TConstrainedSplineInterpolator {
  static constexpr int kPadsBefore = 1;
  static constexpr int kPadsAfter = 2;
  static void FillPads(V* values, int count) {
    values[-1] = values[0];
    values[count] = values[count - 1];
    values[count + 1] = values[count - 1];
  }
  // Also answers positions from count - 1 up to count (the pads keep the last
  // value there), which the circular lookup relies on.
  static V Interpolate(const V* values, int count, P t) {
    const P s = t + P(1);
    const int i = LookupIndex(s, count);
    const P f = s - P(i);
    const V* q = values - 1 + i;  // q[-1] ... q[2]: storage entries i - 1 ... i + 2
    const V q0 = q[-1];
    const V q1 = q[0];
    const V q2 = q[1];
    const V q3 = q[2];
    const V twoThirds = V(2) / V(3);
    const V d = q2 - q1;
    const V right = (q3 - q2) * d;
    const V m1 = right > V(0) ? right * twoThirds / (q3 - q1) : V(0);
    const V left = (q1 - q0) * d;
    const V m0 = left > V(0) ? left * twoThirds / (q2 - q0) : V(0);
    const V a = d - m1 + (V(-2) * m0);
    const V b = V(2) * m1 - d + m0 - a;
    const V a3 = V(3) * a;
    const V c = d - a3 - b;
    return (c * f + q1) + ((b * f + a3) * (f * f));
  }
};

template <class T, class Interpolator>
class TLookupTable : public virtual Containers::ICount {
public:
  using ValueType = T;
  using InterpolatorType = Interpolator;
  using Function = T (*)(T);

  static constexpr int kPads = Interpolator::kPadsBefore + Interpolator::kPadsAfter;
  // Counts are held below this so that count + pads never overflows.
  static constexpr int kMaxCount = INT_MAX - kPads;

  // With a function, value k is function(((max - min) * inv) * k + min) with
  // inv = 1 / (count - 1), and the pads are function(min) and function(max); a
  // table of one value holds function(min). Without a function min and max are
  // set and every entry is 0. A negative count makes an empty table.
  TLookupTable(int count, Function function, T min, T max) : m_count(ClampCount(count)) {
    m_storage.Resize(m_count + kPads);
    RefreshStorageStart();
    if (function) {
      m_min = min;
      m_max = max;
      UpdateScale();
      Sample(function);
    } else {
      SetMin(min);
      SetMax(max);
      for (int i = 0; i < m_storage.GetCount(); ++i) m_storage[i] = T(0);
    }
  }

  TLookupTable(const TLookupTable& other)
      : m_count(other.m_count), m_storage(other.m_storage), m_min(other.m_min), m_max(other.m_max),
        m_scale(other.m_scale) {
    RefreshStorageStart();
  }

  TLookupTable& operator=(const TLookupTable& other) {
    if (this != &other) {
      m_storage = other.m_storage;
      m_count = other.m_count;
      m_min = other.m_min;
      m_max = other.m_max;
      m_scale = other.m_scale;
      RefreshStorageStart();
    }
    return *this;
  }

  ~TLookupTable() override {}

  // Whether other's values fit in the storage held, so that CopyWithin does
  // not allocate. [any]
  bool CanHold(const TLookupTable& other) const { return other.m_storage.GetCount() <= m_storage.GetCapacity(); }
  // As assignment, within the storage held; only after CanHold(other). [audio]
  void CopyWithin(const TLookupTable& other) {
    if (this == &other) return;
    m_storage.Resize(other.m_storage.GetCount());
    for (int i = 0; i < other.m_storage.GetCount(); ++i) m_storage[i] = other.m_storage[i];
    m_count = other.m_count;
    m_min = other.m_min;
    m_max = other.m_max;
    m_scale = other.m_scale;
    RefreshStorageStart();
  }

  int GetCount() const override { return m_count; }

  // Resizes the storage to count + pads, keeping the entries that fit; new
  // entries are whatever the storage holds. The caller then writes the values
  // and the pads. Negative counts make an empty table.
  void SetCount(int count) override {
    m_count = ClampCount(count);
    m_storage.Resize(m_count + kPads);
    RefreshStorageStart();
    UpdateScale();
  }

  T GetMin() const { return m_min; }
  T GetMax() const { return m_max; }
  void SetMin(T min) {
    m_min = min;
    UpdateScale();
  }
  void SetMax(T max) {
    m_max = max;
    UpdateScale();
  }
  // Table steps per unit of position.
  T GetScale() const { return m_scale; }

  // Value 0; count values follow, then the pads after.
  T* GetValues() { return m_start + Interpolator::kPadsBefore; }
  const T* GetValues() const { return m_start + Interpolator::kPadsBefore; }

  // Writes value i and, at either end, the pads that repeat it.
  void SetValue(int i, T value) {
    T* values = GetValues();
    values[i] = value;
    if (i == 0) {
      for (int k = 1; k <= Interpolator::kPadsBefore; ++k) values[-k] = value;
    }
    if (i == m_count - 1) {
      for (int k = 0; k < Interpolator::kPadsAfter; ++k) values[m_count + k] = value;
    }
  }

  // Copies the end values into the pads after the values were written.
  void UpdatePads() {
    if (m_count > 0) Interpolator::FillPads(GetValues(), m_count);
  }

  // The value at position x; positions beyond the ends (and NaN, which reads as
  // min) give the end values. An empty table gives 0.
  T Interpolate(T x) const { return InterpolateSteps(GetSteps(x)); }

  // Table steps from value 0 to position x, x first clamped to min ... max (NaN
  // reads as min).
  T GetSteps(T x) const {
    T u;
    if (x > m_max) {
      u = m_max;
    } else {
      u = x > m_min ? x : m_min;
    }
    return (u - m_min) * m_scale;
  }

  // The value at t table steps from value 0. A position the storage does not
  // hold (only reachable through extreme bounds) reads the nearest end; an empty
  // table gives 0.
  T InterpolateSteps(T t) const {
    if (m_count <= 0) return T(0);
    if (!(t >= T(0))) {
      t = T(0);
    } else if (t > T(m_count)) {
      t = T(m_count);
    }
    return Interpolator::Interpolate(GetValues(), m_count, t);
  }

private:
  using Storage = TDynamicVector<T, CStepGrowthStrategy, TMemoryCopier>;

  static int ClampCount(int count) { return count < 0 ? 0 : (count > kMaxCount ? kMaxCount : count); }

  void RefreshStorageStart() { m_start = m_storage.GetBuffer(); }

  // Left as it was when min equals max: the positions then all map to value 0.
  void UpdateScale() {
    if (m_min != m_max) m_scale = T(m_count - 1) / (m_max - m_min);
  }

  // Calls the function in storage order.
  void Sample(Function function) {
    if (m_count <= 0) return;
    T* values = GetValues();
    if (Interpolator::kPadsBefore > 0) values[-1] = function(m_min);
    if (m_count == 1) {
      values[0] = function(m_min);
    } else {
      const T inv = T(1) / T(m_count - 1);
      for (int k = 0; k < m_count; ++k) values[k] = function(((m_max - m_min) * inv) * T(k) + m_min);
    }
    for (int k = 0; k < Interpolator::kPadsAfter; ++k) values[m_count + k] = function(m_max);
  }

  int m_count;
  Storage m_storage;
  T* m_start = nullptr;
  T m_min = T(0);
  T m_max = T(0);
  T m_scale = T(0);
};

}  // namespace Core
}  // namespace Nimbal
