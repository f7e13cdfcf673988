// N-ary aggregates: the four operations and the composition chain, their
// members (borrowed and owned), copies, stored form and the bounds on stored
// lists; the vector of function pointers that filters publish curves with.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/CompositeTestSupport.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Math/FunctionsComposition.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/ClassIdTable.h"

using namespace Nimbal::Math;
using Nimbal::Serialization::CMemDataObject;
using Nimbal::Serialization::IWriteDataStream;
using Nimbal::Serialization::ISerialize;
using NimbalTest::CTrackedFunction;
using NimbalTest::Identity;
using NimbalTest::RecordOf;
using NimbalTest::STrackedParts;
using NimbalTest::StoredClassId;
using NimbalTest::WriteMemberRecord;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

using Aggregate = TNFunctionsAggregate<IFunction>;
using Sum = TFunctionsOperation<&FL::Sum>;
using Difference = TFunctionsOperation<&FL::Difference>;
using Product = TFunctionsOperation<&FL::Product>;
using Quotient = TFunctionsOperation<&FL::Division>;

// The ids are looked up by class name and serve both as input to the factory and as the expected
// result of GetTypeId.
const char* const kIFunctionId = StoredClassId("Nimbal::Math::IFunction");
const char* const kSumId = StoredClassId("Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Sum>");
const char* const kDifferenceId = StoredClassId("Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Difference>");
const char* const kProductId = StoredClassId("Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Product>");
const char* const kQuotientId = StoredClassId("Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Division>");
const char* const kCompositionId = StoredClassId("Nimbal::Math::CFunctionsComposition");
const char* const kIdentityId = StoredClassId("Nimbal::Math::TFunction<&Nimbal::Math::FunctionsLibrary::Identity>");

// These return shared instances, which may only be borrowed. An owning aggregate has to be given a
// Clone() instead, as it deletes its members.
const IFunction* Square() { return TFunction<&FL::Square>::GetInstance(); }
const IFunction* Negate() { return TFunction<&FL::Negate>::GetInstance(); }

// A factory-made aggregate of the kind, created as stored data creates it.
std::unique_ptr<Aggregate> MakeByFactory(const char* id) {
  // The object arrives through the IFunction interface and is narrowed by a checked cast. If it is
  // no aggregate it is deleted here, so nothing leaks; if none was created, the cast and the
  // delete both accept null and the result is null.
  IFunction* function = static_cast<IFunction*>(Nimbal::Runtime::CreateObject(id, kIFunctionId));
  Aggregate* aggregate = dynamic_cast<Aggregate*>(function);
  if (!aggregate) delete function;
  return std::unique_ptr<Aggregate>(aggregate);
}

// The count has to be set first, since SetFunction ignores an index outside the range. Members at
// indexes that remain are replaced one by one, and an owning aggregate takes over each pointer
// passed in.
void SetMembers(Aggregate& aggregate, std::initializer_list<const IFunction*> members) {
  aggregate.SetCount(static_cast<int>(members.size()));
  int i = 0;
  for (const IFunction* member : members) aggregate.SetFunction(i++, member);
}

// The counts of live objects in these tests are absolute, so they include the tracked functions on
// the test's own stack.
class Aggregates : public NimbalTest::CTrackedPartsTest {};

// ---- Evaluation ----

