// Constants in the three shapes, and constants computed from other constants:
// values, creation by identifier, stored form, defaults for parts that cannot be
// read, ownership of parts.

#include <gtest/gtest.h>

#include <memory>

#include "support/CompositeTestSupport.h"
#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/ClassIdTable.h"

using namespace Nimbal::Math;
using Nimbal::Runtime::CreateObject;
using Nimbal::Serialization::CMemDataObject;
using NimbalTest::CTrackedBinaryFunction;
using NimbalTest::CTrackedConstant;
using NimbalTest::CTrackedFunction;
using NimbalTest::Identity;
using NimbalTest::RecordOf;
using NimbalTest::STrackedParts;
using NimbalTest::StoredClassId;
using NimbalTest::WriteMemberRecord;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

// These pointers are also compared as pointers further down, so a case must use these very
// constants and not another copy of the same text.
const char* const kIConstantId = StoredClassId("Nimbal::Math::IConstant");
const char* const kIFunctionId = StoredClassId("Nimbal::Math::IFunction");
const char* const kIBinaryFunctionId = StoredClassId("Nimbal::Math::IBinaryFunction");
const char* const kConstantId = StoredClassId("Nimbal::Math::CConstant");
const char* const kConstantFunctionId = StoredClassId("Nimbal::Math::CConstantFunction");
const char* const kConstantBinaryFunctionId = StoredClassId("Nimbal::Math::CConstantBinaryFunction");
const char* const kConstantCompositionId = StoredClassId("Nimbal::Math::CConstantComposition");
const char* const kConstantsCombinationId = StoredClassId("Nimbal::Math::CConstantsCombination");

// Difference depends on the order of its operands, so a combination that swapped them would show:
// 6 and 3 give 3, but 3 and 6 give -3. The caller, or the combination it is handed to as owned,
// must delete the result.
IBinaryFunction* NewDifference() { return new TBinaryFunction<&FL::Difference>(); }

// A factory-made C, through its own key.
template <class C>
std::unique_ptr<C> MakeByFactory(const char* id) {
  // CreateObject returns an untyped pointer to whatever the second argument names. Passing the
  // class's own identifier there is what makes the cast to C right. A null result gives an empty
  // pointer, which the caller has to check.
  return std::unique_ptr<C>(static_cast<C*>(CreateObject(id, id)));
}

class Constants : public NimbalTest::CTrackedPartsTest {};

// Exact comparison is right here: the value set comes back with no arithmetic done on it. The
// second half changes each value after construction, and evaluation must follow.
TEST_F(Constants, ValueConstantsGiveTheirValueWhateverTheArguments) {
  EXPECT_EQ(2.5f, CConstant(2.5f).Evaluate());
  CConstantFunction flat(3.0f);
  for (float x : {-1000.0f, 0.0f, 1000.0f}) EXPECT_EQ(3.0f, flat.Evaluate(x));
  CConstantBinaryFunction surface(-1.0f);
  for (float x : {-5.0f, 0.0f, 7.0f}) {
    for (float y : {-2.0f, 0.0f, 9.0f}) EXPECT_EQ(-1.0f, surface.Evaluate(x, y));
  }

  flat.SetValue(7.0f);
  EXPECT_EQ(7.0f, flat.Evaluate(-3.0f));
  EXPECT_EQ(7.0f, flat.GetValue());
  CConstant constant(1.0f);
  constant.SetValue(-4.0f);
  EXPECT_EQ(-4.0f, constant.Evaluate());
  surface.SetValue(0.5f);
  EXPECT_EQ(0.5f, surface.Evaluate(1.0f, 2.0f));
}

