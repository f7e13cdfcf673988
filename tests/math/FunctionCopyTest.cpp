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

const float kPoints[] = {-2.0f, -0.5f, 0.0f, 0.25f, 1.0f, 3.0f};

// A live graph as filters keep one: operations over borrowed members that are
// rewired and re-valued in place.
struct SLiveGraph {
  CConstantFunction a{2.0f}, b{3.0f};
  Product product{2};
  Sum sum{2};
  CFunctionsComposition chain{2};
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
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return "NoCopy"; }
  float Evaluate(float x) const override { return x; }
  IFunction* Clone() const override { return new CNoCopyFunction(); }
};

void ExpectSameValues(const IFunction& expected, const IFunction& actual) {
  for (float x : kPoints) EXPECT_EQ(expected.Evaluate(x), actual.Evaluate(x)) << "at " << x;
}

}  // namespace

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
  EXPECT_EQ(7.5f, clone->Evaluate(0.0f));
}

TEST(FunctionCopy, RefusesAnotherShapeAndLeavesTheTargetUntouched) {
  struct SCase {
    const char* label;
    void (*rewire)(SLiveGraph&);
  } cases[] = {
      {"member of another class", [](SLiveGraph& g) { g.product.SetFunction(1, TFunction<&FL::Identity>::GetInstance()); }},
      {"member becomes null", [](SLiveGraph& g) { g.sum.SetFunction(1, nullptr); }},
      {"more members", [](SLiveGraph& g) { g.sum.SetCount(3); }},
      {"deep member of another class", [](SLiveGraph& g) { g.chain.SetFunction(1, &g.b); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.label);
    SLiveGraph live;
    std::unique_ptr<IFunction> clone(live.chain.Clone());
    const float before = clone->Evaluate(1.0f);
    live.a.SetValue(10.0f);
    c.rewire(live);
    EXPECT_FALSE(clone->HasShapeOf(live.chain));
    EXPECT_FALSE(clone->CopyFrom(live.chain));
    EXPECT_EQ(before, clone->Evaluate(1.0f));

    // The recorded shape builds a clone the live graph can be copied into.
    CFunctionShape shape;
    shape.Add(&live.chain);
    ASSERT_TRUE(shape.IsComplete());
    std::unique_ptr<IFunction> rebuilt(shape.BuildFunction());
    ASSERT_NE(nullptr, rebuilt);
    ASSERT_TRUE(rebuilt->CopyFrom(live.chain));
    ExpectSameValues(live.chain, *rebuilt);
  }
}

TEST(FunctionCopy, BorrowingAggregatesAndUnsupportedKindsAreNeverWrittenInto) {
  SLiveGraph live;
  // A borrowing aggregate would write into someone else's members.
  Sum borrowing(2);
  CConstantFunction x(1.0f), y(1.0f);
  borrowing.SetFunction(0, &x);
  borrowing.SetFunction(1, &y);
  EXPECT_FALSE(borrowing.CopyFrom(live.sum));

  // A kind without a copy cannot be recorded either.
  CNoCopyFunction plain;
  std::unique_ptr<IFunction> plainClone(plain.Clone());
  EXPECT_FALSE(plainClone->CopyFrom(plain));
  Product holder(1, true);
  holder.SetFunction(0, plain.Clone());
  CFunctionShape shape;
  shape.Add(&holder);
  EXPECT_FALSE(shape.IsComplete());
  EXPECT_EQ(nullptr, shape.BuildFunction());
}

TEST(FunctionCopy, ShapesBeyondTheCapacityAreNotRecorded) {
  SLiveGraph live;
  CFunctionShape small(3);
  small.Add(&live.chain);
  EXPECT_FALSE(small.IsComplete());
  EXPECT_EQ(nullptr, small.BuildFunction());
  // Clear makes room for the next record.
  small.Clear();
  small.Add(&live.a);
  EXPECT_TRUE(small.IsComplete());
  std::unique_ptr<IFunction> constant(small.BuildFunction());
  ASSERT_NE(nullptr, constant);
  EXPECT_TRUE(constant->CopyFrom(live.a));
  EXPECT_EQ(2.0f, constant->Evaluate(0.0f));
}

TEST(FunctionCopy, ProxiesAndBinaryCompositionsCopyTheirParts) {
  CConstantFunction target(4.0f);
  CFunctionProxy liveProxy(&target, false);
  std::unique_ptr<IFunction> proxyClone(liveProxy.Clone());
  target.SetValue(-1.0f);
  ASSERT_TRUE(proxyClone->CopyFrom(liveProxy));
  EXPECT_EQ(-1.0f, proxyClone->Evaluate(0.0f));

  CConstantBinaryFunction plane(2.0f);
  CBinaryFunctionComposition liveSurface(&target, &plane, false);
  std::unique_ptr<IBinaryFunction> surfaceClone(liveSurface.Clone());
  plane.SetValue(9.0f);
  ASSERT_TRUE(surfaceClone->CopyFrom(liveSurface));
  EXPECT_EQ(-1.0f, surfaceClone->Evaluate(0.0f, 0.0f));

  // Rewired to another kind of plane: refused, rebuilt from the shape.
  CBinaryFunctionComposition rewired(&target, TBinaryFunction<&FL::Average>::GetInstance(), false);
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
  TLUTFunction<CLinearLookupTable> live(8, ramp, 0.0f, 1.0f);
  TCircularLUTFunction<CSplineLookupTable> circular(8, ramp, 0.0f, 1.0f);
  std::unique_ptr<IFunction> clone(live.Clone()), circularClone(circular.Clone());

  // Fewer or as many values: copied in place.
  for (int count : {5, 8}) {
    live.GetTable().SetCount(count);
    live.GetTable().SetMax(4.0f);
    for (int i = 0; i < count; ++i) live.GetTable().SetValue(i, float(i * i));
    ASSERT_TRUE(clone->CopyFrom(live)) << count;
    ExpectSameValues(live, *clone);
  }
  circular.SetOffset(3);
  ASSERT_TRUE(circularClone->CopyFrom(circular));
  ExpectSameValues(circular, *circularClone);

  // More values than the clone has room for: refused, then rebuilt.
  live.GetTable().SetCount(40);
  for (int i = 0; i < 40; ++i) live.GetTable().SetValue(i, float(-i));
  EXPECT_FALSE(clone->CopyFrom(live));
  CFunctionShape shape;
  shape.Add(&live);
  std::unique_ptr<IFunction> rebuilt(shape.BuildFunction());
  ASSERT_NE(nullptr, rebuilt);
  ASSERT_TRUE(rebuilt->CopyFrom(live));
  ExpectSameValues(live, *rebuilt);
}
