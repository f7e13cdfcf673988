// Combinations of two functions and the composition of a function of one
// variable with one of two: evaluation order, factory defaults, defaults for
// parts that cannot be read, ownership and copies.

#include <gtest/gtest.h>

#include <memory>

#include "support/CompositeTestSupport.h"
#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/FunctionsCombination.h"
#include "Nimbal/Math/FunctionsComposition.h"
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

// These pointers are set once, during static initialisation, and used by every factory call and
// text comparison below, so the strings they refer to must live as long as the test program.
const char* const kIFunctionId = StoredClassId("Nimbal::Math::IFunction");
const char* const kIBinaryFunctionId = StoredClassId("Nimbal::Math::IBinaryFunction");
const char* const kCombinationId = StoredClassId("Nimbal::Math::CFunctionsCombination");
const char* const kBinaryCombinationId = StoredClassId("Nimbal::Math::CBinaryFunctionsCombination");
const char* const kBinaryCompositionId = StoredClassId("Nimbal::Math::CBinaryFunctionComposition");

template <class I>
std::unique_ptr<I> MakeByFactory(const char* id, const char* interfaceId) {
  return std::unique_ptr<I>(static_cast<I*>(Nimbal::Runtime::CreateObject(id, interfaceId)));
}

// Adds nothing to the tracked-parts fixture; it gives the tests their suite name.
class Combinations : public NimbalTest::CTrackedPartsTest {};

// Difference is the joining function because it is not symmetric: swapping the operands flips the
// sign, which a sum or product would hide.
TEST_F(Combinations, JoinTheOperandsInOrder) {
  // The final true hands the three new parts to the combination, so nothing here deletes them.
  CFunctionsCombination squareMinusX(new TFunction<&FL::Square>(), Identity()->Clone(),
                                     new TBinaryFunction<&FL::Difference>(), true);
  // Square gives 9 and the identity gives 3, so the first operand minus the second is 9 - 3 = 6.
  EXPECT_EQ(6.0f, squareMinusX.Evaluate(3.0f));
  CFunctionsCombination xMinusSquare(Identity()->Clone(), new TFunction<&FL::Square>(),
                                     new TBinaryFunction<&FL::Difference>(), true);
  EXPECT_EQ(-6.0f, xMinusSquare.Evaluate(3.0f));

  // (x + y) - x y
  CBinaryFunctionsCombination binary(new TBinaryFunction<&FL::Sum>(), new TBinaryFunction<&FL::Product>(),
                                     new TBinaryFunction<&FL::Difference>(), true);
  // Both operands receive both arguments: the sum is 5, the product is 6, and 5 - 6 = -1.
  EXPECT_EQ(-1.0f, binary.Evaluate(2.0f, 3.0f));

  // The binary function runs first and its result goes through the unary one: (1 + 2)² = 9.
  // Squaring the arguments before adding them would give 5 instead.
  CBinaryFunctionComposition squareOfSum(new TFunction<&FL::Square>(), new TBinaryFunction<&FL::Sum>(), true);
  EXPECT_EQ(9.0f, squareOfSum.Evaluate(1.0f, 2.0f));
}

TEST_F(Combinations, FactoryMadeObjectsBorrowTheSharedInstances) {
  std::unique_ptr<IFunction> combination = MakeByFactory<IFunction>(kCombinationId, kIFunctionId);
  ASSERT_NE(nullptr, combination);
  EXPECT_STREQ(kCombinationId, combination->GetTypeId());
  EXPECT_EQ(3.0f, combination->Evaluate(3.0f));  // the average of x and x
  // The parts are reachable only through the concrete class, so the interface pointer is cast back
  // before they are inspected.
  auto* asCombination = dynamic_cast<CFunctionsCombination*>(combination.get());
  ASSERT_NE(nullptr, asCombination);
  // Default parts are borrowed: an owning combination would delete the shared instances when it is
  // destroyed, and later users would hold dangling pointers.
  EXPECT_FALSE(asCombination->IsOwned());
  // Addresses are compared, not results, since a clone of the identity would evaluate just the
  // same.
  EXPECT_EQ(Identity(), &asCombination->GetFunc1());
  EXPECT_EQ(Average(), &asCombination->GetCombineFunction());

  std::unique_ptr<IBinaryFunction> binary = MakeByFactory<IBinaryFunction>(kBinaryCombinationId, kIBinaryFunctionId);
  ASSERT_NE(nullptr, binary);
  EXPECT_STREQ(kBinaryCombinationId, binary->GetTypeId());
  EXPECT_EQ(2.5f, binary->Evaluate(2.0f, 3.0f));

  std::unique_ptr<IBinaryFunction> composition =
      MakeByFactory<IBinaryFunction>(kBinaryCompositionId, kIBinaryFunctionId);
  ASSERT_NE(nullptr, composition);
  EXPECT_STREQ(kBinaryCompositionId, composition->GetTypeId());
  // The average of 2 and 3 is 2.5, and the identity passes it on unchanged.
  EXPECT_EQ(2.5f, composition->Evaluate(2.0f, 3.0f));
  auto* asComposition = dynamic_cast<CBinaryFunctionComposition*>(composition.get());
  ASSERT_NE(nullptr, asComposition);
  EXPECT_EQ(Identity(), &asComposition->GetFunction());
  EXPECT_EQ(Average(), &asComposition->GetBinaryFunction());
  // Destroying them (here) leaves the shared instances alone.
}