TEST_F(Aggregates, OperationsFoldTheirMembersLeftToRightSkippingNullOnes) {
  struct Case {
    const char* id;
    float squareAfterIdentity;  // [x, x²] at 3
    float squareAfterNull;      // [null, x²] at 3: the fold starts at 0
  };
  // At 3 the members give 3 and 9: 3 + 9 = 12, 3 - 9 = -6, 3 * 9 = 27 and 3 / 9. With a null
  // member in front the fold goes on from 0 instead: 0 + 9, 0 - 9, 0 * 9 and 0 / 9.
  const Case cases[] = {{kSumId, 12.0f, 9.0f},
                        {kDifferenceId, -6.0f, -9.0f},
                        {kProductId, 27.0f, 0.0f},
                        {kQuotientId, 3.0f / 9.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<Aggregate> operation = MakeByFactory(c.id);
    ASSERT_NE(nullptr, operation);
    EXPECT_STREQ(c.id, operation->GetTypeId());
    // A factory-made aggregate starts empty and borrowing, which is why the shared instances can
    // be set into it below.
    EXPECT_EQ(0, operation->GetCount());
    EXPECT_FALSE(operation->IsOwned());
    EXPECT_EQ(0.0f, operation->Evaluate(3.0f));

    operation->SetCount(2);
    // Two null members give 0, the same as no members.
    EXPECT_EQ(0.0f, operation->Evaluate(3.0f));

    SetMembers(*operation, {Identity(), Square()});
    EXPECT_EQ(c.squareAfterIdentity, operation->Evaluate(3.0f));
    SetMembers(*operation, {Identity(), nullptr, Square()});
    // A null member after the first is skipped and leaves the running value alone; only a null in
    // front changes the result.
    EXPECT_EQ(c.squareAfterIdentity, operation->Evaluate(3.0f));
    SetMembers(*operation, {nullptr, Square()});
    EXPECT_EQ(c.squareAfterNull, operation->Evaluate(3.0f));
    SetMembers(*operation, {Square()});  // one member alone is its own value
    EXPECT_EQ(9.0f, operation->Evaluate(3.0f));
  }
}

TEST_F(Aggregates, QuotientByZeroGivesTheFloatResult) {
  Quotient quotient;
  SetMembers(quotient, {Identity(), Identity()});
  // 0 / 0 is NaN, which equals nothing, itself included, so it needs isnan and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(quotient.Evaluate(0.0f)));
  CTrackedFunction zero(0.0f);
  SetMembers(quotient, {Identity(), &zero});
  EXPECT_EQ(INFINITY, quotient.Evaluate(2.0f));
  // The local zero is declared after the quotient and destroyed before it, so the borrowed
  // pointers are dropped while they are still valid.
  quotient.SetCount(0);
}

// The order shows in the sign: square then negate gives -(3 * 3) = -9, negate then square gives
// (-3) * (-3) = 9.
TEST_F(Aggregates, CompositionAppliesMemberZeroFirst) {
  std::unique_ptr<Aggregate> composition = MakeByFactory(kCompositionId);
  ASSERT_NE(nullptr, composition);
  EXPECT_EQ(3.0f, composition->Evaluate(3.0f));  // no member: the identity
  SetMembers(*composition, {Square(), Negate()});
  EXPECT_EQ(-9.0f, composition->Evaluate(3.0f));
  SetMembers(*composition, {Negate(), Square()});
  EXPECT_EQ(9.0f, composition->Evaluate(3.0f));
  // In a chain a null member passes its input on, even in front. This differs from the operations,
  // where a null in front makes the fold start at 0.
  SetMembers(*composition, {nullptr, Square()});
  EXPECT_EQ(9.0f, composition->Evaluate(3.0f));
  SetMembers(*composition, {nullptr, nullptr});
  EXPECT_EQ(3.0f, composition->Evaluate(3.0f));
}

// ---- Members and ownership ----

TEST_F(Aggregates, BorrowingAggregateNeverDeletesItsMembers) {
  CTrackedFunction a(1.0f);
  CTrackedFunction b(2.0f);
  CTrackedFunction c(3.0f);
  {
    Sum sum;
    SetMembers(sum, {&a, &b, &c});
    // Each tracked function multiplies x by its factor, so at 1 the sum is 1 + 2 + 3 = 6.
    EXPECT_EQ(6.0f, sum.Evaluate(1.0f));
    sum.SetCount(1);           // b and c fall away
    sum.SetFunction(0, &b);    // a is replaced
    sum.SetCount(2);
    sum.SetFunction(1, &c);
    EXPECT_EQ(5.0f, sum.Evaluate(1.0f));
  }
  // Members were dropped by shrinking, by replacement and by the sum's destructor, and none of
  // these ways may delete a borrowed one.
  EXPECT_EQ(3, STrackedParts::s_alive);
}

TEST_F(Aggregates, OwningAggregateDeletesExactlyWhatFallsAwayOrIsReplaced) {
  bool deleted[4] = {false, false, false, false};
  {
    // The second argument makes the product own its members; each flag in the array records the
    // deletion of one of them.
    Product product(0, true);
    product.SetCount(3);
    for (int i = 0; i < 3; ++i) product.SetFunction(i, new CTrackedFunction(2.0f, &deleted[i]));
    EXPECT_EQ(8.0f, product.Evaluate(1.0f));

    product.SetCount(3);  // the same count changes nothing
    EXPECT_EQ(3, STrackedParts::s_alive);

    // Only the member beyond the new count goes; the first two keep their places.
    product.SetCount(2);
    EXPECT_TRUE(deleted[2]);
    EXPECT_FALSE(deleted[0] || deleted[1]);

    product.SetFunction(0, new CTrackedFunction(5.0f, &deleted[3]));
    EXPECT_TRUE(deleted[0]);
    EXPECT_FALSE(deleted[1]);
    // The replaced factor changes the product from 2 * 2 to 5 * 2.
    EXPECT_EQ(10.0f, product.Evaluate(1.0f));

    // Without a check for the same pointer the product would delete the member and then keep it.
    product.SetFunction(1, product.GetFunction(1));  // setting a member again keeps it
    EXPECT_FALSE(deleted[1]);

    // Outside the range: nothing changes and the function is not taken over.
    CTrackedFunction outside(7.0f);
    // The count is 2, so index 2 is the first one out of range. The function lives on the stack,
    // and an owning product that took it over would later delete an object that never came from
    // new.
    product.SetFunction(2, &outside);
    product.SetFunction(-1, &outside);
    EXPECT_EQ(2, product.GetCount());
    EXPECT_EQ(10.0f, product.Evaluate(1.0f));
  }
  EXPECT_TRUE(deleted[1] && deleted[3]);
}

TEST_F(Aggregates, GrowingGivesNullMembers) {
  Sum sum(0, true);
  sum.SetCount(2);
  sum.SetFunction(0, new CTrackedFunction(1.0f));
  sum.SetFunction(1, new CTrackedFunction(1.0f));
  sum.SetCount(0);
  // Shrinking an owning aggregate to zero deletes its members at once, without waiting for the
  // destructor.
  EXPECT_EQ(0, STrackedParts::s_alive);
  sum.SetCount(3);
  ASSERT_EQ(3, sum.GetCount());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nullptr, sum.GetFunction(i));
  // Shrinking by one keeps the storage; the entry that comes back is still null.
  sum.SetFunction(2, new CTrackedFunction(1.0f));
  sum.SetCount(2);
  sum.SetCount(3);
  // A pointer left behind in the kept storage would come back here as a deleted member, and would
  // be deleted a second time later.
  EXPECT_EQ(nullptr, sum.GetFunction(2));
  EXPECT_EQ(0.0f, sum.Evaluate(4.0f));
}

