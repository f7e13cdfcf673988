#pragma once
// Growable arrays. TNCDynamicVector forgets its elements when it reallocates;
// TDynamicVector keeps the leading ones. Both are parameterised by a growth
// strategy (how the capacity follows the count) and, for the keeping kind, a
// copier (raw bytes for plain values, assignment for objects).
//
// Every element of the buffer (capacity many) is constructed when the buffer is
// allocated and destroyed, last to first, when it is released. Elements between
// the count and the capacity stay constructed and keep their last value.

#include <climits>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Nimbal {
namespace Core {

// Grows by at least half, capacities in multiples of four, shrinks below two thirds.
class CExpGrowthStrategy {
public:
  // Computed in 64 bits: near the int limit the growth and the rounding would
  // overflow; the result is then held at the limit (still at least the count).
  int GetTargetCapacity(int count, int capacity) const {
    long long target;
    if (count > capacity) {
      const long long grown = (3LL * capacity) / 2;
      target = count > grown ? count : grown;
    } else {
      target = count >= (2LL * capacity) / 3 ? capacity : count;
    }
    if (target != 0) target = ((target - 1) / 4) * 4 + 4;
    return target > INT_MAX ? INT_MAX : static_cast<int>(target);
  }
};

// Grows by at least the step; shrinks when the count falls more than a step below.
class CStepGrowthStrategy {
public:
  explicit CStepGrowthStrategy(int step = 1) : m_step(step) {}
  int GetStep() const { return m_step; }
  int GetTargetCapacity(int count, int capacity) const {
    const long long step = m_step;
    if (count > capacity) {
      const long long grown = capacity + step;
      if (count > grown) return count;
      return grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
    }
    return count < capacity - step ? count : capacity;
  }

private:
  int m_step;
};

// Copies kept elements as raw bytes: only for plain values.
struct TMemoryCopier {
  template <class T>
  static void Copy(T* target, const T* source, int count) {
    static_assert(std::is_trivially_copyable<T>::value, "TMemoryCopier copies plain values only");
    if (count > 0) std::memcpy(static_cast<void*>(target), static_cast<const void*>(source), sizeof(T) * count);
  }
};

// Copies kept elements one by one with their assignment.
struct TEqualOperatorCopier {
  template <class T>
  static void Copy(T* target, const T* source, int count) {
    for (int i = 0; i < count; ++i) target[i] = source[i];
  }
};

template <class T, class Growth>
class TNCDynamicVector {
public:
  explicit TNCDynamicVector(const Growth& growth = Growth()) : m_growth(growth) {}
  explicit TNCDynamicVector(int count, const Growth& growth = Growth()) : m_growth(growth) {
    if (count > 0) {
      m_buffer = new T[count]();
      m_count = m_capacity = count;
    }
  }
  TNCDynamicVector(const TNCDynamicVector&) = delete;
  TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

  virtual ~TNCDynamicVector() { Release(); }

  // Sets the count; reallocates when the strategy asks for more room, or for
  // less room when shrinking is allowed. A reallocation here keeps nothing.
  virtual void Resize(int count, bool shrink = false) { ResizeKeeping(count, shrink, nullptr); }

  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  T* GetBuffer() { return m_buffer; }
  const T* GetBuffer() const { return m_buffer; }
  T& operator[](int index) { return m_buffer[index]; }
  const T& operator[](int index) const { return m_buffer[index]; }
  const Growth& GetGrowthStrategy() const { return m_growth; }

  // Takes over an array allocated with new[] holding `count` constructed elements.
  void AttachBuffer(T* buffer, int count) {
    Release();
    m_buffer = buffer;
    m_count = m_capacity = buffer && count > 0 ? count : 0;
  }
  // Hands the array to the caller (delete[]); the vector becomes empty.
  T* DetachBuffer() {
    T* buffer = m_buffer;
    m_buffer = nullptr;
    m_count = m_capacity = 0;
    return buffer;
  }

protected:
  using KeepFunction = void (*)(T*, const T*, int);

  void ResizeKeeping(int count, bool shrink, KeepFunction keep) {
    if (count < 0) count = 0;
    int target = m_growth.GetTargetCapacity(count, m_capacity);
    if (target > m_capacity || (target < m_capacity && shrink)) {
      // Held by a smart pointer until the kept elements are in: should an
      // element's assignment throw, the new array goes and the vector is unchanged.
      std::unique_ptr<T[]> buffer(target > 0 ? new T[target]() : nullptr);
      if (keep && buffer) keep(buffer.get(), m_buffer, m_count < target ? m_count : target);
      delete[] m_buffer;
      m_buffer = buffer.release();
      m_capacity = target;
    }
    m_count = count;
  }

  void Release() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_count = m_capacity = 0;
  }

  T* m_buffer = nullptr;
  int m_count = 0;
  int m_capacity = 0;
  Growth m_growth;
};

template <class T, class Growth, class Copier>
class TDynamicVector : public TNCDynamicVector<T, Growth> {
  using Base = TNCDynamicVector<T, Growth>;

public:
  explicit TDynamicVector(const Growth& growth = Growth()) : Base(growth) {}
  explicit TDynamicVector(int count, const Growth& growth = Growth()) : Base(count, growth) {}
  // A copy holds exactly the source's count, elements copied with the copier.
  TDynamicVector(const TDynamicVector& other) : Base(other.m_count, other.m_growth) {
    Copier::Copy(this->m_buffer, other.m_buffer, other.m_count);
  }
  TDynamicVector& operator=(const TDynamicVector& other) {
    if (this != &other) {
      if (this->m_count != other.m_count || this->m_capacity < other.m_count) {
        TDynamicVector copy(other);
        Swap(copy);
      } else {
        Copier::Copy(this->m_buffer, other.m_buffer, other.m_count);
      }
    }
    return *this;
  }
  ~TDynamicVector() override {}

  // As the base, but a reallocation keeps the first min(count, capacity) elements.
  void Resize(int count, bool shrink = false) override {
    this->ResizeKeeping(count, shrink, &Copier::template Copy<T>);
  }

  void Swap(TDynamicVector& other) {
    T* buffer = this->m_buffer;
    this->m_buffer = other.m_buffer;
    other.m_buffer = buffer;
    int n = this->m_count;
    this->m_count = other.m_count;
    other.m_count = n;
    n = this->m_capacity;
    this->m_capacity = other.m_capacity;
    other.m_capacity = n;
    Growth growth = this->m_growth;
    this->m_growth = other.m_growth;
    other.m_growth = growth;
  }
};

}  // namespace Core
}  // namespace Nimbal
