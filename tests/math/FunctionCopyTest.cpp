// Copying a function's values into an existing clone without allocating, and
// rebuilding a clone from a recorded shape when the function was rewired.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/FunctionProxy.h"
#include "Nimbal/Math/FunctionShape.h"
#include "Nimbal/Math/FunctionsComposition.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "Nimbal/Math/LUTFunction.h"
#include "Nimbal/Math/UnaryFunction.h"

using namespace Nimbal::Math;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

using Sum = TFunctionsOperation<&FL::Sum>;
using Product = TFunctionsOperation<&FL::Product>;

// The points lie below zero, at zero, between samples and past 1, so a table over 0 to 1 is also
// compared outside its range, at -2 and at 3.
const float kPoints[] = {-2.0f, -0.5f, 0.0f, 0.25f, 1.0f, 3.0f};

// A live graph as filters keep one: operations over borrowed members that are
// rewired and re-valued in place.
struct SLiveGraph {
  // Members are destroyed in reverse order of declaration, so the constants outlive the operations
  // that borrow them, and the chain goes first.
  CConstantFunction a{2.0f}, b{3.0f};
  Product product{2};
  Sum sum{2};
  CFunctionsComposition chain{2};
  // With the starting values the chain gives |2 * 3 + 2| = 8 at any x. The constant a is reached
  // by two paths, through the product and directly from the sum, so one SetValue on it changes
  // both terms.
  SLiveGraph() {
    product.SetFunction(0, &a);
    product.SetFunction(1, &b);
    sum.SetFunction(0, &product);
    sum.SetFunction(1, &a);
    chain.SetFunction(0, &sum);
    chain.SetFunction(1, TFunction<&FL::Abs>::GetInstance());
  }
};

// A kind that takes no part in copying.
class CNoCopyFunction : public IFunction {
public:
  // CopyFrom and the recording side are not overridden here, so whatever IFunction does by default
  // answers for this kind. Clone still works, which keeps "can be cloned" apart from "can be
  // copied into".
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return "NoCopy"; }
  float Evaluate(float x) const override { return x; }
  IFunction* Clone() const override { return new CNoCopyFunction(); }
};

// The comparison is exact, with no tolerance: a copy has to carry the same stored values, not
// close ones. A NaN on both sides would count as a difference.
void ExpectSameValues(const IFunction& expected, const IFunction& actual) {
  for (float x : kPoints) EXPECT_EQ(expected.Evaluate(x), actual.Evaluate(x)) << "at " << x;
}

}  // namespace

// The clone is taken before the values change, so it still holds 2 and 3 and gives 8. Only a
// CopyFrom that reaches the constants two levels down can bring it to the new result.
TEST(FunctionCopy, CopiesNewValuesIntoACloneOfTheSameShape) {
  SLiveGraph live;
  std::unique_ptr<IFunction> clone(live.chain.Clone());
  live.a.SetValue(-5.0f);
  live.b.SetValue(0.5f);
  ASSERT_TRUE(clone->CopyFrom(live.chain));
  ExpectSameValues(live.chain, *clone);
  EXPECT_EQ(7.5f, clone->Evaluate(0.0f));  // |(-5 * 0.5) + -5|

  // The clone owns its members: changing the live graph again leaves it alone.
  live.a.SetValue(1.0f);
  // If the clone shared the live constant a, it would now give |1 * 0.5 + 1| = 1.5.
  EXPECT_EQ(7.5f, clone->Evaluate(0.0f));
}

