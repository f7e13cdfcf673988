// Proxies: a function that evaluates an exchangeable target, never null.

#include <gtest/gtest.h>

#include <memory>

#include "support/CompositeTestSupport.h"
#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/FunctionProxy.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/ClassIdTable.h"

using namespace Nimbal::Math;
using Nimbal::Serialization::CMemDataObject;
using NimbalTest::Average;
using NimbalTest::CTrackedBinaryFunction;
using NimbalTest::CTrackedFunction;
using NimbalTest::Identity;
using NimbalTest::RecordOf;
using NimbalTest::STrackedParts;
using NimbalTest::StoredClassId;
using NimbalTest::WriteMemberRecord;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

// The interface id passed to CreateObject and the type in the cast on its result must name the
// same interface, because the cast itself checks nothing.
const char* const kIFunctionId = StoredClassId("Nimbal::Math::IFunction");
const char* const kIBinaryFunctionId = StoredClassId("Nimbal::Math::IBinaryFunction");
const char* const kProxyId = StoredClassId("Nimbal::Math::CFunctionProxy");
const char* const kBinaryProxyId = StoredClassId("Nimbal::Math::CBinaryFunctionProxy");

// The tests compare STrackedParts::s_alive with absolute numbers, so a tracked object added to a
// test changes the counts expected after it.
class Proxies : public NimbalTest::CTrackedPartsTest {};

// A unary proxy falls back to the identity, giving 3 at 3, and a binary one to the average, giving
// (2 + 3) / 2 = 2.5.
TEST_F(Proxies, WithoutTargetTheyBorrowTheSharedInstances) {
  std::unique_ptr<IFunction> made(static_cast<IFunction*>(Nimbal::Runtime::CreateObject(kProxyId, kIFunctionId)));
  ASSERT_NE(nullptr, made);
  EXPECT_STREQ(kProxyId, made->GetTypeId());
  EXPECT_EQ(3.0f, made->Evaluate(3.0f));

  std::unique_ptr<IBinaryFunction> madeBinary(
      static_cast<IBinaryFunction*>(Nimbal::Runtime::CreateObject(kBinaryProxyId, kIBinaryFunctionId)));
  ASSERT_NE(nullptr, madeBinary);
  EXPECT_STREQ(kBinaryProxyId, madeBinary->GetTypeId());
  EXPECT_EQ(2.5f, madeBinary->Evaluate(2.0f, 3.0f));

  // A null target is borrowed whatever the flag says.
  CFunctionProxy proxy(nullptr, true);
  // Comparing addresses shows that the shared instance itself is used, not a clone with equal
  // values.
  EXPECT_EQ(Identity(), &proxy.GetTarget());
  // The owning flag has to be dropped together with the null target; otherwise the proxy would
  // delete the shared instance that other proxies use.
  EXPECT_FALSE(proxy.IsTargetOwned());
  CBinaryFunctionProxy binaryProxy(nullptr, true);
  EXPECT_EQ(Average(), &binaryProxy.GetTarget());
  EXPECT_FALSE(binaryProxy.IsTargetOwned());
  proxy.SetTarget(nullptr, true);
  EXPECT_EQ(Identity(), &proxy.GetTarget());
}

TEST_F(Proxies, SetTargetDeletesOnlyATargetItOwned) {
  bool firstDeleted = false;
  bool secondDeleted = false;
  // Declared outside the block, so it can be seen to survive the proxy that borrows it.
  CTrackedFunction borrowed(5.0f);
  {
    CFunctionProxy proxy;
    proxy.SetTarget(new CTrackedFunction(2.0f, &firstDeleted), true);
    EXPECT_EQ(6.0f, proxy.Evaluate(3.0f));
    // The new target is installed with the owning flag, and the former one, owned too, must be
    // deleted on the way.
    proxy.SetTarget(new CTrackedFunction(3.0f, &secondDeleted), true);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(9.0f, proxy.Evaluate(3.0f));
    // Deleting the old target without comparing the pointers first would leave the proxy holding
    // the object it just deleted.
    proxy.SetTarget(&proxy.GetTarget(), true);  // the same target again is kept
    EXPECT_FALSE(secondDeleted);
    proxy.SetTarget(&borrowed, false);
    EXPECT_TRUE(secondDeleted);
    proxy.SetTarget(&borrowed, false);
    EXPECT_EQ(15.0f, proxy.Evaluate(3.0f));
  }
  EXPECT_EQ(1, STrackedParts::s_alive);  // the borrowed target outlives the proxy

  // One clone shared by several proxies: the first owns it, the others borrow it.
  {
    // The owner is declared first and so destroyed last, after both borrowers.
    CFunctionProxy first;
    CFunctionProxy second;
    CFunctionProxy third;
    auto* shared = new CTrackedFunction(4.0f);
    first.SetTarget(shared, true);
    second.SetTarget(shared, false);
    third.SetTarget(shared, false);
    EXPECT_EQ(8.0f, third.Evaluate(2.0f));
    auto* next = new CTrackedFunction(1.0f);
    // The order matters: the borrowers move to the new target first and the owner last, because
    // the owner's SetTarget deletes the shared object. The other way round the borrowers would
    // point at a deleted target.
    third.SetTarget(next, false);
    second.SetTarget(next, false);
    first.SetTarget(next, true);
    // What is left is the borrowed function from above and the new target.
    EXPECT_EQ(2, STrackedParts::s_alive);
  }
}

