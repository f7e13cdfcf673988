/*
 * Manages an aggregate's member list, with the single flag m_owned deciding for the whole list
 * whether a dropped pointer is deleted. Copying, assigning, reading and AdoptShape set the flag to
 * 1, because they fill the list with new objects; otherwise it keeps the value given at
 * construction. HasShapeOf must have returned true before CopyValuesFrom runs, since the latter
 * casts and dereferences without checks of its own. DescribeShape and AdoptShape form a pair and
 * go through the members in the same order.
 */
#include "Nimbal/Math/FunctionsAggregate.h"

#include "Nimbal/Serialization/TypeSerializer.h"
#include "Nimbal/Serialization/VectorSerializer.h"

namespace Nimbal {
namespace Math {

namespace {

// Clones of the source's members, null where the source's entry is null.
template <class V>
void CloneEntries(const V& source, V& target) {
  // target must already have the source's count; both callers size it first.
  for (int i = 0; i < source.GetCount(); ++i) target[i] = source[i] ? source[i]->Clone() : nullptr;
}

}  // namespace

template <class I>
TNFunctionsAggregate<I>::TNFunctionsAggregate(int count, bool owned)
    : m_functions(count > 0 ? count : 0), m_owned(owned ? 1 : 0) {}

template <class I>
TNFunctionsAggregate<I>::TNFunctionsAggregate(const TNFunctionsAggregate& other)
    : I(other), Containers::IConstCount(other), Containers::ICount(other), m_functions(other.GetCount()), m_owned(1) {
  CloneEntries(other.m_functions, m_functions);
}

template <class I>
TNFunctionsAggregate<I>& TNFunctionsAggregate<I>::operator=(const TNFunctionsAggregate& other) {
  if (this == &other) return *this;
  // Cloned before anything is dropped: the source may borrow what this one owns.
  FunctionsVector clones(other.GetCount());
  CloneEntries(other.m_functions, clones);
  // Clear has to run while m_owned still describes the old members; setting the flag to 1 first
  // would delete borrowed ones. After the swap, clones holds only the emptied list.
  Clear();
  m_functions.Swap(clones);
  m_owned = 1;
  return *this;
}

template <class I>
TNFunctionsAggregate<I>::~TNFunctionsAggregate() {
  Clear();
}

template <class I>
void TNFunctionsAggregate<I>::Clear() {
  if (m_owned) {
    for (int i = 0; i < m_functions.GetCount(); ++i) {
      const I* member = m_functions[i];
      // The slot is nulled before the delete, so the list never holds a pointer to a member being
      // destroyed.
      m_functions[i] = nullptr;
      delete member;
    }
  }
  m_functions.Resize(0, true);
}

template <class I>
void TNFunctionsAggregate<I>::SetCount(int count) {
  if (count < 0) count = 0;
  const int oldCount = m_functions.GetCount();
  if (count == oldCount) return;
  // Going from 5 to 3 drops members 3 and 4 here, and the last loop does nothing; going from 2 to
  // 4 skips this loop and nulls slots 2 and 3 below.
  for (int i = count; i < oldCount; ++i) {
    const I* member = m_functions[i];
    m_functions[i] = nullptr;
    if (m_owned) delete member;
  }
  m_functions.Resize(count, true);
  for (int i = oldCount; i < count; ++i) m_functions[i] = nullptr;
}

template <class I>
void TNFunctionsAggregate<I>::SetFunction(int index, const I* function) {
  if (index < 0 || index >= m_functions.GetCount()) return;
  const I* previous = m_functions[index];
  m_functions[index] = function;
  // Setting the pointer already held deletes nothing. An owning aggregate must not hold one
  // function at two indices, because Clear deletes slot by slot.
  if (m_owned && previous != function) delete previous;
}

template <class I>
const I* TNFunctionsAggregate<I>::GetFunction(int index) const {
  if (index < 0 || index >= m_functions.GetCount()) return nullptr;
  return m_functions[index];
}

template <class I>
bool TNFunctionsAggregate<I>::Serialize(Serialization::IWriteDataStream& stream) const {
  using Writers = Core::TDynamicVector<Serialization::CTypeSerializer, Core::CStepGrowthStrategy,
                                       Core::TEqualOperatorCopier>;
  Writers writers(m_functions.GetCount());
  for (int i = 0; i < m_functions.GetCount(); ++i) writers[i].SetMember(m_functions[i]);
  return stream.WriteObject("functions", Serialization::TVectorSerializer<Writers>(writers, "item"));
}

template <class I>
bool TNFunctionsAggregate<I>::DeSerialize(const Serialization::IReadDataStream& stream) {
  Clear();
  m_owned = 1;

  // The list reader checks the stored count against what the data holds before
  // it makes any reader, and attempts every item.
  using Readers = Core::TDynamicVector<Serialization::TRuntimeDeSerializer<I>, Core::CStepGrowthStrategy,
                                       Core::TEqualOperatorCopier>;
  Readers readers;
  Serialization::TDynamicVectorDeSerializer<Readers> list(readers, "item");
  const bool result = stream.ReadObject("functions", list);
  if (!result) {
    // Items read before the failure have not reached m_functions, so Clear would not find them;
    // they are deleted here.
    for (int i = 0; i < readers.GetCount(); ++i) readers[i].DeleteObject();
    return false;
  }
  m_functions.Resize(readers.GetCount(), true);
  for (int i = 0; i < readers.GetCount(); ++i) m_functions[i] = readers[i].GetObject();
  return true;
}

template <class I>
bool TNFunctionsAggregate<I>::HasShapeOf(const I& source) const {
  if (!m_owned || typeid(source) != typeid(*this)) return false;
  const TNFunctionsAggregate& other = dynamic_cast<const TNFunctionsAggregate&>(source);
  const int count = m_functions.GetCount();
  if (other.m_functions.GetCount() != count) return false;
  for (int i = 0; i < count; ++i) {
    const I* mine = m_functions[i];
    const I* theirs = other.m_functions[i];
    if (mine == nullptr || theirs == nullptr) {
      // At least one of the two is null here, so unequal pointers mean that only one side has a
      // member.
      if (mine != theirs) return false;
    } else if (!mine->HasShapeOf(*theirs)) {
      return false;
    }
  }
  return true;
}

template <class I>
void TNFunctionsAggregate<I>::CopyValuesFrom(const I& source) {
  const TNFunctionsAggregate& other = dynamic_cast<const TNFunctionsAggregate&>(source);
  // Owned members: HasShapeOf made sure of it.
  for (int i = 0; i < m_functions.GetCount(); ++i) {
    if (m_functions[i] != nullptr) const_cast<I*>(m_functions[i])->CopyValuesFrom(*other.m_functions[i]);
  }
}

template <class I>
void TNFunctionsAggregate<I>::DescribeShape(CFunctionShape& shape) const {
  // GetTypeId gives the concrete class, which the reader needs to create the right kind; the count
  // tells AdoptShape how many members to take.
  shape.AddFunctionNode(this->GetTypeId(), m_functions.GetCount());
  for (int i = 0; i < m_functions.GetCount(); ++i) shape.Add(m_functions[i]);
}

template <class I>
bool TNFunctionsAggregate<I>::AdoptShape(int count, CFunctionShape::CReader& reader) {
  Clear();
  m_owned = 1;
  m_functions.Resize(count > 0 ? count : 0, true);
  // Once the reader has failed, the remaining calls return null. Each slot is therefore set even
  // when the result is false, and the destructor can delete what was built so far.
  for (int i = 0; i < m_functions.GetCount(); ++i) m_functions[i] = reader.NextFunction();
  return count >= 0 && !reader.Failed();
}

template class TNFunctionsAggregate<IFunction>;

}  // namespace Math
}  // namespace Nimbal