// Each case changes the live graph in one place after cloning. The refusal has to come before the
// first write, since a target that took some values and then met the mismatch would be neither the
// old function nor the new one.
TEST(FunctionCopy, RefusesAnotherShapeAndLeavesTheTargetUntouched) {
  struct SCase {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*rewire)(SLiveGraph&);
  } cases[] = {
      {"member of another class", [](SLiveGraph& g) { g.product.SetFunction(1, TFunction<&FL::Identity>::GetInstance()); }},
      {"member becomes null", [](SLiveGraph& g) { g.sum.SetFunction(1, nullptr); }},
      {"more members", [](SLiveGraph& g) { g.sum.SetCount(3); }},
      {"deep member of another class", [](SLiveGraph& g) { g.chain.SetFunction(1, &g.b); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The graph is built anew for each case, as rewiring is not undone.
    SLiveGraph live;
    std::unique_ptr<IFunction> clone(live.chain.Clone());
    const float before = clone->Evaluate(1.0f);
    // This makes a partial copy visible. The clone gives 8 before; had only this value been
    // written into it, it would give |10 * 3 + 10| = 40. In the last case the mismatch is in the
    // chain's second member, after a first member that matches completely.
    live.a.SetValue(10.0f);
    c.rewire(live);
    // The shape question and the copy must agree: a caller may ask first or just try to copy.
    EXPECT_FALSE(clone->HasShapeOf(live.chain));
    EXPECT_FALSE(clone->CopyFrom(live.chain));
    EXPECT_EQ(before, clone->Evaluate(1.0f));

    // The recorded shape builds a clone the live graph can be copied into.
    CFunctionShape shape;
    shape.Add(&live.chain);
    // Completeness is asserted first because an incomplete record builds nothing and returns null.
    ASSERT_TRUE(shape.IsComplete());
    std::unique_ptr<IFunction> rebuilt(shape.BuildFunction());
    ASSERT_NE(nullptr, rebuilt);
    // The rebuilt function has the rewired shape, null or extra members included, so the copy that
    // the old clone refused is accepted here.
    ASSERT_TRUE(rebuilt->CopyFrom(live.chain));
    ExpectSameValues(live.chain, *rebuilt);
  }
}

TEST(FunctionCopy, BorrowingAggregatesAndUnsupportedKindsAreNeverWrittenInto) {
  SLiveGraph live;
  // A borrowing aggregate would write into someone else's members.
  Sum borrowing(2);
  // The sum is made without the owning flag, so these two constants stay with the test and are not
  // deleted by the sum.
  CConstantFunction x(1.0f), y(1.0f);
  borrowing.SetFunction(0, &x);
  borrowing.SetFunction(1, &y);
  EXPECT_FALSE(borrowing.CopyFrom(live.sum));

  // A kind without a copy cannot be recorded either.
  CNoCopyFunction plain;
  std::unique_ptr<IFunction> plainClone(plain.Clone());
  // Source and target are of the same class here, so the refusal comes from the kind itself and
  // not from a difference in shape.
  EXPECT_FALSE(plainClone->CopyFrom(plain));
  // The holder owns its member, so the clone handed to it below is deleted with it.
  Product holder(1, true);
  holder.SetFunction(0, plain.Clone());
  CFunctionShape shape;
  shape.Add(&holder);
  // The product could be recorded on its own. One unsupported member is enough to make the whole
  // record incomplete, and no partial function is built from it.
  EXPECT_FALSE(shape.IsComplete());
  EXPECT_EQ(nullptr, shape.BuildFunction());
}

TEST(FunctionCopy, ShapesBeyondTheCapacityAreNotRecorded) {
  SLiveGraph live;
  // Room for three nodes is too little: the live graph has six distinct functions, namely the
  // chain, the sum, the product, two constants and Abs.
  CFunctionShape small(3);
  small.Add(&live.chain);
  EXPECT_FALSE(small.IsComplete());
  EXPECT_EQ(nullptr, small.BuildFunction());
  // Clear makes room for the next record.
  small.Clear();
  // A single constant takes one node, so the same small record is complete this time. The earlier
  // overflow must not stick after Clear.
  small.Add(&live.a);
  EXPECT_TRUE(small.IsComplete());
  std::unique_ptr<IFunction> constant(small.BuildFunction());
  ASSERT_NE(nullptr, constant);
  EXPECT_TRUE(constant->CopyFrom(live.a));
  EXPECT_EQ(2.0f, constant->Evaluate(0.0f));
}

TEST(FunctionCopy, ProxiesAndBinaryCompositionsCopyTheirParts) {
  CConstantFunction target(4.0f);
  // The flag false makes the proxy borrow the target. Its clone owns a separate copy, so the
  // SetValue below reaches the clone only through CopyFrom.
  CFunctionProxy liveProxy(&target, false);
  std::unique_ptr<IFunction> proxyClone(liveProxy.Clone());
  target.SetValue(-1.0f);
  ASSERT_TRUE(proxyClone->CopyFrom(liveProxy));
  EXPECT_EQ(-1.0f, proxyClone->Evaluate(0.0f));

  CConstantBinaryFunction plane(2.0f);
  // The surface borrows the same target, which holds -1 by now, together with a plane that is
  // changed after cloning.
  CBinaryFunctionComposition liveSurface(&target, &plane, false);
  std::unique_ptr<IBinaryFunction> surfaceClone(liveSurface.Clone());
  plane.SetValue(9.0f);
  ASSERT_TRUE(surfaceClone->CopyFrom(liveSurface));
  EXPECT_EQ(-1.0f, surfaceClone->Evaluate(0.0f, 0.0f));

  // Rewired to another kind of plane: refused, rebuilt from the shape.
  CBinaryFunctionComposition rewired(&target, TBinaryFunction<&FL::Average>::GetInstance(), false);
  // The clone holds a constant plane and the source an average, so the parts differ in class
  // although both roots are compositions.
  EXPECT_FALSE(surfaceClone->CopyFrom(rewired));
  CFunctionShape shape;
  shape.Add(&rewired);
  std::unique_ptr<IBinaryFunction> rebuilt(shape.BuildBinaryFunction());
  ASSERT_NE(nullptr, rebuilt);
  EXPECT_EQ(nullptr, shape.BuildFunction());  // the root is of the other kind
  ASSERT_TRUE(rebuilt->CopyFrom(rewired));
  EXPECT_EQ(-1.0f, rebuilt->Evaluate(3.0f, 5.0f));
}

TEST(FunctionCopy, TablesCopyWithinTheStorageTheyHold) {
  auto ramp = [](float x) { return 2.0f * x; };
  // Eight values over 0 to 1. The clones taken below get their storage from this size, which is
  // the limit for the copies that follow.
  TLUTFunction<CLinearLookupTable> live(8, ramp, 0.0f, 1.0f);
  TCircularLUTFunction<CSplineLookupTable> circular(8, ramp, 0.0f, 1.0f);
  std::unique_ptr<IFunction> clone(live.Clone()), circularClone(circular.Clone());

  // Fewer or as many values: copied in place.
  for (int count : {5, 8}) {
    // The first pass shrinks to five values and the second returns to eight. The second copy
    // succeeds only if taking five values did not cost the clone its original room.
    live.GetTable().SetCount(count);
    // The upper bound changes as well as the values, so the copy must take the range along with
    // the samples.
    live.GetTable().SetMax(4.0f);
    // The squares replace the ramp, for a count of five 0, 1, 4, 9 and 16, so a clone left with
    // its old samples would not match.
    for (int i = 0; i < count; ++i) live.GetTable().SetValue(i, float(i * i));
    ASSERT_TRUE(clone->CopyFrom(live)) << count;
    ExpectSameValues(live, *clone);
  }
  // The offset belongs to the circular table's state and has to travel with the copy.
  circular.SetOffset(3);
  ASSERT_TRUE(circularClone->CopyFrom(circular));
  ExpectSameValues(circular, *circularClone);

  // More values than the clone has room for: refused, then rebuilt.
  live.GetTable().SetCount(40);
  for (int i = 0; i < 40; ++i) live.GetTable().SetValue(i, float(-i));
  // Forty values do not fit the storage made for eight, and CopyFrom refuses instead of
  // allocating.
  EXPECT_FALSE(clone->CopyFrom(live));
  CFunctionShape shape;
  shape.Add(&live);
  std::unique_ptr<IFunction> rebuilt(shape.BuildFunction());
  ASSERT_NE(nullptr, rebuilt);
  ASSERT_TRUE(rebuilt->CopyFrom(live));
  ExpectSameValues(live, *rebuilt);
}

// A record holds every value a copy would take, so what is built from it
// equals the function at once, with nothing copied into it afterwards.
TEST(FunctionCopy, EveryKindIsRebuiltWithItsValuesFromItsRecord) {
  // The tables below differ in lookup kind, count and range, and two also carry an offset, so a
  // record that drops one of these properties gives other values.
  auto ramp = [](float x) { return 3.0f * x - 1.0f; };
  TLUTFunction<CNearestLookupTable> nearest(5, ramp, -2.0f, 2.0f);
  TLUTFunction<CLinearLookupTable> linear(9, ramp, 0.0f, 3.0f);
  TCircularLUTFunction<CSplineLookupTable> circular(12, ramp, 0.0f, 1.0f);
  circular.SetOffset(5);
  TDeprecatedCircularLUTFunction<CSplineLookupTable> deprecated(7, ramp, 0.0f, 2.0f);
  deprecated.SetOffsetValue(0.75f);
  SLiveGraph live;
  live.a.SetValue(-1.5f);
  CConstantFunction c(0.25f);
  CFunctionProxy proxy(&c, false);
  TFunctionsOperation<&FL::Difference> difference(3);
  difference.SetFunction(0, &linear);
  difference.SetFunction(2, &c);  // a null member in the middle
  TFunctionsOperation<&FL::Division> quotient(1);
  // With a single member the quotient is that member's own value, so nothing is divided.
  quotient.SetFunction(0, &circular);  // one member
  TFunctionsOperation<&FL::Sum> empty(0);

  const struct {
    const char* label;
    // A reference keeps the dynamic type of each function, and the locals it refers to outlive the
    // loop.
    const IFunction& function;
  } kFunctions[] = {
      {"constant", c},
      {"unary kind", *TFunction<&FL::Square>::GetInstance()},
      {"nearest table", nearest},
      {"linear table", linear},
      {"circular table", circular},
      {"older circular table", deprecated},
      {"proxy", proxy},
      {"graph of operations and a composition", live.chain},
      {"difference with a null member", difference},
      {"quotient of one member", quotient},
      {"operation without members", empty},
  };
  for (const auto& f : kFunctions) {
    SCOPED_TRACE(f.label);
    CFunctionShape shape;
    shape.Add(&f.function);
    ASSERT_TRUE(shape.IsComplete());
    std::unique_ptr<IFunction> rebuilt(shape.BuildFunction());
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_STREQ(f.function.GetTypeId(), rebuilt->GetTypeId());
    // Some points fall outside the tables' ranges on purpose: -3 is below the nearest table's -2,
    // and 4 is above the linear table's 3.
    for (float x : {-3.0f, -1.0f, 0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 1.7f, 2.5f, 4.0f})
      EXPECT_EQ(f.function.Evaluate(x), rebuilt->Evaluate(x)) << "at " << x;
    // Equal values alone would not show this: the rebuilt function must also be accepted as a
    // target for later copies.
    EXPECT_TRUE(rebuilt->HasShapeOf(f.function));
  }

  CConstantBinaryFunction plane(-4.0f);
  CBinaryFunctionProxy binaryProxy(&plane, false);
  CBinaryFunctionComposition surface(&linear, &binaryProxy, false);
  // The casts give the list one element type; pointers to three different classes would not let it
  // be deduced.
  for (const IBinaryFunction* f : {static_cast<const IBinaryFunction*>(&plane), static_cast<const IBinaryFunction*>(&surface),
                                   static_cast<const IBinaryFunction*>(TBinaryFunction<&FL::Product>::GetInstance())}) {
    SCOPED_TRACE(f->GetTypeId());
    CFunctionShape shape;
    shape.Add(f);
    std::unique_ptr<IBinaryFunction> rebuilt(shape.BuildBinaryFunction());
    ASSERT_NE(nullptr, rebuilt);
    for (float x : {-1.0f, 0.0f, 0.5f, 2.0f}) EXPECT_EQ(f->Evaluate(x, 2.0f * x), rebuilt->Evaluate(x, 2.0f * x));
  }
}

// A record that outgrew its room is not built from, but says what it needed,
// so that the room can be made before the next record.
TEST(FunctionCopy, ARecordBeyondItsRoomSaysWhatItNeeded) {
  auto ramp = [](float x) { return x; };
  TLUTFunction<CLinearLookupTable> table(100, ramp, 0.0f, 1.0f);
  Product product(2);
  product.SetFunction(0, &table);
  CConstantFunction c(2.0f);
  product.SetFunction(1, &c);

  CFunctionShape roomy;
  // The default room is enough here, so this record supplies the reference numbers for the small
  // ones below.
  roomy.Add(&product);
  ASSERT_TRUE(roomy.IsComplete());
  const int nodes = roomy.GetNeededCount(), bytes = roomy.GetNeededValueBytes();
  // One node for each function: the product, the table and the constant.
  EXPECT_EQ(3, nodes);
  // The hundred samples alone take 100 * sizeof(float) bytes, and the record has further values to
  // hold, such as the constant's.
  EXPECT_GT(bytes, 100 * int(sizeof(float)));

  const struct {
    // One node short, one byte short, and short of both. The first two show that each limit is
    // enforced alone.
    int nodes, bytes;
  } kRooms[] = {{nodes - 1, bytes}, {nodes, bytes - 1}, {1, 0}};
  for (const auto& room : kRooms) {
    SCOPED_TRACE(std::to_string(room.nodes) + " nodes, " + std::to_string(room.bytes) + " bytes");
    CFunctionShape small(room.nodes, room.bytes);
    small.Add(&product);
    EXPECT_FALSE(small.IsComplete());
    // This separates the two reasons for an incomplete record: too little room can be mended by
    // Reserve, an unsupported kind cannot.
    EXPECT_TRUE(small.IsSupported());
    EXPECT_EQ(nullptr, small.BuildFunction());
    // Counting goes on after the room has run out. Even with one node and no bytes the totals are
    // those of the whole function, so one Reserve is enough.
    EXPECT_EQ(nodes, small.GetNeededCount());
    EXPECT_EQ(bytes, small.GetNeededValueBytes());
    small.Reserve(small.GetNeededCount(), small.GetNeededValueBytes());
    // No Clear is called between Reserve and this Add, so Reserve has to leave the record ready to
    // start over. Room of exactly the needed size must suffice.
    small.Add(&product);
    ASSERT_TRUE(small.IsComplete());
    std::unique_ptr<IFunction> rebuilt(small.BuildFunction());
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_EQ(product.Evaluate(0.3f), rebuilt->Evaluate(0.3f));
  }
}
