#pragma once
// A function of one variable made of any number of other functions, its members,
// in an ordered list whose length can change. The aggregate holds, counts,
// stores and copies the members; the concrete kinds decide how they are
// evaluated (TFunctionsOperation folds them with an arithmetic operation,
// CFunctionsComposition applies them one after the other).
//
// A member may be null: evaluation skips it and storing writes it empty. Either
// every member belongs to the aggregate (owned: deleted when it falls away, is
// replaced or the aggregate goes) or none does. Setting members never clones, so
// a borrowing aggregate can be rebuilt over existing curves without allocating a
// function object. Copies, and aggregates read from stored data, own their
// members.
//
// Evaluate, GetCount, Clone and Serialize only read the aggregate [any];
// SetCount, SetFunction, DeSerialize and assignment change it and must not
// overlap any other call on the same aggregate.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Math {

// I is IFunction, the one shape with aggregates.
template <class I>
class TNFunctionsAggregate : public virtual I, public virtual Containers::ICount {
public:
  using FunctionsVector = Core::TDynamicVector<const I*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  // count null members (a negative count counts as 0); owned applies to every
  // member set later.
  explicit TNFunctionsAggregate(int count = 0, bool owned = false);
  // The same count; member i is a clone of the source's member i (null stays
  // null), and the copy owns them whether the source did or not.
  TNFunctionsAggregate(const TNFunctionsAggregate& other);
  // As the copy constructor, replacing (and, when owned, deleting) the members
  // held so far; assigning an aggregate to itself changes nothing.
  TNFunctionsAggregate& operator=(const TNFunctionsAggregate& other);
  // Deletes the members from index 0 up when it owns them.
  ~TNFunctionsAggregate() override;

  int GetCount() const override { return m_functions.GetCount(); }  // [any]
  // Members from count on fall away (deleted when owned); new members are null.
  // A negative count counts as 0. [any]
  void SetCount(int count) override;

  // Replaces member index by function (null allowed), deleting the previous one
  // first when owned. function becomes a member on the aggregate's terms: owned
  // when the aggregate owns its members. An index outside 0 to count - 1 changes
  // nothing and function is not taken over. [any]
  void SetFunction(int index, const I* function);
  // Member index, or null (also outside 0 to count - 1). [any]
  const I* GetFunction(int index) const;
  bool IsOwned() const { return m_owned != 0; }  // [any]

  // One nested object "functions": int "itemCount", then "item0", "item1", ...,
  // each a polymorphic member (an empty one for a null member). [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Drops the members held so far and reads the list; from then on the aggregate
  // owns its members. A list that cannot be read whole (no "functions", a count
  // missing or larger than the data could hold, any item that fails) leaves the
  // aggregate empty and gives false; nothing is kept of a half-read list. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  // Same class and count, each member null where source's is and otherwise of
  // its shape; only an aggregate that owns its members takes values. [audio]
  bool HasShapeOf(const I& source) const override;
  void CopyValuesFrom(const I& source) override;
  // The aggregate's node with its count, then its members. [audio]
  void DescribeShape(CFunctionShape& shape) const override;
  // Owns count members taken from reader. [any] but not [audio]
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override;

  // A new deep copy of the same kind, owned by the caller; Clone returns it seen
  // as I. [any]
  virtual TNFunctionsAggregate* CloneAggregate() const = 0;
  // A new aggregate of the same kind without members, owning the members it
  // will be given when owned is true; owned by the caller. Lets a user that was
  // handed a prototype build its own aggregate of that kind. [any]
  virtual TNFunctionsAggregate* CreateEmptyAggregate(bool owned) const = 0;

protected:
  // Deletes the non-null members when owned and empties the list.
  void Clear();

  FunctionsVector m_functions;
  int m_owned;  // 1: the members belong to the aggregate
};

extern template class TNFunctionsAggregate<IFunction>;

}  // namespace Math
}  // namespace Nimbal
