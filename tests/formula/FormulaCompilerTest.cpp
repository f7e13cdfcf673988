/*
 * Compiles formula text through the five Parse entry points and checks what comes back: a value, a
 * set of parameter names, or null for a refused formula. Each test follows the same path: compile,
 * take ownership of the raw result, assert that it is not null, set parameters where there are
 * some, then evaluate. The parametrized forms are evaluated through GetFunction, the plain
 * constant and function directly. Expected values are compared as exact floats, so each must come
 * from the same float operations in the same order as the formula's tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Nimbal/Containers/Iterator.h"
#include "Nimbal/Math/FunctionsLibrary.h"
#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"
#include "support/CommaLocale.h"
#include "support/NestedText.h"

namespace {

namespace FL = Nimbal::Math::FunctionsLibrary;
using Nimbal::Math::IBinaryFunction;
using Nimbal::Math::IConstant;
using Nimbal::Math::IFunction;
using Nimbal::Math::TIParametrizedFunction;
using Nimbal::SkinEngine::ParseBinaryFunction;
using Nimbal::SkinEngine::ParseConstant;
using Nimbal::SkinEngine::ParseFunction;
using Nimbal::SkinEngine::ParseFunctionOfVariable;
using Nimbal::SkinEngine::ParseParametrizedConstant;
using NimbalTest::Nested;

// The tests own the raw pointers they get from the Parse calls. Holding them here also frees them
// when a failed ASSERT leaves the test early.
template <class T>
using Owned = std::unique_ptr<T>;

// Takes ownership of the iterator. Every name is copied into a string before the iterator is
// destroyed. The set drops order and repetition, so a comparison with it cannot tell a name listed
// twice from one listed once.
std::set<std::string> Names(Nimbal::Containers::IConstValueIterator<const char*>* iterator) {
  Owned<Nimbal::Containers::IConstValueIterator<const char*>> owned(iterator);
  std::set<std::string> names;
  for (owned->First(); !owned->IsDone(); owned->Next()) names.insert(owned->GetCurrent());
  return names;
}

// Templated on the wrapped type because constants, functions of one variable and functions of two
// all expose their parameters through the same interface.
template <class I>
std::set<std::string> ValueNames(TIParametrizedFunction<I>& f) {
  return Names(f.CreateParameterNamesIterator());
}
template <class I>
std::set<std::string> FunctionNames(TIParametrizedFunction<I>& f) {
  return Names(f.CreateFunctionParameterNamesIterator());
}
template <class I>
std::set<std::string> BinaryFunctionNames(TIParametrizedFunction<I>& f) {
  return Names(f.CreateBinaryFunctionParameterNamesIterator());
}

// The value is matched with EXPECT_EQ, without tolerance, so it has to be the very float the
// compiled formula yields.
struct SConstantCase {
  const char* formula;
  float value;
};

TEST(ParseConstant, EvaluatesOperatorsNamesAndLiterals) {
  // The rows fix grouping as well as arithmetic. Powers group to the left, so 2^3^2 is (2^3)^2 =
  // 64, and a minus sign binds tighter than a power, so -2^2 is (-2)^2 = 4. Comparisons yield 1 or
  // 0 and chain: 1 < 2 < 3 becomes 1 < 3, which is 1. 16777217 is 2^24 + 1, which a float cannot
  // hold, so it reads as 16777216. The rows with transcendental functions take their expected
  // value from the library itself to stay bit-exact.
  const SConstantCase cases[] = {
      {"1+2*3", 7.0f},
      {"2^3^2", 64.0f},
      {"-2^2", 4.0f},
      {"1-2-3", -4.0f},
      {"(1+2)*3", 9.0f},
      {"8/4/2", 1.0f},
      {"-(-3)", 3.0f},
      {".5 + 1.25", 1.75f},
      {"007", 7.0f},
      {"pi", 3.1415927f},
      {"2*pi", 2.0f * 3.1415927f},
      {"true", 1.0f},
      {"false", 0.0f},
      {"3 > 2 and 1", 1.0f},
      {"!0", 1.0f},
      {"not 2", 0.0f},
      {"1 or 0", 1.0f},
      {"0 || 0", 0.0f},
      {"1 && 0", 0.0f},
      {"1 = 1", 1.0f},
      {"1 == 2", 0.0f},
      {"1 <> 2", 1.0f},
      {"2 != 2", 0.0f},
      {"1 < 2 < 3", 1.0f},
      {"2 <= 1", 0.0f},
      {"3 >= 3", 1.0f},
      {"min(3, 2)", 2.0f},
      {"max(1, -4)", 1.0f},
      {"abs(-2.5)", 2.5f},
      {"sqrt(16)", 4.0f},
      {"floor(2.5) + ceil(2.5)", 5.0f},
      {"round(2.4)", FL::Round(2.4f)},
      {"exp(1) + log(2)", FL::Exp(1.0f) + FL::Log(2.0f)},
      {"sin(1) * cos(2) / tan(3)", FL::Sin(1.0f) * FL::Cos(2.0f) / FL::Tan(3.0f)},
      {"sinh(1) + cosh(1) - tanh(1)", FL::Sinh(1.0f) + FL::Cosh(1.0f) - FL::Tanh(1.0f)},
      {"1 + 2~", 3.0f},
      {"\t1 +\r\n 2 ", 3.0f},
      {"((((1))))", 1.0f},
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},
  };
  for (const SConstantCase& c : cases) {
    Owned<IConstant> constant(ParseConstant(c.formula));
    // A formula that does not compile ends the whole test here, while a wrong value only records a
    // failure and the loop goes on.
    ASSERT_NE(nullptr, constant) << c.formula;
    EXPECT_EQ(c.value, constant->Evaluate()) << c.formula;
  }
}

// A zero divisor is no reason to refuse a formula. The expected value comes from the library's own
// division, so the test ties the compiler to that function and not to a particular result.
TEST(ParseConstant, DivisionByZeroCompilesToTheFloatResult) {
  Owned<IConstant> constant(ParseConstant("1/0"));
  ASSERT_NE(nullptr, constant);
  EXPECT_EQ(FL::Division(1.0f, 0.0f), constant->Evaluate());
}

TEST(ParseConstant, NumbersBeyondTheFloatRangeBecomeInfinite) {
  // The text is a 1 followed by 60 zeros, or 1e60, while the largest float is about 3.4e38.
  Owned<IConstant> constant(ParseConstant(("1" + std::string(60, '0')).c_str()));
  ASSERT_NE(nullptr, constant);
  EXPECT_EQ(std::numeric_limits<float>::infinity(), constant->Evaluate());
}

TEST(ParseConstant, RefusesWhatAConstantCannotHold) {
  // A constant has no variable and no parameters, so an unknown name or a library name with the
  // wrong number of arguments has nothing to fall back on. Names are case-sensitive, which is why
  // Sin and PI fail. Remainder, strings and dates are refused even though the syntax layer can
  // parse them.
  const char* const failing[] = {
      "x", "7 % 2", "'a'", "#1#", "", "   ", "f()", "min(1, 2, 3)", "sin(1, 2)", "min(1)", "sin()",
      "Sin(1)", "PI", "1 +", "x y", "1 + 'a'", "exp(x)", "--1", "1 | 2", "5.", "(1", "1)",
  };
  for (const char* formula : failing) EXPECT_EQ(nullptr, ParseConstant(formula)) << formula;
  EXPECT_EQ(nullptr, ParseConstant(nullptr));
}

TEST(ParseConstant, NumbersReadTheSameUnderACommaLocale) {
  // Lives until the end of the test, so both the compile and the evaluation run under it. A number
  // reader that followed the locale would expect a comma and stop at the dot, taking 1.5 for 1.
  NimbalTest::CCommaLocale locale;
  if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";
  Owned<IConstant> constant(ParseConstant("1.5 + .25"));
  ASSERT_NE(nullptr, constant);
  EXPECT_EQ(1.75f, constant->Evaluate());
}

TEST(FormulaCompile, NestingBeyondTheLimitFailsInsteadOfExhaustingTheStack) {
  // 64 levels is the deepest nesting accepted. Call parentheses count like plain ones, so both
  // forms are tried at 64 and again at 65.
  Owned<IConstant> deepest(ParseConstant(Nested(64, "(", "1", ")").c_str()));
  ASSERT_NE(nullptr, deepest);
  EXPECT_EQ(1.0f, deepest->Evaluate());
  Owned<IConstant> calls(ParseConstant(Nested(64, "abs(", "-1", ")").c_str()));
  ASSERT_NE(nullptr, calls);
  EXPECT_EQ(1.0f, calls->Evaluate());

  EXPECT_EQ(nullptr, ParseConstant(Nested(65, "(", "1", ")").c_str()));
  EXPECT_EQ(nullptr, ParseConstant(Nested(65, "abs(", "1", ")").c_str()));
  // Deep enough to overflow the stack if the parser descended into it.
  EXPECT_EQ(nullptr, ParseFunction(Nested(20000, "f(", "x", ")").c_str(), "x"));
  EXPECT_EQ(nullptr, ParseBinaryFunction(Nested(20000, "(", "x", ")").c_str(), "x", "y"));
}

// A chain without parentheses never meets the nesting limit, yet it groups to the left into a tree
// one level deeper per operator. The syntax tests parse 20000 such operators, so the refusal here
// comes from the compile step. The test places the bound between 400 operators, which compile, and
// 600, which do not.
TEST(FormulaCompile, OperatorChainsAreBoundedByTheTreeDepth) {
  std::string sum = "1";
  for (int i = 0; i < 400; ++i) sum += "+1";
  Owned<IConstant> constant(ParseConstant(sum.c_str()));
  ASSERT_NE(nullptr, constant);
  EXPECT_EQ(401.0f, constant->Evaluate());

  for (int i = 400; i < 600; ++i) sum += "+1";
  EXPECT_EQ(nullptr, ParseConstant(sum.c_str()));
  // Deep enough to overflow the stack if the builder, or the built object, recursed into it.
  for (int i = 600; i < 20000; ++i) sum += "^1";
  // Powers bind tighter than sums, so the 19400 appended powers form a deep chain of their own
  // below the last plus.
  EXPECT_EQ(nullptr, ParseConstant(sum.c_str()));
}

TEST(FormulaCompile, FailedLibraryCallsDoNotRebuildTheirArguments) {
  // Rebuilding each failing argument once more as a parameter call would take 2^60 steps.
  const std::string formula = Nested(60, "sin(", "'a'", ")");
  EXPECT_EQ(nullptr, ParseFunction(formula.c_str(), "x"));
  // The same for calls with two arguments, where the failing argument comes second.
  EXPECT_EQ(nullptr, ParseParametrizedConstant(Nested(60, "min(1, ", "'a'", ")").c_str()));
}

TEST(FormulaCompile, PrintsNothingAndNeverThrows) {
  // Both streams are captured before the first compile, so output from any formula or entry point
  // is seen by the comparisons at the end.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const char* const formulas[] = {"x y", "1 +", "~", "'open", "a | b", "f(,)", "#", "\x01\x02", "((((", "))))"};
  for (const char* formula : formulas) {
    // Deleting null does nothing, so the results need no check, and one that did compile would
    // still be freed.
    EXPECT_NO_THROW({
      delete ParseConstant(formula);
      delete ParseParametrizedConstant(formula);
      delete ParseFunction(formula, "x");
      delete ParseFunctionOfVariable(formula, "x");
      delete ParseBinaryFunction(formula, "x", "y");
    });
  }
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(FormulaCompile, NullTextGivesNullEverywhere) {
  EXPECT_EQ(nullptr, ParseConstant(nullptr));
  EXPECT_EQ(nullptr, ParseParametrizedConstant(nullptr));
  EXPECT_EQ(nullptr, ParseFunction(nullptr, "x"));
  EXPECT_EQ(nullptr, ParseFunctionOfVariable(nullptr, "x"));
  EXPECT_EQ(nullptr, ParseBinaryFunction(nullptr, "x", "y"));
}

TEST(FormulaCompile, LateFailuresLeaveNoObjectBehind) {
  // Each fails after placeholders, proxies and composites were built; the leak
  // checker of the test run sees anything left over.
  const char* const formulas[] = {
      "a*x + b + 'late'", "f(x) + g(x, 2) + h(#1#)", "f(g(x, k(1, 'a')))", "a + b % 2",
      "min(a, f(x)) + max(1, 2, 3)", "(a + f(x)) * g(x, y) - f()",
  };
  for (const char* formula : formulas) {
    EXPECT_EQ(nullptr, ParseFunction(formula, "x")) << formula;
    EXPECT_EQ(nullptr, ParseBinaryFunction(formula, "x", "y")) << formula;
    // Here x is just another value parameter, so these formulas build placeholders for it before
    // they fail.
    EXPECT_EQ(nullptr, ParseParametrizedConstant(formula)) << formula;
  }
}

TEST(FormulaCompile, ThreadsCompileAtTheSameTime) {
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized, with one element per thread, so the threads
  // can write without a lock.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 50; ++i) {
        Owned<TIParametrizedFunction<IFunction>> f(ParseFunction("a*x + sin(x) + f(x) + (1 | 2)", "x"));
        Owned<TIParametrizedFunction<IFunction>> g(ParseFunction("a*x + min(x, 2)", "x"));
        // The first formula must fail because of the single bar, and the second must work: 2*3 +
        // min(3, 2) = 8. The order of the tests matters, since g is checked for null before it is
        // used.
        if (f || !g || !g->SetParameter("a", 2.0f) || g->GetFunction()->Evaluate(3.0f) != 8.0f) ++failures[t];
      }
    });
  }
  // The counts may be read only after every thread has ended. The threads also hold a reference to
  // the vector.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::vector<int>(4, 0), failures);
}

// The result is a plain function with no way to set parameters, so a name that is neither the
// variable, pi nor a library function makes the compile fail.
TEST(ParseFunctionOfVariable, KnowsOnlyItsVariablePiAndTheLibrary) {
  Owned<IFunction> sine(ParseFunctionOfVariable("sin(t)", "t"));
  ASSERT_NE(nullptr, sine);
  EXPECT_EQ(FL::Sin(0.5f), sine->Evaluate(0.5f));
  EXPECT_EQ(nullptr, ParseFunctionOfVariable("sin(t)", "x"));

  Owned<IFunction> poly(ParseFunctionOfVariable("x*x - 2*x + pi", "x"));
  ASSERT_NE(nullptr, poly);
  // Written in the order the tree evaluates, ((x*x) - (2*x)) + pi, so that the rounding matches.
  EXPECT_EQ(9.0f - 6.0f + 3.1415927f, poly->Evaluate(3.0f));

  Owned<IFunction> flat(ParseFunctionOfVariable("2", "x"));
  ASSERT_NE(nullptr, flat);
  EXPECT_EQ(2.0f, flat->Evaluate(100.0f));

  // pi is tested first, so a variable called pi cannot be referenced.
  Owned<IFunction> pi(ParseFunctionOfVariable("pi", "pi"));
  ASSERT_NE(nullptr, pi);
  EXPECT_EQ(3.1415927f, pi->Evaluate(7.0f));

  // ParseFunction accepts these three formulas by turning the unknown names into parameters. Here
  // they have to fail.
  EXPECT_EQ(nullptr, ParseFunctionOfVariable("sin(1, 2)", "x"));
  EXPECT_EQ(nullptr, ParseFunctionOfVariable("a*x", "x"));
  EXPECT_EQ(nullptr, ParseFunctionOfVariable("f(x)", "x"));
  EXPECT_EQ(nullptr, ParseFunctionOfVariable("x", nullptr)) << "a null name matches no identifier";
  EXPECT_EQ(nullptr, ParseFunctionOfVariable("x", ""));
}

// The way a name is used decides its kind: bare it is a value, with one argument a function, with
// two a binary function. Each kind has its own name list.
TEST(ParseFunction, NamesBecomeParametersOfTheirKind) {
  Owned<TIParametrizedFunction<IFunction>> linear(ParseFunction("a*x+b", "x"));
  ASSERT_NE(nullptr, linear);
  EXPECT_EQ((std::set<std::string>{"a", "b"}), ValueNames(*linear));
  EXPECT_TRUE(FunctionNames(*linear).empty());
  EXPECT_TRUE(BinaryFunctionNames(*linear).empty());
  EXPECT_EQ(0.0f, linear->GetFunction()->Evaluate(5.0f)) << "value parameters start at 0";
  EXPECT_TRUE(linear->SetParameter("a", 2.0f));
  EXPECT_TRUE(linear->SetParameter("b", 1.0f));
  EXPECT_EQ(11.0f, linear->GetFunction()->Evaluate(5.0f));

  Owned<TIParametrizedFunction<IFunction>> curve(ParseFunction("f(x) + 1", "x"));
  ASSERT_NE(nullptr, curve);
  EXPECT_EQ((std::set<std::string>{"f"}), FunctionNames(*curve));
  EXPECT_TRUE(ValueNames(*curve).empty());
  EXPECT_EQ(4.0f, curve->GetFunction()->Evaluate(3.0f)) << "an unset function parameter is the identity";

  Owned<TIParametrizedFunction<IFunction>> library(ParseFunction("min(x, 1)", "x"));
  ASSERT_NE(nullptr, library);
  // min with two arguments is found in the library, so it leaves no parameter behind.
  EXPECT_TRUE(BinaryFunctionNames(*library).empty());
  EXPECT_EQ(1.0f, library->GetFunction()->Evaluate(3.0f));
  EXPECT_EQ(-2.0f, library->GetFunction()->Evaluate(-2.0f));

  Owned<TIParametrizedFunction<IFunction>> surface(ParseFunction("g(x, 2)", "x"));
  ASSERT_NE(nullptr, surface);
  EXPECT_EQ((std::set<std::string>{"g"}), BinaryFunctionNames(*surface));
  // g is unset, so the result is (4 + 2) / 2 = 3.
  EXPECT_EQ(3.0f, surface->GetFunction()->Evaluate(4.0f)) << "an unset surface is the average";

  // Library names are looked up only for their own number of arguments.
  Owned<TIParametrizedFunction<IFunction>> sine2(ParseFunction("sin(1, 2)", "x"));
  ASSERT_NE(nullptr, sine2);
  EXPECT_EQ((std::set<std::string>{"sin"}), BinaryFunctionNames(*sine2));
  Owned<TIParametrizedFunction<IFunction>> min1(ParseFunction("min(x)", "x"));
  ASSERT_NE(nullptr, min1);
  EXPECT_EQ((std::set<std::string>{"min"}), FunctionNames(*min1));

  // No kind of parameter takes zero or three arguments, so such calls fail whether or not the
  // library knows the name.
  EXPECT_EQ(nullptr, ParseFunction("f()", "x"));
  EXPECT_EQ(nullptr, ParseFunction("min(1, 2, 3)", "x"));
  EXPECT_EQ(nullptr, ParseFunction("f(1, 2, 3)", "x"));
}

TEST(ParseFunction, ANameUsedTwiceIsOneParameterWithTwoPlaceholders) {
  Owned<TIParametrizedFunction<IFunction>> f(ParseFunction("a*x + a", "x"));
  ASSERT_NE(nullptr, f);
  EXPECT_EQ((std::set<std::string>{"a"}), ValueNames(*f));
  EXPECT_TRUE(f->SetParameter("a", 2.0f));
  // One SetParameter call reaches both places: 2*3 + 2 = 8. If only one were updated, the result
  // would be 6 or 2.
  EXPECT_EQ(8.0f, f->GetFunction()->Evaluate(3.0f));
  EXPECT_FALSE(f->SetParameter("b", 2.0f));
  EXPECT_FALSE(f->SetParameter("x", 2.0f)) << "the variable is no parameter";
}

TEST(ParseBinaryFunction, MapsTheTwoVariables) {
  Owned<TIParametrizedFunction<IBinaryFunction>> difference(ParseBinaryFunction("x-y", "x", "y"));
  ASSERT_NE(nullptr, difference);
  // Subtraction shows the order of the arguments: swapped variables would give -2.
  EXPECT_EQ(2.0f, difference->GetFunction()->Evaluate(5.0f, 3.0f));
  EXPECT_TRUE(ValueNames(*difference).empty());

  Owned<TIParametrizedFunction<IBinaryFunction>> renamed(ParseBinaryFunction("u / v + k", "u", "v"));
  ASSERT_NE(nullptr, renamed);
  EXPECT_EQ((std::set<std::string>{"k"}), ValueNames(*renamed));
  EXPECT_TRUE(renamed->SetParameter("k", 1.0f));
  EXPECT_EQ(3.0f, renamed->GetFunction()->Evaluate(4.0f, 2.0f));

  // With both names equal, every reference is the first variable.
  Owned<TIParametrizedFunction<IBinaryFunction>> same(ParseBinaryFunction("x - 2*x", "x", "x"));
  ASSERT_NE(nullptr, same);
  // 3 - 2*3 = -3. The second argument, 100, has no effect.
  EXPECT_EQ(-3.0f, same->GetFunction()->Evaluate(3.0f, 100.0f));

  Owned<TIParametrizedFunction<IBinaryFunction>> calls(ParseBinaryFunction("f(x) * g(x, y) + not y", "x", "y"));
  ASSERT_NE(nullptr, calls);
  EXPECT_EQ((std::set<std::string>{"f"}), FunctionNames(*calls));
  EXPECT_EQ((std::set<std::string>{"g"}), BinaryFunctionNames(*calls));
  // identity(2) * average(2, 0) + not 0
  EXPECT_EQ(3.0f, calls->GetFunction()->Evaluate(2.0f, 0.0f));
}

TEST(ParseParametrizedConstant, GathersEveryKindOfParameter) {
  // With no variable, every bare name except pi is a value parameter, including b, which appears
  // only inside the arguments of g.
  Owned<TIParametrizedFunction<IConstant>> c(ParseParametrizedConstant("a * f(2) + g(1, b) + pi"));
  ASSERT_NE(nullptr, c);
  EXPECT_EQ((std::set<std::string>{"a", "b"}), ValueNames(*c));
  EXPECT_EQ((std::set<std::string>{"f"}), FunctionNames(*c));
  EXPECT_EQ((std::set<std::string>{"g"}), BinaryFunctionNames(*c));
  EXPECT_TRUE(c->SetParameter("a", 3.0f));
  EXPECT_TRUE(c->SetParameter("b", 5.0f));
  // 3 * identity(2) + average(1, 5) + pi
  EXPECT_EQ(6.0f + 3.0f + 3.1415927f, c->GetFunction()->Evaluate());

  // A formula without parameters is accepted as well. The remainder below parses, but the compiler
  // refuses it.
  Owned<TIParametrizedFunction<IConstant>> plain(ParseParametrizedConstant("1 + 2"));
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(3.0f, plain->GetFunction()->Evaluate());
  EXPECT_EQ(nullptr, ParseParametrizedConstant("a % 2"));
}

}  // namespace