// ---- Copies ----

TEST_F(Aggregates, CopiesOwnClonesOfEveryMember) {
  auto* a = new CTrackedFunction(1.0f);
  auto* b = new CTrackedFunction(2.0f);
  // The source borrows, but each of the three ways to copy it must give an owner, so that the
  // result does not depend on how long the source's members live.
  Difference borrowing;
  SetMembers(borrowing, {a, nullptr, b});
  Difference copy(borrowing);
  std::unique_ptr<IFunction> clone(borrowing.Clone());
  std::unique_ptr<Aggregate> cloneAggregate(borrowing.CloneAggregate());
  // The source lets go of its members before they are deleted below, so it holds no dangling
  // pointers.
  borrowing.SetCount(0);
  delete a;
  delete b;

  EXPECT_TRUE(copy.IsOwned());
  ASSERT_EQ(3, copy.GetCount());
  // A null member is copied as null and keeps its index, so the later members do not move up.
  EXPECT_EQ(nullptr, copy.GetFunction(1));
  // At 3 the members give 3 and 6, and 3 - 6 = -3 with the null in between skipped.
  EXPECT_EQ(-3.0f, copy.Evaluate(3.0f));
  EXPECT_STREQ(kDifferenceId, clone->GetTypeId());
  EXPECT_EQ(-3.0f, clone->Evaluate(3.0f));
  EXPECT_EQ(-3.0f, cloneAggregate->Evaluate(3.0f));
  EXPECT_TRUE(cloneAggregate->IsOwned());
  EXPECT_EQ(6, STrackedParts::s_alive);  // two clones for each of the three copies
}