TEST_F(Constants, AreCreatedUnderTheirIdentifiersAndEvaluateToZero) {
  struct Case {
    const char* id;
    const char* interfaceId;
  };
  // Each class is paired with the interface it is read as; both composite classes count as
  // constants because they evaluate without arguments.
  const Case cases[] = {{kConstantId, kIConstantId},
                        {kConstantFunctionId, kIFunctionId},
                        {kConstantBinaryFunctionId, kIBinaryFunctionId},
                        {kConstantCompositionId, kIConstantId},
                        {kConstantsCombinationId, kIConstantId}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The untyped pointer must be cast back to exactly the interface it was requested as, hence
    // the three branches below, each of which also deletes the object through that interface.
    void* asInterface = CreateObject(c.id, c.interfaceId);
    ASSERT_NE(nullptr, asInterface);
    // This compares addresses, not text; it works because the cases hold the same pointers.
    if (c.interfaceId == kIFunctionId) {
      std::unique_ptr<IFunction> f(static_cast<IFunction*>(asInterface));
      EXPECT_STREQ(c.id, f->GetTypeId());
      EXPECT_EQ(0.0f, f->Evaluate(5.0f));
    } else if (c.interfaceId == kIBinaryFunctionId) {
      std::unique_ptr<IBinaryFunction> f(static_cast<IBinaryFunction*>(asInterface));
      EXPECT_STREQ(c.id, f->GetTypeId());
      EXPECT_EQ(0.0f, f->Evaluate(5.0f, 6.0f));
    } else {
      std::unique_ptr<IConstant> f(static_cast<IConstant*>(asInterface));
      EXPECT_STREQ(c.id, f->GetTypeId());
      EXPECT_EQ(0.0f, f->Evaluate());
    }
  }
  // A constant is not a function of one variable.
  EXPECT_EQ(nullptr, CreateObject(kConstantId, kIFunctionId));
}

// The function gets the constant's value as its argument: 10 becomes 20 * log10(10) = 20. The
// final true hands both new parts to the composition, which deletes them.
TEST_F(Constants, CompositionAppliesTheFunctionToTheConstant) {
  CConstantComposition toDecibels(new TFunction<&FL::TodB>(), new CConstant(10.0f), true);
  EXPECT_EQ(20.0f, toDecibels.Evaluate());
}

// Two operators that depend on order fix which operand comes first: 6 - 3 = 3, 3 - 6 = -3 and 6 /
// 3 = 2.
TEST_F(Constants, CombinationJoinsTheOperandsInOrder) {
  CConstantsCombination difference(new CConstant(6.0f), new CConstant(3.0f), NewDifference(), true);
  EXPECT_EQ(3.0f, difference.Evaluate());
  CConstantsCombination swapped(new CConstant(3.0f), new CConstant(6.0f), NewDifference(), true);
  EXPECT_EQ(-3.0f, swapped.Evaluate());
  CConstantsCombination quotient(new CConstant(6.0f), new CConstant(3.0f), new TBinaryFunction<&FL::Division>(),
                                 true);
  EXPECT_EQ(2.0f, quotient.Evaluate());
}

// Writing an object and reading the record into a factory-made object of the same
// class gives the same value and the same record.
template <class C, class Evaluate>
void ExpectRoundTrip(const C& source, const char* id, Evaluate evaluate) {
  SCOPED_TRACE(id);
  std::unique_ptr<C> target = MakeByFactory<C>(id);
  // This leaves only the helper, not the test that called it, so the other classes are still
  // tried.
  ASSERT_NE(nullptr, target);
  EXPECT_TRUE(NimbalTest::StoreAndRead(source, *target));
  EXPECT_EQ(evaluate(source), evaluate(*target));
  // Equal values alone could hide a changed structure, such as a nested composition read back as a
  // plain 9; equal records rule that out.
  EXPECT_EQ(RecordOf(source), RecordOf(*target));
}

TEST_F(Constants, StoredFormsReadBackToTheSameObject) {
  ExpectRoundTrip(CConstant(2.5f), kConstantId, [](const CConstant& c) { return c.Evaluate(); });
  ExpectRoundTrip(CConstantFunction(3.0f), kConstantFunctionId,
                  [](const CConstantFunction& c) { return c.Evaluate(1.0f); });
  ExpectRoundTrip(CConstantBinaryFunction(-1.0f), kConstantBinaryFunctionId,
                  [](const CConstantBinaryFunction& c) { return c.Evaluate(1.0f, 2.0f); });
  ExpectRoundTrip(CConstantComposition(new TFunction<&FL::Square>(), new CConstant(3.0f), true),
                  kConstantCompositionId, [](const CConstantComposition& c) { return c.Evaluate(); });
  // Nested: the operand of a combination is itself a composition.
  auto* nine = new CConstantComposition(new TFunction<&FL::Square>(), new CConstant(3.0f), true);
  // The value is 3 squared less 2, so 7. The combination takes over nine, which in turn owns its
  // own two parts.
  ExpectRoundTrip(CConstantsCombination(nine, new CConstant(2.0f), NewDifference(), true),
                  kConstantsCombinationId, [](const CConstantsCombination& c) { return c.Evaluate(); });

  // A round trip would still pass if writing and reading changed in step, so the text itself is
  // fixed here: member names, their order, the identifiers and the hexadecimal float, where
  // 0x1.8p+1 is 1.5 * 2 = 3.
  EXPECT_EQ(
      "function={\nisNull=bool:false\ntype=string:\"{F31A0DDB-1670-420a-AA0B-4AED41271DBC}\"\ncontent={\n}\n}\n"
      "constFunction={\nisNull=bool:false\ntype=string:\"{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}\"\n"
      "content={\nvalue=float:0x1.8p+1\n}\n}\n",
      RecordOf(CConstantComposition(new TFunction<&FL::Square>(), new CConstant(3.0f), true)));
}