// After a failed read the proxy does not keep its former target but falls back to the shared
// instance, so Evaluate works whatever the data held.
TEST_F(Proxies, ReadingTakesTheStoredTargetOrTheSharedInstance) {
  const TFunction<&FL::Square> square;
  CMemDataObject stored;
  // The member is written under "value", the name the proxy reads it by.
  WritePolymorphicMember(stored, "value", &square);
  CMemDataObject empty;
  CMemDataObject nullTarget;
  WriteMemberRecord(nullTarget, "value", nullptr);
  CMemDataObject unknownTarget;
  // This record is well formed but names a class that no factory can create.
  WriteMemberRecord(unknownTarget, "value", NimbalTest::kUnregisteredId);

  bool deleted = false;
  CFunctionProxy proxy(new CTrackedFunction(2.0f, &deleted), true);
  EXPECT_TRUE(proxy.DeSerialize(stored));
  EXPECT_TRUE(deleted);
  // A target created by reading belongs to the proxy, since nobody else holds it.
  EXPECT_TRUE(proxy.IsTargetOwned());
  EXPECT_EQ(9.0f, proxy.Evaluate(3.0f));

  // The square read before is dropped here, although the stream has no "value" at all.
  EXPECT_FALSE(proxy.DeSerialize(empty));
  EXPECT_EQ(Identity(), &proxy.GetTarget());
  EXPECT_FALSE(proxy.IsTargetOwned());

  proxy.SetTarget(new CTrackedFunction(2.0f), true);
  // The result is false as for the missing member, and an owned target is in place beforehand to
  // be replaced.
  EXPECT_FALSE(proxy.DeSerialize(unknownTarget));
  EXPECT_EQ(Identity(), &proxy.GetTarget());

  EXPECT_TRUE(proxy.DeSerialize(nullTarget));  // an empty target is no failure
  EXPECT_EQ(Identity(), &proxy.GetTarget());

  CBinaryFunctionProxy binaryProxy(new CTrackedBinaryFunction(1.0f), true);
  EXPECT_FALSE(binaryProxy.DeSerialize(empty));
  EXPECT_EQ(Average(), &binaryProxy.GetTarget());
  EXPECT_EQ(1.5f, binaryProxy.Evaluate(1.0f, 2.0f));
}

TEST_F(Proxies, StoredFormReadsBackToTheSameTarget) {
  CFunctionProxy proxy(new TFunction<&FL::Square>(), true);
  CFunctionProxy read;
  EXPECT_TRUE(NimbalTest::StoreAndRead(proxy, read));
  EXPECT_EQ(9.0f, read.Evaluate(3.0f));
  // Comparing the stored forms catches differences that one evaluated point would miss.
  EXPECT_EQ(RecordOf(proxy), RecordOf(read));
  // The text fixes the stored layout: null flag, class id, then content, which is empty because
  // the square has no state.
  EXPECT_EQ(
      "value={\nisNull=bool:false\ntype=string:\"{F31A0DDB-1670-420a-AA0B-4AED41271DBC}\"\ncontent={\n}\n}\n",
      RecordOf(proxy));

  CBinaryFunctionProxy binaryProxy(new TBinaryFunction<&FL::Product>(), true);
  CBinaryFunctionProxy binaryRead;
  EXPECT_TRUE(NimbalTest::StoreAndRead(binaryProxy, binaryRead));
  EXPECT_EQ(6.0f, binaryRead.Evaluate(2.0f, 3.0f));
  EXPECT_EQ(RecordOf(binaryProxy), RecordOf(binaryRead));
}

TEST_F(Proxies, CopiesOwnACloneOfTheTarget) {
  auto* target = new CTrackedFunction(2.0f);
  std::unique_ptr<IFunction> clone;
  {
    CFunctionProxy borrowing(target, false);
    // The proxy only borrows its target, yet the clone must own a copy of it: both the proxy and
    // the target are gone before the clone is evaluated.
    clone.reset(borrowing.Clone());
  }
  delete target;
  EXPECT_EQ(6.0f, clone->Evaluate(3.0f));
  clone.reset();

  CFunctionProxy withShared;
  // Even the shared instance is cloned, so a copy always owns its target and its destructor needs
  // no special case.
  CFunctionProxy copy(withShared);
  EXPECT_TRUE(copy.IsTargetOwned());
  EXPECT_NE(Identity(), &copy.GetTarget());
  EXPECT_EQ(3.0f, copy.Evaluate(3.0f));

  CBinaryFunctionProxy binaryWithShared;
  // The binary proxy follows the same rule, and its cloned average still gives (2 + 3) / 2 = 2.5.
  std::unique_ptr<IBinaryFunction> binaryClone(binaryWithShared.Clone());
  EXPECT_EQ(2.5f, binaryClone->Evaluate(2.0f, 3.0f));
}

}  // namespace
