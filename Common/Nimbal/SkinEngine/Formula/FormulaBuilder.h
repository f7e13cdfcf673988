#pragma once
// Formula builders: walk the syntax tree of a formula (FormulaSyntax.h) and
// assemble the function objects it stands for, one tree of objects owned by its
// root. Operators and the library names become clones of the shared library
// kinds, numbers and booleans constants, operators of two operands combinations
// and calls of one argument compositions. The plain builders know only "pi", the
// variables and the library names; the parametrized builders turn every other
// name into a parameter of the TParametrizedFunction they fill.
//
// A node the builder cannot make (a string or date, "%", an unknown name in a
// plain builder, a call with the wrong number of arguments) gives null, and so
// does every node above it: the whole formula fails, and whatever was built for
// it is deleted. Trees deeper than kMaxTreeDepth fail too, so that neither the
// walk nor the built object recurses without bound.
//
// A builder serves one compile at a time on one thread; it holds no objects
// between two calls of Build.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/ParametrizedFunction.h"
#include "Nimbal/SkinEngine/Formula/FormulaSyntax.h"

namespace Nimbal {
namespace SkinEngine {

// I is IConstant, IFunction or IBinaryFunction. Every operation returns a new
// object owned by the caller, or null.
template <class I>
class TLocalFormulaBuilder {
public:
  // Levels of the syntax tree a formula may have.
  static constexpr int kMaxTreeDepth = 512;

  virtual ~TLocalFormulaBuilder() {}

  // The object of node's tree. [any]
  I* Build(const CFormulaNode& node);

  // A Param node: "pi" here; the variables and parameters in the derived builders.
  virtual I* BuildReference(const CFormulaNode& node);
  // function (owned by the callee from now on) applied to node's only child.
  virtual I* ApplyFunction(const CFormulaNode& node, Math::IFunction* function);
  // An Ident node with one child: a library function of one variable by name.
  virtual I* BuildOneArgumentCall(const CFormulaNode& node);
  // An Ident node with two children: "min" or "max".
  virtual I* BuildTwoArgumentCall(const CFormulaNode& node);

protected:
  TLocalFormulaBuilder() : m_depth(0) {}

  // The combination of the objects of node's two children by function (owned by
  // the callee from now on); null when either child fails.
  I* Combine(const CFormulaNode& node, Math::IBinaryFunction* function);
  // The name a Param node refers to, or null when the node is malformed.
  static const char* GetReferenceName(const CFormulaNode& node);
  // A new clone of the library function of one variable called name, or null.
  static Math::IFunction* CreateLibraryFunction(const char* name);
  // A new clone of the library function of two variables called name, or null.
  static Math::IBinaryFunction* CreateLibraryBinaryFunction(const char* name);
  static bool IsLibraryFunction(const char* name);
  static bool IsLibraryBinaryFunction(const char* name);

private:
  I* BuildNode(const CFormulaNode& node);

  int m_depth;
};

extern template class TLocalFormulaBuilder<Math::IConstant>;
extern template class TLocalFormulaBuilder<Math::IFunction>;
extern template class TLocalFormulaBuilder<Math::IBinaryFunction>;

// Constants: no names but "pi".
class CConstantFormulaBuilder : public TLocalFormulaBuilder<Math::IConstant> {
public:
  CConstantFormulaBuilder() {}
};

// Functions of one variable: the variable's name gives the identity. A null name
// is the empty name, which no identifier matches.
class CFunctionFormulaBuilder : public TLocalFormulaBuilder<Math::IFunction> {
public:
  explicit CFunctionFormulaBuilder(const char* variable = "x") : m_variable(variable ? variable : "") {}

  Math::IFunction* BuildReference(const CFormulaNode& node) override;

private:
  Core::CCharString m_variable;
};

// Functions of two variables: the first name gives X, the second Y; when both
// names are equal, the name means the first variable.
class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<Math::IBinaryFunction> {
public:
  explicit CBinaryFunctionFormulaBuilder(const char* variable1 = "x", const char* variable2 = "y")
      : m_variable1(variable1 ? variable1 : ""), m_variable2(variable2 ? variable2 : "") {}

  Math::IBinaryFunction* BuildReference(const CFormulaNode& node) override;

private:
  Core::CCharString m_variable1;
  Core::CCharString m_variable2;
};

// The plain builder of each shape, which the parametrized builder extends.
template <class I>
struct TPlainFormulaBuilder;
template <>
struct TPlainFormulaBuilder<Math::IConstant> {
  using Type = CConstantFormulaBuilder;
};
template <>
struct TPlainFormulaBuilder<Math::IFunction> {
  using Type = CFunctionFormulaBuilder;
};
template <>
struct TPlainFormulaBuilder<Math::IBinaryFunction> {
  using Type = CBinaryFunctionFormulaBuilder;
};

// Names the plain builder does not know become parameters of parametrized (which
// is borrowed and may be null: then no parameter is made): a reference a value
// parameter, a call of one argument a function parameter, a call of two a function
// parameter of two variables. Every occurrence gets its own placeholder or proxy,
// recorded under its name.
template <class I>
class TParametrizedFunctionFormulaBuilder : public TPlainFormulaBuilder<I>::Type {
public:
  using Base = typename TPlainFormulaBuilder<I>::Type;

  template <class... VariableNames>
  explicit TParametrizedFunctionFormulaBuilder(Math::TParametrizedFunction<I>* parametrized,
                                               VariableNames... variables)
      : Base(variables...), m_parametrized(parametrized) {}

  I* BuildReference(const CFormulaNode& node) override;
  I* BuildOneArgumentCall(const CFormulaNode& node) override;
  I* BuildTwoArgumentCall(const CFormulaNode& node) override;

private:
  Math::TParametrizedFunction<I>* m_parametrized;
};

extern template class TParametrizedFunctionFormulaBuilder<Math::IConstant>;
extern template class TParametrizedFunctionFormulaBuilder<Math::IFunction>;
extern template class TParametrizedFunctionFormulaBuilder<Math::IBinaryFunction>;

class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Math::IFunction> {
public:
  CParametrizedFunctionFormulaBuilder(Math::TParametrizedFunction<Math::IFunction>* parametrized,
                                      const char* variable = "x")
      : TParametrizedFunctionFormulaBuilder<Math::IFunction>(parametrized, variable) {}
};

class CParametrizedBinaryFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<Math::IBinaryFunction> {
public:
  CParametrizedBinaryFunctionFormulaBuilder(Math::TParametrizedFunction<Math::IBinaryFunction>* parametrized,
                                            const char* variable1 = "x", const char* variable2 = "y")
      : TParametrizedFunctionFormulaBuilder<Math::IBinaryFunction>(parametrized, variable1, variable2) {}
};

}  // namespace SkinEngine
}  // namespace Nimbal
