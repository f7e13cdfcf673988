/*
 * Turns a parsed formula tree into an object that can be evaluated, in one of three shapes: a
 * constant, a function of one variable or a function of two. Build recurses through BuildNode,
 * which makes constants and references from leaves and joins the results of inner nodes into
 * combinations and compositions that own their parts. The derived builders add variables and named
 * parameters by handling references and calls themselves. A null result means failure and travels
 * up, so one part that cannot be built fails the whole formula.
 */
#include "Nimbal/SkinEngine/Formula/FormulaBuilder.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/FunctionProxy.h"
#include "Nimbal/Math/FunctionsCombination.h"
#include "Nimbal/Math/FunctionsComposition.h"
#include "Nimbal/Math/UnaryFunction.h"

namespace Nimbal {
namespace SkinEngine {

namespace FunctionsLibrary = Math::FunctionsLibrary;
using Math::IBinaryFunction;
using Math::IConstant;
using Math::IFunction;

namespace {

// The classes that make each shape: a constant, an operator of two operands
// (combination, owning its three parts) and a function applied to an object of
// the shape (composition, owning both).
template <class I>
struct TShape;

// The general template has no body, so a builder for a shape without a specialization does not
// compile.
template <>
struct TShape<IConstant> {
  using Constant = Math::CConstant;
  static IConstant* NewCombination(const IConstant* left, const IConstant* right, const IBinaryFunction* function) {
    return new Math::CConstantsCombination(left, right, function, true);
  }
  static IConstant* NewComposition(const IFunction* function, const IConstant* inner) {
    return new Math::CConstantComposition(function, inner, true);
  }
};

template <>
struct TShape<IFunction> {
  using Constant = Math::CConstantFunction;
  static IFunction* NewCombination(const IFunction* left, const IFunction* right, const IBinaryFunction* function) {
    return new Math::CFunctionsCombination(left, right, function, true);
  }
  // Member 0 is applied first.
  static IFunction* NewComposition(const IFunction* function, const IFunction* inner) {
    // A chain of two owned members. For sin(x * 2), slot 0 gets x * 2 and slot 1 gets the sine;
    // swapping them would compute sin(x) * 2.
    Math::CFunctionsComposition* composition = new Math::CFunctionsComposition(2, true);
    composition->SetFunction(0, inner);
    composition->SetFunction(1, function);
    return composition;
  }
};

template <>
struct TShape<IBinaryFunction> {
  using Constant = Math::CConstantBinaryFunction;
  static IBinaryFunction* NewCombination(const IBinaryFunction* left, const IBinaryFunction* right,
                                         const IBinaryFunction* function) {
    return new Math::CBinaryFunctionsCombination(left, right, function, true);
  }
  // The outer function takes one argument, the single value that the inner function makes from its
  // two variables.
  static IBinaryFunction* NewComposition(const IFunction* function, const IBinaryFunction* inner) {
    return new Math::CBinaryFunctionComposition(function, inner, true);
  }
};

// The library keeps one shared instance per function, while combinations and compositions delete
// their parts. The clone gives the tree an object it can own.
template <Math::UnaryLibraryFunction F>
IFunction* CloneShared() {
  return Math::TFunction<F>::GetInstance()->Clone();
}

template <Math::BinaryLibraryFunction F>
IBinaryFunction* CloneSharedBinary() {
  return Math::TBinaryFunction<F>::GetInstance()->Clone();
}

// Holds a creator and not an object, so nothing is allocated until a name matches.
struct SLibraryName {
  const char* name;
  IFunction* (*create)();
};

// A name listed here is also closed to function parameters of one argument, since the parametrized
// builder asks this table first.
const SLibraryName kOneArgumentNames[] = {
    {"exp", &CloneShared<&FunctionsLibrary::Exp>},
    {"log", &CloneShared<&FunctionsLibrary::Log>},
    {"cosh", &CloneShared<&FunctionsLibrary::Cosh>},
    {"sinh", &CloneShared<&FunctionsLibrary::Sinh>},
    {"tanh", &CloneShared<&FunctionsLibrary::Tanh>},
    {"sqrt", &CloneShared<&FunctionsLibrary::SquareRoot>},
    {"cos", &CloneShared<&FunctionsLibrary::Cos>},
    {"sin", &CloneShared<&FunctionsLibrary::Sin>},
    {"tan", &CloneShared<&FunctionsLibrary::Tan>},
    {"floor", &CloneShared<&FunctionsLibrary::Floor>},
    {"ceil", &CloneShared<&FunctionsLibrary::Ceil>},
    {"round", &CloneShared<&FunctionsLibrary::Round>},
    {"abs", &CloneShared<&FunctionsLibrary::Abs>},
};

// Names are compared exactly, case included.
const SLibraryName* FindLibraryName(const char* name) {
  if (!name) return nullptr;
  for (const SLibraryName& entry : kOneArgumentNames) {
    if (std::strcmp(entry.name, name) == 0) return &entry;
  }
  return nullptr;
}

// The function that joins the operands of an infix operator; null for "%" and
// anything that is no operator.
IBinaryFunction* CreateOperatorFunction(int type) {
  // Has to cover the operator cases that BuildNode sends to Combine; a type left out gives null,
  // which Combine turns into a failed formula.
  switch (type) {
    case kFormulaOr: return CloneSharedBinary<&FunctionsLibrary::Or>();
    case kFormulaAnd: return CloneSharedBinary<&FunctionsLibrary::And>();
    case kFormulaEquals: return CloneSharedBinary<&FunctionsLibrary::Equality>();
    case kFormulaNotEquals: return CloneSharedBinary<&FunctionsLibrary::NotEqual>();
    case kFormulaLowerThan: return CloneSharedBinary<&FunctionsLibrary::LowerThan>();
    case kFormulaLowerThanEqual: return CloneSharedBinary<&FunctionsLibrary::LowerThanEqual>();
    case kFormulaGreaterThan: return CloneSharedBinary<&FunctionsLibrary::GreaterThan>();
    case kFormulaGreaterThanEqual: return CloneSharedBinary<&FunctionsLibrary::GreaterThanEqual>();
    case kFormulaPlus: return CloneSharedBinary<&FunctionsLibrary::Sum>();
    case kFormulaMinus: return CloneSharedBinary<&FunctionsLibrary::Difference>();
    case kFormulaMult: return CloneSharedBinary<&FunctionsLibrary::Product>();
    case kFormulaDiv: return CloneSharedBinary<&FunctionsLibrary::Division>();
    case kFormulaPow: return CloneSharedBinary<&FunctionsLibrary::Power>();
    default: return nullptr;
  }
}

// The float nearest to value; beyond the largest float's rounding boundary, an
// infinity (the conversion itself would be undefined there).
float ToNearestFloat(double value) {
  // FLT_MAX is 0x1.fffffep127 and the next step would be 2 to the power 128; this is the midpoint.
  // The midpoint itself rounds away to infinity, hence the inclusive comparisons. For example,
  // 3.5e38 becomes infinity, while 3.4e38 is converted normally. A NaN fails both tests and stays
  // a NaN.
  const double boundary = 0x1.ffffffp127;  // FLT_MAX and half its last step
  if (value >= boundary) return HUGE_VALF;
  if (value <= -boundary) return -HUGE_VALF;
  return static_cast<float>(value);
}

// Keeps the tree depth counted while a Build call runs, also when it throws.
class CDepthGuard {
public:
  explicit CDepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~CDepthGuard() { --m_depth; }
  // A copy would count down a second time for a single step up.
  CDepthGuard(const CDepthGuard&) = delete;
  CDepthGuard& operator=(const CDepthGuard&) = delete;

private:
  int& m_depth;
};

}  // namespace

// ---- TLocalFormulaBuilder ----

template <class I>
I* TLocalFormulaBuilder<I>::Build(const CFormulaNode& node) {
  // Tested before the guard counts this call, so at most kMaxTreeDepth calls are nested and a
  // deeper node fails the formula. The recursion in ApplyFunction and Combine comes back through
  // here, which is what bounds the stack.
  if (node.IsNull() || m_depth >= kMaxTreeDepth) return nullptr;
  CDepthGuard guard(m_depth);
  return BuildNode(node);
}

// Chooses by node type alone; the number of children is checked by the method that uses them. The
// function objects created here are handed over as plain pointers to ApplyFunction or Combine,
// which take ownership at once.
template <class I>
I* TLocalFormulaBuilder<I>::BuildNode(const CFormulaNode& node) {
  using Constant = typename TShape<I>::Constant;
  const int type = node.GetType();
  switch (type) {
    case kFormulaParam:
      return BuildReference(node);
    case kFormulaNegate:
      return ApplyFunction(node, CloneShared<&FunctionsLibrary::Negate>());
    case kFormulaNot:
      return ApplyFunction(node, CloneShared<&FunctionsLibrary::Not>());
    case kFormulaOr:
    case kFormulaAnd:
    case kFormulaEquals:
    case kFormulaNotEquals:
    case kFormulaLowerThan:
    case kFormulaLowerThanEqual:
    case kFormulaGreaterThan:
    case kFormulaGreaterThanEqual:
    case kFormulaPlus:
    case kFormulaMinus:
    case kFormulaMult:
    case kFormulaDiv:
    case kFormulaPow:
      return Combine(node, CreateOperatorFunction(type));
    case kFormulaInteger:
    case kFormulaFloat: {
      // The "C" locale's decimal point whatever the process locale.
      double value = 0.0;
      if (!Core::CCharString(node.GetText()).ToDouble(&value)) return nullptr;
      return new Constant(ToNearestFloat(value));
    }
    // Truth values are plain numbers here, 1 and 0, and the words are matched exactly, case
    // included.
    case kFormulaBoolean:
      if (std::strcmp(node.GetText(), "true") == 0) return new Constant(1.0f);
      if (std::strcmp(node.GetText(), "false") == 0) return new Constant(0.0f);
      return nullptr;
    case kFormulaIdent:
      // The number of arguments picks the set of names: "min" with one argument is looked up among
      // the one-argument functions and "sin" with two among the two-argument ones.
      if (node.GetChildCount() == 1) return BuildOneArgumentCall(node);
      if (node.GetChildCount() == 2) return BuildTwoArgumentCall(node);
      return nullptr;
    default:  // strings, dates, "%"
      return nullptr;
  }
}

// Knows no name but pi. Null also tells a derived builder that the name is still free for its own
// variables or parameters.
template <class I>
I* TLocalFormulaBuilder<I>::BuildReference(const CFormulaNode& node) {
  const char* name = GetReferenceName(node);
  // The float nearest to pi; tested before any variable or parameter.
  if (name && std::strcmp(name, "pi") == 0) return new typename TShape<I>::Constant(3.1415927f);
  return nullptr;
}

// Takes ownership of the function on every path, including the failing ones, so callers may pass a
// fresh object and forget it. A null function is accepted and gives null.
template <class I>
I* TLocalFormulaBuilder<I>::ApplyFunction(const CFormulaNode& node, IFunction* function) {
  std::unique_ptr<IFunction> owned(function);
  if (!owned || node.GetChildCount() != 1) return nullptr;
  std::unique_ptr<I> inner(Build(node.GetChild(0)));
  if (!inner) return nullptr;
  // The three steps keep this order so that the parts still have an owner if the allocation
  // throws; they are released only once the result exists to own them.
  I* result = TShape<I>::NewComposition(owned.get(), inner.get());
  owned.release();
  inner.release();
  return result;
}

template <class I>
I* TLocalFormulaBuilder<I>::BuildOneArgumentCall(const CFormulaNode& node) {
  if (node.GetChildCount() != 1) return nullptr;
  // The name is resolved before the argument is built, so an unknown function costs no work on its
  // subtree.
  IFunction* function = CreateLibraryFunction(node.GetText());
  return function ? ApplyFunction(node, function) : nullptr;
}

template <class I>
I* TLocalFormulaBuilder<I>::BuildTwoArgumentCall(const CFormulaNode& node) {
  if (node.GetChildCount() != 2) return nullptr;
  IBinaryFunction* function = CreateLibraryBinaryFunction(node.GetText());
  return function ? Combine(node, function) : nullptr;
}

// Owns the function from the start, as ApplyFunction does, and serves both infix operators and
// two-argument calls. Child 0 is the left operand and child 1 the right one, an order that matters
// for difference, division and power: 8 / 2 must not become 2 / 8.
template <class I>
I* TLocalFormulaBuilder<I>::Combine(const CFormulaNode& node, IBinaryFunction* function) {
  std::unique_ptr<IBinaryFunction> owned(function);
  if (!owned || node.GetChildCount() != 2) return nullptr;
  // A failed left operand fails the whole formula: the right one is not built.
  std::unique_ptr<I> left(Build(node.GetChild(0)));
  if (!left) return nullptr;
  std::unique_ptr<I> right(Build(node.GetChild(1)));
  if (!right) return nullptr;
  I* result = TShape<I>::NewCombination(left.get(), right.get(), owned.get());
  // Released together after the combination has been made; releasing earlier would leak the parts
  // if making it threw.
  owned.release();
  left.release();
  right.release();
  return result;
}

// The name of a reference is the text of its only child. Null stands for a wrong number of
// children as well as for an empty name, so callers need a single test.
template <class I>
const char* TLocalFormulaBuilder<I>::GetReferenceName(const CFormulaNode& node) {
  if (node.GetChildCount() != 1) return nullptr;
  const char* name = node.GetChild(0).GetText();
  return *name ? name : nullptr;
}

template <class I>
IFunction* TLocalFormulaBuilder<I>::CreateLibraryFunction(const char* name) {
  const SLibraryName* entry = FindLibraryName(name);
  return entry ? entry->create() : nullptr;
}

// Returns a new object that the caller owns, or null for a name other than min and max.
template <class I>
IBinaryFunction* TLocalFormulaBuilder<I>::CreateLibraryBinaryFunction(const char* name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "min") == 0) return CloneSharedBinary<&FunctionsLibrary::Min>();
  if (std::strcmp(name, "max") == 0) return CloneSharedBinary<&FunctionsLibrary::Max>();
  return nullptr;
}