TEST_F(Aggregates, AssignmentReplacesTheMembersWithClones) {
  bool deleted = false;
  Sum target(0, true);
  SetMembers(target, {new CTrackedFunction(9.0f, &deleted)});
  CTrackedFunction twice(2.0f);
  Sum source;
  SetMembers(source, {&twice, &twice});
  // The target deletes its old member and ends up with two separate clones, although the source
  // lists the same function twice.
  target = source;
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(target.IsOwned());
  EXPECT_EQ(2, target.GetCount());
  EXPECT_NE(&twice, target.GetFunction(0));
  EXPECT_EQ(4.0f, target.Evaluate(1.0f));
  // The function on the stack and the target's two clones.
  EXPECT_EQ(3, STrackedParts::s_alive);

  // A source that borrows the target's own members: they are cloned before the
  // target lets them go.
  Sum borrowsTarget;
  SetMembers(borrowsTarget, {target.GetFunction(0)});
  // If the old members were released first, the only member of the source would be gone before it
  // could be cloned.
  target = borrowsTarget;
  EXPECT_EQ(2.0f, target.Evaluate(1.0f));
  // The source still holds the address of the member that the assignment released. It only
  // borrows, so clearing it drops the stale pointer without another delete.
  borrowsTarget.SetCount(0);
}

TEST_F(Aggregates, SelfAssignmentKeepsTheMembers) {
  bool deleted = false;
  Product product(0, true);
  SetMembers(product, {new CTrackedFunction(3.0f, &deleted), nullptr, new CTrackedFunction(2.0f)});
  const IFunction* first = product.GetFunction(0);
  Product& same = product;
  // The call goes through a reference to the same object, so the assignment has to recognise
  // itself by address at run time.
  product = same;
  EXPECT_FALSE(deleted);
  // The same address means that the members were left in place, not replaced by equal clones.
  EXPECT_EQ(first, product.GetFunction(0));
  EXPECT_EQ(6.0f, product.Evaluate(1.0f));
  EXPECT_EQ(2, STrackedParts::s_alive);
}

TEST_F(Aggregates, OperationsHeldByValueCopyTheirMembersWhenTheVectorGrows) {
  CTrackedFunction three(3.0f);
  // The copier named here moves elements to new storage by assignment, so growing the vector
  // relies on the aggregate's operator=, which clones.
  Nimbal::Core::TDynamicVector<Product, Nimbal::Core::CStepGrowthStrategy, Nimbal::Core::TEqualOperatorCopier> products;
  products.Resize(1);
  SetMembers(products[0], {&three, &three});
  products.Resize(4);  // reallocates: element 0 is copied by assignment
  // Both members give 3 at 1, so the product is 9 only if both clones were made.
  EXPECT_EQ(9.0f, products[0].Evaluate(1.0f));
  EXPECT_EQ(0, products[3].GetCount());
  EXPECT_EQ(0.0f, products[3].Evaluate(1.0f));
  products.Resize(0, true);
  // Element 0 owned clones after the growth. They must be gone together with the elements, which
  // leaves only the function on the stack.
  EXPECT_EQ(1, STrackedParts::s_alive);
}

TEST_F(Aggregates, EmptyInstanceOfTheSameKindHasNoMembers) {
  const char* const ids[] = {kSumId, kDifferenceId, kProductId, kQuotientId, kCompositionId};
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    std::unique_ptr<Aggregate> prototype = MakeByFactory(id);
    ASSERT_NE(nullptr, prototype);
    SetMembers(*prototype, {Square(), Square()});
    for (bool owned : {true, false}) {
      // The new aggregate is requested through the base class, so the prototype decides the kind,
      // while the argument alone decides the ownership.
      std::unique_ptr<Aggregate> empty(prototype->CreateEmptyAggregate(owned));
      EXPECT_STREQ(id, empty->GetTypeId());
      EXPECT_EQ(0, empty->GetCount());
      EXPECT_EQ(owned, empty->IsOwned());
    }
    // The prototype keeps its own two members: creating an empty instance neither moves nor clears
    // them.
    EXPECT_EQ(2, prototype->GetCount());
  }
}

