/*
 * Checks formulas whose named parameters can be replaced after parsing. The parsers return a
 * holder that owns the formula. Its three setters fill float, one-variable and two-variable
 * parameters by name, and evaluation through GetFunction() then shows the new values at once.
 * Tracked test functions count their live instances, so the tests can tell how many clones the
 * holder keeps and when it deletes them. Further tests cover the name iterators, independent
 * clones of a formula, and replacing the whole formula by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "support/CompositeTestSupport.h"
#include "Nimbal/Containers/Iterator.h"
#include "Nimbal/Math/ParametrizedFunction.h"
#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"

namespace {

using Nimbal::Math::IBinaryFunction;
using Nimbal::Math::IConstant;
using Nimbal::Math::IFunction;
using Nimbal::Math::TIParametrizedFunction;
using Nimbal::Math::TParametrizedFunction;
using Nimbal::SkinEngine::ParseBinaryFunction;
using Nimbal::SkinEngine::ParseFunction;
using Nimbal::SkinEngine::ParseParametrizedConstant;
using NimbalTest::CTrackedBinaryFunction;
using NimbalTest::CTrackedFunction;
using NimbalTest::STrackedParts;

// Every test counts relative to the instances alive when it began, so tracked objects that exist
// outside the test do not shift its numbers.
class ParametrizedFunction : public ::testing::Test {
protected:
  void SetUp() override { m_aliveBefore = STrackedParts::s_alive; }
  int Alive() const { return STrackedParts::s_alive - m_aliveBefore; }

  int m_aliveBefore = 0;
};

// The name f stands at two places in the formula, yet setting it must cost one clone that both
// places share. With factor 3 and x = 1 the sum is 3 * 1 + 3 * 2 = 9.
TEST_F(ParametrizedFunction, OneCloneServesEveryProxyOfAName) {
  std::unique_ptr<TIParametrizedFunction<IFunction>> f(ParseFunction("f(x) + f(2*x)", "x"));
  ASSERT_NE(nullptr, f);
  {
    // The inner scope destroys g while the formula still uses it. Evaluating afterwards gives 9
    // again only because the holder works on its own clone.
    CTrackedFunction g(3.0f);
    EXPECT_TRUE(f->SetFunctionParameter("f", g));
    EXPECT_EQ(2, Alive()) << "g and one clone";
    EXPECT_EQ(3.0f + 6.0f, f->GetFunction()->Evaluate(1.0f));
  }
  EXPECT_EQ(1, Alive()) << "the caller's function is not held";
  EXPECT_EQ(9.0f, f->GetFunction()->Evaluate(1.0f));

  CTrackedFunction h(5.0f);
  EXPECT_TRUE(f->SetFunctionParameter("f", h));
  EXPECT_EQ(2, Alive()) << "the clone of g went, one clone of h came";
  EXPECT_EQ(5.0f + 10.0f, f->GetFunction()->Evaluate(1.0f));
  // Functions are not compared, so passing h a second time still reports a change. The count stays
  // at 2 because the previous clone is replaced, not kept beside the new one.
  EXPECT_TRUE(f->SetFunctionParameter("f", h)) << "a function always counts as a change";
  EXPECT_EQ(2, Alive());

  // Only h on the stack remains. Two places point at the one clone, so each deleting it would be a
  // double delete.
  f.reset();
  EXPECT_EQ(1, Alive()) << "deleting the parametrized function deletes the clone once";
}

TEST_F(ParametrizedFunction, FunctionParametersOfTwoVariablesTakeOneCloneToo) {
  std::unique_ptr<TIParametrizedFunction<IFunction>> f(ParseFunction("g(x, 2) - g(1, x)", "x"));
  ASSERT_NE(nullptr, f);
  CTrackedBinaryFunction g(10.0f);
  EXPECT_TRUE(f->SetBinaryFunctionParameter("g", g));
  EXPECT_EQ(2, Alive());
  // (3 + 10 * 2) - (1 + 10 * 3)
  EXPECT_EQ(23.0f - 31.0f, f->GetFunction()->Evaluate(3.0f));
  f.reset();
  EXPECT_EQ(1, Alive());
}

// A name is found only by the setter of its own kind: a is a float, f takes one variable and g
// takes two. A mismatch, a different case or a null name returns false.
TEST_F(ParametrizedFunction, SettersAddressOnlyTheirOwnKind) {
  std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> f(ParseBinaryFunction("a * f(x) + g(x, y)", "x", "y"));
  ASSERT_NE(nullptr, f);
  CTrackedFunction curve(2.0f);
  CTrackedBinaryFunction surface(1.0f);
  EXPECT_FALSE(f->SetFunctionParameter("a", curve));
  EXPECT_FALSE(f->SetBinaryFunctionParameter("a", surface));
  EXPECT_FALSE(f->SetParameter("f", 1.0f));
  EXPECT_FALSE(f->SetBinaryFunctionParameter("f", surface));
  EXPECT_FALSE(f->SetParameter("g", 1.0f));
  EXPECT_FALSE(f->SetFunctionParameter("g", curve));
  EXPECT_FALSE(f->SetParameter("A", 1.0f)) << "names are case-sensitive";
  EXPECT_FALSE(f->SetParameter(nullptr, 1.0f));
  EXPECT_FALSE(f->SetFunctionParameter(nullptr, curve));
  EXPECT_FALSE(f->SetBinaryFunctionParameter(nullptr, surface));
  // The two live objects are curve and surface themselves, so a refused call must not clone its
  // argument first.
  EXPECT_EQ(2, Alive()) << "nothing was cloned";

  EXPECT_TRUE(f->SetParameter("a", 1.0f));
  EXPECT_TRUE(f->SetFunctionParameter("f", curve));
  EXPECT_TRUE(f->SetBinaryFunctionParameter("g", surface));
  // 1 * 2x + (x + y)
  EXPECT_EQ(6.0f + 3.0f + 4.0f, f->GetFunction()->Evaluate(3.0f, 4.0f));
}

// The return value tells a caller whether the formula's result may have changed. With a = 2 and b
// = 3 the constant is 2 + 2 * 3 = 8, which also shows that both uses of a are updated.
TEST_F(ParametrizedFunction, SetParameterReportsWhetherTheFloatChanged) {
  std::unique_ptr<TIParametrizedFunction<IConstant>> c(ParseParametrizedConstant("a + a*b"));
  ASSERT_NE(nullptr, c);
  EXPECT_FALSE(c->SetParameter("a", 0.0f)) << "placeholders start at 0";
  EXPECT_TRUE(c->SetParameter("a", -0.0f)) << "compared bit for bit";
  EXPECT_TRUE(c->SetParameter("a", 2.0f));
  EXPECT_FALSE(c->SetParameter("a", 2.0f));
  EXPECT_TRUE(c->SetParameter("b", 3.0f));
  EXPECT_EQ(8.0f, c->GetFunction()->Evaluate());

  // NaN is unequal to itself under ==, so a plain float comparison would report a change on every
  // call. Comparing the bits makes the second identical NaN count as unchanged.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(c->SetParameter("a", nan));
  EXPECT_FALSE(c->SetParameter("a", nan)) << "the same NaN again is no change";
  EXPECT_TRUE(std::isnan(c->GetFunction()->Evaluate()));
}

TEST_F(ParametrizedFunction, WithoutParametersEverySetterFailsAndNoNameComes) {
  std::unique_ptr<TIParametrizedFunction<IFunction>> f(ParseFunction("2*x", "x"));
  ASSERT_NE(nullptr, f);
  // One iterator for each parameter kind. The caller owns what the Create functions return, and
  // even without parameters they return an iterator, not null.
  std::unique_ptr<Nimbal::Containers::IConstValueIterator<const char*>> iterators[] = {
      std::unique_ptr<Nimbal::Containers::IConstValueIterator<const char*>>(f->CreateParameterNamesIterator()),
      std::unique_ptr<Nimbal::Containers::IConstValueIterator<const char*>>(f->CreateFunctionParameterNamesIterator()),
      std::unique_ptr<Nimbal::Containers::IConstValueIterator<const char*>>(
          f->CreateBinaryFunctionParameterNamesIterator()),
  };
  for (auto& iterator : iterators) {
    EXPECT_TRUE(iterator->IsDone()) << "a new iterator stands on no entry";
    iterator->First();
    EXPECT_TRUE(iterator->IsDone());
    EXPECT_EQ(nullptr, iterator->GetCurrent());
  }
  CTrackedFunction curve(1.0f);
  CTrackedBinaryFunction surface(1.0f);
  // x is the formula's variable and not a parameter, so no setter may find it.
  EXPECT_FALSE(f->SetParameter("x", 1.0f));
  EXPECT_FALSE(f->SetFunctionParameter("x", curve));
  EXPECT_FALSE(f->SetBinaryFunctionParameter("x", surface));
}

TEST_F(ParametrizedFunction, NameIteratorsYieldEachNameOnceAndReset) {
  std::unique_ptr<TIParametrizedFunction<IFunction>> f(ParseFunction("a + b*a + c - b", "x"));
  ASSERT_NE(nullptr, f);
  std::unique_ptr<Nimbal::Containers::IConstValueIterator<const char*>> names(f->CreateParameterNamesIterator());
  // A multiset keeps duplicates, so a name reported twice would fail the comparison, although a
  // and b each occur twice in the formula. It also sorts, which leaves the iteration order free.
  std::multiset<std::string> seen;
  for (names->First(); !names->IsDone(); names->Next()) seen.insert(names->GetCurrent());
  EXPECT_EQ((std::multiset<std::string>{"a", "b", "c"}), seen);
  names->First();
  EXPECT_FALSE(names->IsDone());
  names->Reset();
  EXPECT_TRUE(names->IsDone());
}

// Clone() fixes the parameter values of that moment: the copy stays at 2 * x while the held
// formula moves on to 3 * x.
TEST_F(ParametrizedFunction, AClonedFormulaNoLongerFollowsTheSetters) {
  std::unique_ptr<TIParametrizedFunction<IFunction>> f(ParseFunction("a*x", "x"));
  ASSERT_NE(nullptr, f);
  f->SetParameter("a", 2.0f);
  std::unique_ptr<IFunction> copy(f->GetFunction()->Clone());
  f->SetParameter("a", 3.0f);
  EXPECT_EQ(2.0f, copy->Evaluate(1.0f));
  EXPECT_EQ(3.0f, f->GetFunction()->Evaluate(1.0f));
}

TEST_F(ParametrizedFunction, SetFunctionReplacesAndDeletesTheFormulaHeld) {
  TParametrizedFunction<IFunction> f;
  EXPECT_EQ(nullptr, f.GetFunction());
  bool firstDeleted = false;
  // SetFunction takes ownership of the raw pointer. The flag turns true when the first function is
  // destroyed, which must happen as the second one arrives.
  f.SetFunction(new CTrackedFunction(1.0f, &firstDeleted));
  EXPECT_EQ(1, Alive());
  f.SetFunction(new CTrackedFunction(2.0f));
  EXPECT_TRUE(firstDeleted);
  EXPECT_EQ(1, Alive());
  EXPECT_EQ(4.0f, f.GetFunction()->Evaluate(2.0f));
}

}  // namespace