template <class I>
bool TLocalFormulaBuilder<I>::IsLibraryFunction(const char* name) {
  return FindLibraryName(name) != nullptr;
}

// Must accept the same names as CreateLibraryBinaryFunction. A name known here but not there would
// make the parametrized builder fail instead of creating a parameter.
template <class I>
bool TLocalFormulaBuilder<I>::IsLibraryBinaryFunction(const char* name) {
  return name && (std::strcmp(name, "min") == 0 || std::strcmp(name, "max") == 0);
}

// The template bodies live in this file, so these three shapes, the ones TShape describes, are the
// ones other code can link against.
template class TLocalFormulaBuilder<IConstant>;
template class TLocalFormulaBuilder<IFunction>;
template class TLocalFormulaBuilder<IBinaryFunction>;

// ---- variables ----

IFunction* CFunctionFormulaBuilder::BuildReference(const CFormulaNode& node) {
  // The base is asked first, so a variable called "pi" would still give the constant.
  if (IFunction* pi = TLocalFormulaBuilder<IFunction>::BuildReference(node)) return pi;
  const char* name = GetReferenceName(node);
  // The variable is the identity function: the formula x alone becomes a clone of it, and sin(x)
  // composes it with the sine.
  if (name && m_variable == name) return CloneShared<&FunctionsLibrary::Identity>();
  return nullptr;
}

