#pragma once
// Two lists seen as one: the elements of the first, then those of the second.
// Both lists are borrowed and must outlive the mux; a null list counts as empty.

#include "Nimbal/Containers/Vector.h"

namespace Nimbal {
namespace Containers {

template <class I, class V = IVector<I>>
class TConstVectorMux : public virtual IConstVector<I> {
public:
  explicit TConstVectorMux(V* first = nullptr, V* second = nullptr) : m_first(first), m_second(second) {}
  ~TConstVectorMux() override {}

  void Set(V* first, V* second) {
    m_first = first;
    m_second = second;
  }
  // The second list comes first from now on.
  void Swap() {
    V* first = m_first;
    m_first = m_second;
    m_second = first;
  }
  V* GetFirst() const { return m_first; }
  V* GetSecond() const { return m_second; }

  int GetCount() const override { return FirstCount() + (m_second ? m_second->GetCount() : 0); }
  const I& GetAt(int index) const override {
    const int firstCount = FirstCount();
    const V* source = m_first;
    if (index >= firstCount) {
      source = m_second;
      index -= firstCount;
    }
    return source->GetAt(index);
  }

protected:
  int FirstCount() const { return m_first ? m_first->GetCount() : 0; }

  V* m_first;
  V* m_second;
};

template <class I, class V = IVector<I>>
class TVectorMux : public TConstVectorMux<I, V>, public virtual IVector<I> {
public:
  explicit TVectorMux(V* first = nullptr, V* second = nullptr) : TConstVectorMux<I, V>(first, second) {}
  ~TVectorMux() override {}

  using TConstVectorMux<I, V>::GetAt;
  I& GetAt(int index) override {
    const int firstCount = this->FirstCount();
    if (index < firstCount) return this->m_first->GetAt(index);
    return this->m_second->GetAt(index - firstCount);
  }
};

}  // namespace Containers
}  // namespace Nimbal