TEST_F(Combinations, OperandThatCannotBeReadBecomesAnOwnedDefault) {
  const TFunction<&FL::Square> square;
  const TBinaryFunction<&FL::Difference> difference;
  // Two of the three parts are readable and the middle one carries an unregistered class, so the
  // test shows that one bad part neither stops the others from being read nor discards them.
  CMemDataObject data;
  WritePolymorphicMember(data, "func1", &square);
  WriteMemberRecord(data, "func2", NimbalTest::kUnregisteredId);
  WritePolymorphicMember(data, "combineFunction", &difference);

  // One flag for each original part, set when that part is destroyed. They show that a read
  // releases all the old parts even when it reports failure.
  bool deleted[3] = {false, false, false};
  CFunctionsCombination combination(new CTrackedFunction(1.0f, &deleted[0]), new CTrackedFunction(1.0f, &deleted[1]),
                                    new CTrackedBinaryFunction(1.0f, &deleted[2]), true);
  EXPECT_FALSE(combination.DeSerialize(data));
  EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
  EXPECT_TRUE(combination.IsOwned());
  // One ownership flag covers all three parts. With two parts freshly read and owned, a borrowed
  // shared instance among them would be deleted along with the rest, so the default has to be a
  // clone.
  EXPECT_NE(Identity(), &combination.GetFunc2());  // a clone, since the combination owns it
  EXPECT_EQ(6.0f, combination.Evaluate(3.0f));     // x² - x

  // Empty stored data: every part is a default, and the defaults are owned.
  CMemDataObject empty;
  CBinaryFunctionsCombination binary;
  EXPECT_FALSE(binary.DeSerialize(empty));
  EXPECT_TRUE(binary.IsOwned());
  EXPECT_NE(Average(), &binary.GetCombineFunction());
  EXPECT_EQ(2.5f, binary.Evaluate(2.0f, 3.0f));

  // An empty operand takes the default without failing the read.
  CMemDataObject nullOperand;
  // A record that explicitly holds null counts as a valid stored value, unlike a missing record or
  // an unknown class, so the read still returns true.
  WriteMemberRecord(nullOperand, "func1", nullptr);
  WritePolymorphicMember(nullOperand, "func2", &square);
  WritePolymorphicMember(nullOperand, "combineFunction", &difference);
  // The same combination is read a second time, which replaces the parts left by the failed read.
  // The identity now stands first: 3 - 9 = -6.
  EXPECT_TRUE(combination.DeSerialize(nullOperand));
  EXPECT_EQ(-6.0f, combination.Evaluate(3.0f));  // x - x²
}

// Unlike a combination, a composition can hold a borrowed shared instance beside a part it has
// read, so its default here is the shared object itself and not a clone.
TEST_F(Combinations, CompositionPartThatCannotBeReadFallsBackToTheSharedInstance) {
  const TBinaryFunction<&FL::Product> product;
  CMemDataObject withoutFunction;
  WritePolymorphicMember(withoutFunction, "binaryFunction", &product);
  bool functionDeleted = false;
  bool binaryDeleted = false;
  CBinaryFunctionComposition composition(new CTrackedFunction(2.0f, &functionDeleted),
                                         new CTrackedBinaryFunction(1.0f, &binaryDeleted), true);
  // The missing function makes the read return false, yet the product is still taken over and the
  // composition remains usable: identity(2 * 3) = 6.
  EXPECT_FALSE(composition.DeSerialize(withoutFunction));
  EXPECT_TRUE(functionDeleted && binaryDeleted);
  EXPECT_EQ(Identity(), &composition.GetFunction());  // borrowed
  EXPECT_EQ(6.0f, composition.Evaluate(2.0f, 3.0f));

  const TFunction<&FL::Negate> negate;
  CMemDataObject nullBinary;
  WritePolymorphicMember(nullBinary, "function", &negate);
  WriteMemberRecord(nullBinary, "binaryFunction", nullptr);
  // The null record selects the shared average without failing the read, and the negation applies
  // to its result: -(2 + 3) / 2 = -2.5.
  EXPECT_TRUE(composition.DeSerialize(nullBinary));
  EXPECT_EQ(Average(), &composition.GetBinaryFunction());
  EXPECT_EQ(-2.5f, composition.Evaluate(2.0f, 3.0f));
}