// A plain constant leaves its value alone when the read fails, unlike the composites below, which
// fall back to defaults. Starting from 4 and not 0 makes a reset visible.
TEST_F(Constants, ValueConstantWithoutStoredValueKeepsItsValueAndFails) {
  CMemDataObject empty;
  CConstant constant(4.0f);
  EXPECT_FALSE(constant.DeSerialize(empty));
  EXPECT_EQ(4.0f, constant.Evaluate());
  CConstantFunction flat(4.0f);
  EXPECT_FALSE(flat.DeSerialize(empty));
  EXPECT_EQ(4.0f, flat.Evaluate(0.0f));
}

TEST_F(Constants, CompositionTakesDefaultsForPartsItCannotRead) {
  bool functionDeleted = false;
  bool constantDeleted = false;
  CConstantComposition composition(new CTrackedFunction(2.0f, &functionDeleted),
                                   new CTrackedConstant(5.0f, &constantDeleted), true);
  const CConstant four(4.0f);
  CMemDataObject withoutFunction;
  WritePolymorphicMember(withoutFunction, "constFunction", &four);
  // The missing function makes the result false, yet the constant that is there is still read: the
  // identity of 4 gives 4.
  EXPECT_FALSE(composition.DeSerialize(withoutFunction));
  // Both old parts go, whichever of the new ones came from the record and whichever is a default.
  EXPECT_TRUE(functionDeleted);
  EXPECT_TRUE(constantDeleted);
  EXPECT_EQ(Identity(), &composition.GetFunction());  // borrowed, not a clone
  EXPECT_EQ(4.0f, composition.Evaluate());

  CMemDataObject empty;
  EXPECT_FALSE(composition.DeSerialize(empty));
  // The 4 from the read before is not kept: with both members missing, the identity is applied to
  // a zero constant.
  EXPECT_EQ(0.0f, composition.Evaluate());

  // An empty member takes the default too, but is no failure.
  CMemDataObject nullFunction;
  WriteMemberRecord(nullFunction, "function", nullptr);
  WritePolymorphicMember(nullFunction, "constFunction", &four);
  EXPECT_TRUE(composition.DeSerialize(nullFunction));
  EXPECT_EQ(Identity(), &composition.GetFunction());
  EXPECT_EQ(4.0f, composition.Evaluate());
}