IBinaryFunction* CBinaryFunctionFormulaBuilder::BuildReference(const CFormulaNode& node) {
  if (IBinaryFunction* pi = TLocalFormulaBuilder<IBinaryFunction>::BuildReference(node)) return pi;
  const char* name = GetReferenceName(node);
  if (!name) return nullptr;
  // Each variable becomes a function that picks one of the two arguments. Should both have the
  // same name, the first one wins.
  if (m_variable1 == name) return CloneSharedBinary<&FunctionsLibrary::X>();
  if (m_variable2 == name) return CloneSharedBinary<&FunctionsLibrary::Y>();
  return nullptr;
}

// ---- parameters ----

template <class I>
I* TParametrizedFunctionFormulaBuilder<I>::BuildReference(const CFormulaNode& node) {
  // Names the base builder knows take precedence; only the remaining ones become parameters, and
  // only when there is an object to register them with.
  if (I* known = Base::BuildReference(node)) return known;
  const char* name = this->GetReferenceName(node);
  if (!name || !m_parametrized) return nullptr;
  using Placeholder = typename Math::TParametrizedFunction<I>::Placeholder;
  // One object with two roles: it is registered under its name by plain pointer and returned as a
  // leaf of the tree, which owns it. It starts at 0. Each occurrence makes its own, so a + a
  // registers the name twice.
  std::unique_ptr<Placeholder> placeholder(new Placeholder(0.0f));
  m_parametrized->AddParameter(name, placeholder.get());
  return placeholder.release();
}