// ---- Stored form ----

TEST_F(Aggregates, StoresMembersAsAnIndexedListWithEmptyItemsForNullMembers) {
  Sum sum;
  SetMembers(sum, {Identity(), nullptr});
  // The null member is written as an item of its own, so item numbers match member indexes and the
  // count of 2 includes it.
  EXPECT_EQ(std::string("functions={\n"
                        "itemCount=int:2\n"
                        "item0={\nisNull=bool:false\ntype=string:\"") +
                kIdentityId +
                "\"\ncontent={\n}\n}\n"
                "item1={\nisNull=bool:true\n}\n"
                "}\n",
            RecordOf(sum));

  std::unique_ptr<Aggregate> read = MakeByFactory(kSumId);
  EXPECT_TRUE(NimbalTest::StoreAndRead(sum, *read));
  EXPECT_TRUE(read->IsOwned());
  ASSERT_EQ(2, read->GetCount());
  EXPECT_NE(nullptr, read->GetFunction(0));
  // The identity read back is a new object and not the shared instance, because the aggregate owns
  // what it reads and will delete it.
  EXPECT_NE(Identity(), read->GetFunction(0));
  EXPECT_EQ(nullptr, read->GetFunction(1));
  EXPECT_EQ(RecordOf(sum), RecordOf(*read));
}

TEST_F(Aggregates, NestedAggregatesReadBackToTheSameCurve) {
  // x² - (x + x²), then negated: -(x² - x - x²) = x.
  Difference difference(0, true);
  // The inner sum is created with new because the outer difference owns its members and deletes
  // it.
  Sum* inner = new Sum(0, true);
  // An owning aggregate must not be given the shared instances themselves, hence the clones.
  SetMembers(*inner, {Identity()->Clone(), Square()->Clone()});
  SetMembers(difference, {Square()->Clone(), inner});
  CFunctionsComposition composition(0, true);
  // The composition receives a clone, so the local difference keeps its own members and nothing is
  // owned twice.
  SetMembers(composition, {difference.Clone(), Negate()->Clone()});

  std::unique_ptr<Aggregate> read = MakeByFactory(kCompositionId);
  EXPECT_TRUE(NimbalTest::StoreAndRead(composition, *read));
  // At 3 the difference is 9 - (3 + 9) = -3, and negated it is 3, which is x again.
  for (float x : {-2.0f, 0.5f, 3.0f}) EXPECT_EQ(composition.Evaluate(x), read->Evaluate(x));
  EXPECT_EQ(RecordOf(composition), RecordOf(*read));
}

TEST_F(Aggregates, ReadingLetsBorrowedMembersGoAndOwnsWhatItReads) {
  CTrackedFunction borrowed(2.0f);
  std::unique_ptr<Aggregate> sum = MakeByFactory(kSumId);
  SetMembers(*sum, {&borrowed});
  CMemDataObject data;
  Sum stored;
  SetMembers(stored, {Square()});
  stored.Serialize(data);
  // The old member has to be let go while the aggregate still counts as borrowing. If the switch
  // to owning came first, the function on the stack would be deleted.
  EXPECT_TRUE(sum->DeSerialize(data));
  EXPECT_TRUE(sum->IsOwned());
  EXPECT_EQ(1, STrackedParts::s_alive);
  EXPECT_EQ(9.0f, sum->Evaluate(3.0f));
}

// Writes a "functions" list by hand: the count, then items naming the given
// types (null: an empty item).
class CListRecord : public ISerialize {
public:
  CListRecord(int count, const std::vector<const char*>& types, bool withCount = true)
      : m_count(count), m_types(types), m_withCount(withCount) {}
  bool Serialize(IWriteDataStream& stream) const override {
    // The count is written as given and need not match the number of items, which is how the cases
    // below make lists that contradict themselves.
    if (m_withCount) stream.WriteInt("itemCount", m_count);
    int i = 0;
    // Items are numbered from zero, the same names that the aggregate's own Serialize writes.
    for (const char* type : m_types) WriteMemberRecord(stream, ("item" + std::to_string(i++)).c_str(), type);
    return true;
  }

private:
  int m_count;
  std::vector<const char*> m_types;
  bool m_withCount;
};

