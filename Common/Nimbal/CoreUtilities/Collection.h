#pragma once
// A fixed-size list of objects, each allocated on its own (so their addresses
// never change), seen as one of their bases.

#include "Nimbal/Containers/Vector.h"

namespace Nimbal {
namespace CoreUtilities {

template <class C, class I, class V = Containers::IVector<I>>
class TCollection : public V {
public:
  // Element i is a copy of items[i], or a default C when items is null.
  // A negative count gives an empty collection.
  explicit TCollection(int count = 0, const C* items = nullptr) {
    if (count <= 0) return;
    m_items = new C*[count]();
    try {
      for (; m_count < count; ++m_count) m_items[m_count] = items ? new C(items[m_count]) : new C();
    } catch (...) {
      Release();
      throw;
    }
  }
  // Copying would make two owners of the same elements.
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  ~TCollection() override { Release(); }

  int GetCount() const override { return m_count; }
  const I& GetAt(int index) const override { return *m_items[index]; }
#if defined(__clang__)  // overrides the writable access only when V is a writable vector
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  I& GetAt(int index) { return *m_items[index]; }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

private:
  // Elements in index order, then the array.
  void Release() {
    for (int i = 0; i < m_count; ++i) delete m_items[i];
    delete[] m_items;
    m_items = nullptr;
    m_count = 0;
  }

  int m_count = 0;
  C** m_items = nullptr;
};

}  // namespace CoreUtilities
}  // namespace Nimbal
