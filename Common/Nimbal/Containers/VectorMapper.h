#pragma once
// A list made of entries of other lists: entry i names a source list and an
// index in it. Used to present the items of several owners as one list. The
// sources are borrowed and must outlive the mapper; a copy maps the same items.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace Containers {

template <class I, class V = IVector<I>>
class TVectorMapper : public V {
public:
  struct CDataMapItem {
    V* vector = nullptr;
    int index = 0;
  };
  using Items = Core::TDynamicVector<CDataMapItem, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  ~TVectorMapper() override {}

  // Appends element `index` of `vector` as the last entry.
  void Add(V* vector, int index) {
    const int count = m_items.GetCount();
    m_items.Resize(count + 1);
    m_items[count].vector = vector;
    m_items[count].index = index;
  }
  Items& GetItems() { return m_items; }
  const Items& GetItems() const { return m_items; }

  int GetCount() const override { return m_items.GetCount(); }
  // Read through the source's writable access, as the const view of a writable list.
  const I& GetAt(int index) const override {
    const CDataMapItem& item = m_items[index];
    return item.vector->GetAt(item.index);
  }
#if defined(__clang__)  // overrides the writable access only when V is a writable vector
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  I& GetAt(int index) {
    const CDataMapItem& item = m_items[index];
    return item.vector->GetAt(item.index);
  }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

private:
  Items m_items;
};

}  // namespace Containers
}  // namespace Nimbal