// One bad item spoils the whole list: the valid identity in front of it is not kept either, so the
// aggregate is never left with half a curve.
TEST_F(Aggregates, BadStoredListLeavesTheAggregateEmpty) {
  struct Case {
    const char* what;
    int count;
    std::vector<const char*> types;
    bool withCount;
  };
  // The counts cover both sides of the valid range: below zero, one more than the items present,
  // and INT_MAX, which also must end in an ordinary false result.
  const Case cases[] = {
      {"an item names a class without a factory", 2, {kIdentityId, NimbalTest::kUnregisteredId}, true},
      {"an item names a class of another interface", 2, {kIdentityId, "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}"}, true},
      {"an item is missing", 2, {kIdentityId}, true},
      {"no count", 1, {kIdentityId}, false},
      {"a negative count", -1, {kIdentityId}, true},
      {"a count far beyond the data", INT_MAX, {kIdentityId}, true},
      {"a count one beyond the data", 3, {kIdentityId, kIdentityId}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool deleted = false;
    CFunctionsComposition composition(0, true);
    // The aggregate holds a member beforehand, to show that a failed read still deletes what was
    // there.
    SetMembers(composition, {new CTrackedFunction(2.0f, &deleted)});
    CMemDataObject data;
    data.WriteObject("functions", CListRecord(c.count, c.types, c.withCount));
    EXPECT_FALSE(composition.DeSerialize(data));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(0, composition.GetCount());
    EXPECT_TRUE(composition.IsOwned());
    // An empty composition acts as the identity, so it can still be evaluated after the failure
    // and gives 3 at 3.
    EXPECT_EQ(3.0f, composition.Evaluate(3.0f));
  }

  Sum sum;
  SetMembers(sum, {Square()});
  CMemDataObject empty;
  // Here the list itself is missing. The sum is emptied just the same, and an empty sum gives 0
  // where the composition gave its input.
  EXPECT_FALSE(sum.DeSerialize(empty));
  EXPECT_EQ(0, sum.GetCount());
  EXPECT_EQ(0.0f, sum.Evaluate(3.0f));
}

// ---- Vectors of function pointers ----

TEST_F(Aggregates, PointersVectorClonesOnSetAndNeverDeletesTheOwnersObjects) {
  CTrackedFunction curve(2.0f);
  CTrackedFunction replacement(5.0f);
  {
    Nimbal::Containers::TPointersValueVector<const IFunction> curves;
    curves.Resize(2);
    EXPECT_EQ(2, curves.GetCount());
    EXPECT_EQ(nullptr, curves.GetVector()[1]);
    // Writing through GetVector stores the caller's pointer as it is, so this entry is borrowed.
    // SetValue below stores a clone instead, and the vector has to tell the two apart when an
    // entry is replaced.
    curves.GetVector()[0] = &curve;
    EXPECT_EQ(&curve, &curves.GetValue(0));

    curves.SetValue(0, replacement);
    EXPECT_NE(&replacement, &curves.GetValue(0));
    EXPECT_EQ(15.0f, curves.GetValue(0).Evaluate(3.0f));
    // The two functions on the stack plus the list's clone of the replacement.
    EXPECT_EQ(3, STrackedParts::s_alive);  // the owner's curve is untouched

    curves.SetValue(0, curve);  // the list's own clone goes
    // The old clone is deleted and a clone of the curve takes its place, so the count stays the
    // same.
    EXPECT_EQ(3, STrackedParts::s_alive);
    EXPECT_EQ(6.0f, curves.GetValue(0).Evaluate(3.0f));

    curves.Resize(1);
    curves.Resize(2);
    // An entry that returns after shrinking is null and does not bring back an earlier pointer.
    EXPECT_EQ(nullptr, curves.GetVector()[1]);
  }
  // The list's remaining clone went with it, and the two functions on the stack are still alive.
  EXPECT_EQ(2, STrackedParts::s_alive);
  EXPECT_EQ(4.0f, curve.Evaluate(2.0f));
}

}  // namespace