TEST_F(Combinations, StoredFormsReadBackToTheSameObjects) {
  CFunctionsCombination combination(new TFunction<&FL::Square>(), new TFunction<&FL::Negate>(),
                                    new TBinaryFunction<&FL::Product>(), true);
  CFunctionsCombination readCombination;
  EXPECT_TRUE(NimbalTest::StoreAndRead(combination, readCombination));
  // The square, 9, times the negation, -3, gives -27.
  EXPECT_EQ(-27.0f, readCombination.Evaluate(3.0f));
  // Comparing the records covers the complete stored form, while a single evaluation could agree
  // by chance.
  EXPECT_EQ(RecordOf(combination), RecordOf(readCombination));

  // A combination of a combination: nested members round-trip too.
  CBinaryFunctionsCombination binary(
      new CBinaryFunctionsCombination(new TBinaryFunction<&FL::X>(), new TBinaryFunction<&FL::Y>(),
                                      new TBinaryFunction<&FL::Max>(), true),
      new TBinaryFunction<&FL::Min>(), new TBinaryFunction<&FL::Difference>(), true);
  CBinaryFunctionsCombination readBinary;
  EXPECT_TRUE(NimbalTest::StoreAndRead(binary, readBinary));
  // The inner combination yields max(2, 3) = 3 and the second operand min(2, 3) = 2. Reading it
  // back requires the inner class to be created from its stored identifier, just like a simple
  // function.
  EXPECT_EQ(1.0f, readBinary.Evaluate(2.0f, 3.0f));  // max - min
  EXPECT_EQ(RecordOf(binary), RecordOf(readBinary));

  CBinaryFunctionComposition composition(new TFunction<&FL::Square>(), new TBinaryFunction<&FL::Sum>(), true);
  CBinaryFunctionComposition readComposition;
  EXPECT_TRUE(NimbalTest::StoreAndRead(composition, readComposition));
  EXPECT_EQ(9.0f, readComposition.Evaluate(1.0f, 2.0f));
  EXPECT_EQ(RecordOf(composition), RecordOf(readComposition));
}

TEST_F(Combinations, ClonesOwnCopiesOfBorrowedParts) {
  auto* twice = new CTrackedFunction(2.0f);
  auto* thrice = new CTrackedFunction(3.0f);
  auto* join = new CTrackedBinaryFunction(10.0f);  // x + 10 y
  std::unique_ptr<IFunction> combination;
  std::unique_ptr<IBinaryFunction> composition;
  {
    // The false leaves ownership with the test. The clones are taken inside this block so that
    // they outlive the objects they were copied from.
    CFunctionsCombination borrowing(twice, thrice, join, false);
    CBinaryFunctionComposition alsoBorrowing(twice, join, false);
    combination.reset(borrowing.Clone());
    composition.reset(alsoBorrowing.Clone());
  }
  // The combination's clone holds three copies and the composition's clone two, which with the
  // three originals makes eight.
  EXPECT_EQ(8, STrackedParts::s_alive);  // nothing deleted: three originals and five clones
  // The originals go before the clones are evaluated, so a clone that merely copied the pointers
  // would now be reading freed memory.
  delete twice;
  delete thrice;
  delete join;
  EXPECT_EQ(32.0f, combination->Evaluate(1.0f));     // 2 + 10 * 3
  EXPECT_EQ(42.0f, composition->Evaluate(1.0f, 2.0f));  // 2 * (1 + 20)
  combination.reset();
  composition.reset();

  // A copy of an object that borrowed shared instances owns clones of them.
  CBinaryFunctionComposition withShared;
  // The copy constructor follows the same rule as Clone: the copy has parts of its own even where
  // the source only borrowed.
  CBinaryFunctionComposition copy(withShared);
  EXPECT_NE(Identity(), &copy.GetFunction());
  EXPECT_NE(Average(), &copy.GetBinaryFunction());
  EXPECT_EQ(2.5f, copy.Evaluate(2.0f, 3.0f));
}

}  // namespace