// A library name keeps the library's answer, so that its argument is built once:
// were it rebuilt for a parameter after failing, nested calls would take
// exponential time, for the same null.
template <class I>
I* TParametrizedFunctionFormulaBuilder<I>::BuildOneArgumentCall(const CFormulaNode& node) {
  const char* name = node.GetText();
  if (this->IsLibraryFunction(name)) return Base::BuildOneArgumentCall(node);
  if (node.GetChildCount() != 1 || !*name || !m_parametrized) return nullptr;
  // A new proxy takes the function's place in the tree and is registered under the name. This
  // happens before the argument is built, so for f(g(x)) with two unknown names, f is registered
  // before g.
  std::unique_ptr<Math::CFunctionProxy> proxy(new Math::CFunctionProxy());
  m_parametrized->AddFunctionParameter(name, proxy.get());
  return this->ApplyFunction(node, proxy.release());
}

template <class I>
I* TParametrizedFunctionFormulaBuilder<I>::BuildTwoArgumentCall(const CFormulaNode& node) {
  // Only min and max are reserved at this point; another non-empty name with two arguments becomes
  // a binary function parameter.
  const char* name = node.GetText();
  if (this->IsLibraryBinaryFunction(name)) return Base::BuildTwoArgumentCall(node);
  if (node.GetChildCount() != 2 || !*name || !m_parametrized) return nullptr;
  std::unique_ptr<Math::CBinaryFunctionProxy> proxy(new Math::CBinaryFunctionProxy());
  m_parametrized->AddBinaryFunctionParameter(name, proxy.get());
  // Combine becomes the owner of the proxy, while the registration made above keeps a plain
  // pointer to the same object.
  return this->Combine(node, proxy.release());
}

// The same three shapes as for the local builder; a further shape needs a TShape specialization
// and an instantiation in both places.
template class TParametrizedFunctionFormulaBuilder<IConstant>;
template class TParametrizedFunctionFormulaBuilder<IFunction>;
template class TParametrizedFunctionFormulaBuilder<IBinaryFunction>;

}  // namespace SkinEngine
}  // namespace Nimbal