TEST_F(Constants, CombinationTakesDefaultsForPartsItCannotRead) {
  bool deleted[3] = {false, false, false};
  CConstantsCombination combination(new CTrackedConstant(1.0f, &deleted[0]), new CTrackedConstant(2.0f, &deleted[1]),
                                    new CTrackedBinaryFunction(1.0f, &deleted[2]), true);
  const CConstant six(6.0f);
  const CConstant three(3.0f);
  CMemDataObject unknownJoin;
  WritePolymorphicMember(unknownJoin, "func1", &six);
  WritePolymorphicMember(unknownJoin, "func2", &three);
  // The member is present but names an identifier the factory does not know, so only the joining
  // function falls back to its default; both operands are still read.
  WriteMemberRecord(unknownJoin, "combineFunction", NimbalTest::kUnregisteredId);
  EXPECT_FALSE(combination.DeSerialize(unknownJoin));
  EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
  EXPECT_EQ(4.5f, combination.Evaluate());  // the average of 6 and 3
  EXPECT_TRUE(combination.IsOwned());

  // A constant where a function of two variables is expected cannot be read.
  CMemDataObject wrongInterface;
  WritePolymorphicMember(wrongInterface, "func1", &six);
  WritePolymorphicMember(wrongInterface, "func2", &three);
  // The constant can be created, but not as a function of two variables, so the average stands in
  // again and the read reports failure.
  WritePolymorphicMember(wrongInterface, "combineFunction", &six);
  EXPECT_FALSE(combination.DeSerialize(wrongInterface));
  EXPECT_EQ(4.5f, combination.Evaluate());

  // Sum tells the stored join from the default one: 0 + 3 gives 3, while the average would give
  // 1.5.
  const TBinaryFunction<&FL::Sum> sum;
  CMemDataObject nullFirst;
  WriteMemberRecord(nullFirst, "func1", nullptr);
  WritePolymorphicMember(nullFirst, "func2", &three);
  WritePolymorphicMember(nullFirst, "combineFunction", &sum);
  EXPECT_TRUE(combination.DeSerialize(nullFirst));
  EXPECT_EQ(3.0f, combination.Evaluate());  // 0 + 3

  CMemDataObject empty;
  EXPECT_FALSE(combination.DeSerialize(empty));
  // With nothing to read, both operands become zero and their average is 0.
  EXPECT_EQ(0.0f, combination.Evaluate());
}

TEST_F(Constants, BorrowedPartsAreNeverDeleted) {
  CTrackedFunction twice(2.0f);
  // Both composites below use this same object, which works only because they borrow it; two
  // owners would each delete it.
  CTrackedConstant three(3.0f);
  { CConstantComposition composition(&twice, &three, false); EXPECT_EQ(6.0f, composition.Evaluate()); }

  CTrackedConstant one(1.0f);
  // The weight of 10 makes the order of operands visible: 1 + 10 * 3 = 31, while swapped operands
  // would give 13.
  CTrackedBinaryFunction join(10.0f);  // x + 10 y
  {
    CConstantsCombination combination(&one, &three, &join, false);
    EXPECT_EQ(31.0f, combination.Evaluate());
    CMemDataObject empty;
    EXPECT_FALSE(combination.DeSerialize(empty));  // lets the borrowed parts go
    // The failed read turns a borrower into an owner. This is sound only because the borrowed
    // pointers were replaced first; otherwise the destructor would delete objects that live on the
    // stack.
    EXPECT_TRUE(combination.IsOwned());
  }
  // The four are twice, three, one and join; deleting a borrowed part would lower the count.
  EXPECT_EQ(4, STrackedParts::s_alive);
  EXPECT_EQ(6.0f, twice.Evaluate(3.0f));

  // The opposite case: with true as the last argument, leaving the scope deletes both parts, which
  // set their flags.
  bool functionDeleted = false;
  bool constantDeleted = false;
  {
    CConstantComposition composition(new CTrackedFunction(2.0f, &functionDeleted),
                                     new CTrackedConstant(3.0f, &constantDeleted), true);
  }
  EXPECT_TRUE(functionDeleted);
  EXPECT_TRUE(constantDeleted);
}

// The originals are on the heap so that they can be deleted while the clones live. The borrowing
// composites must leave their scope first, then the originals go, and only then are the clones
// evaluated.
TEST_F(Constants, ClonesOwnCopiesThatOutliveTheOriginalParts) {
  auto* twice = new CTrackedFunction(2.0f);
  auto* three = new CTrackedConstant(3.0f);
  auto* one = new CTrackedConstant(1.0f);
  auto* join = new CTrackedBinaryFunction(10.0f);
  std::unique_ptr<IConstant> composition;
  std::unique_ptr<IConstant> combination;
  {
    CConstantComposition borrowing(twice, three, false);
    CConstantsCombination alsoBorrowing(one, three, join, false);
    // Cloning copies the parts even though the source only borrows them, so each clone owns what
    // it uses.
    composition.reset(borrowing.Clone());
    combination.reset(alsoBorrowing.Clone());
  }
  delete twice;
  delete three;
  delete one;
  delete join;
  // Two parts belong to the composition's clone and three to the combination's. The shared three
  // was copied once for each, so four originals became five copies.
  EXPECT_EQ(5, STrackedParts::s_alive);  // the clones' own parts
  EXPECT_EQ(6.0f, composition->Evaluate());
  EXPECT_EQ(31.0f, combination->Evaluate());
  composition.reset();
  combination.reset();
}

}  // namespace
