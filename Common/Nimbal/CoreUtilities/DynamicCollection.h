#pragma once
// A growable list of objects held by value and seen as one of their bases.
// The owner sizes it through the vector (m_vector.Resize) and fills the
// elements in place; with a TNCDynamicVector (elements that cannot be copied)
// a reallocation gives fresh default elements instead of keeping the old ones.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace CoreUtilities {

template <class C, class I, class V = Containers::IVector<I>,
          class Vector = Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
class TDynamicCollection : public V {
public:
  TDynamicCollection() {}
  // Exactly count default elements (capacity = count).
  explicit TDynamicCollection(int count) : m_vector(count) {}
  // Same count as the source, each element assigned from the source's.
  TDynamicCollection(const TDynamicCollection& other) : m_vector(other.m_vector.GetCount()) {
    for (int i = 0; i < other.m_vector.GetCount(); ++i) m_vector[i] = other.m_vector[i];
  }
  TDynamicCollection& operator=(const TDynamicCollection& other) {
    if (this != &other) {
      m_vector.Resize(other.m_vector.GetCount(), true);
      for (int i = 0; i < other.m_vector.GetCount(); ++i) m_vector[i] = other.m_vector[i];
    }
    return *this;
  }
  ~TDynamicCollection() override {}

  int GetCount() const override { return m_vector.GetCount(); }
  const I& GetAt(int index) const override { return m_vector[index]; }
#if defined(__clang__)  // overrides the writable access only when V is a writable vector
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  I& GetAt(int index) { return m_vector[index]; }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  Vector& GetVector() { return m_vector; }
  const Vector& GetVector() const { return m_vector; }

  Vector m_vector;
};

}  // namespace CoreUtilities
}  // namespace Nimbal
