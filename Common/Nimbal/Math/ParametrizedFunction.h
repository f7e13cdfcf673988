#pragma once
// A compiled formula together with an index, by name, of the places in it where a
// named parameter stands. A formula may name values (a*x + b), functions of one
// variable (f(x)) and functions of two variables (g(x, 2)) that it does not define
// itself; the formula builders put a placeholder there (a constant 0, or a proxy
// that evaluates the shared Identity / Average until it is given a target) and
// record it here. Whoever holds the parametrized function gives each name its
// value, curve or surface, and the formula evaluates with them.
//
// No lock: one thread at a time builds, sets and evaluates a parametrized function;
// callers that set on one thread and evaluate on another serialise the two.

#include <unordered_map>
#include <vector>

#include "Nimbal/Containers/Iterator.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/CharStringHash.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/FunctionProxy.h"

namespace Nimbal {
namespace Math {

// I is IConstant, IFunction or IBinaryFunction.
template <class I>
class TIParametrizedFunction {
public:
  // The compiled formula, still owned by this object; never null once the compile
  // succeeded. Evaluate or Clone it; a clone no longer follows the setters. [any]
  virtual const I* GetFunction() const = 0;
  // Gives every placeholder of the value parameter name the value. True when one
  // of them held a different float before (compared bit for bit); false for a null
  // name or a name that is no value parameter, and nothing changes. [any]
  virtual bool SetParameter(const char* name, float value) = 0;
  // Points every proxy of the function parameter name at one new clone of
  // function (the caller keeps its own). True when the name is a function
  // parameter of one variable: a new function always counts as a change. [any]
  virtual bool SetFunctionParameter(const char* name, const IFunction& function) = 0;
  // As SetFunctionParameter, for the function parameters of two variables. [any]
  virtual bool SetBinaryFunctionParameter(const char* name, const IBinaryFunction& function) = 0;
  // New iterators over the names of each kind of parameter, owned by the caller
  // and not to outlive this object; each name comes once, in no particular order. [any]
  virtual Containers::IConstValueIterator<const char*>* CreateParameterNamesIterator() const = 0;
  virtual Containers::IConstValueIterator<const char*>* CreateFunctionParameterNamesIterator() const = 0;
  virtual Containers::IConstValueIterator<const char*>* CreateBinaryFunctionParameterNamesIterator() const = 0;
  // Deletes the formula, and with it every placeholder, proxy and function clone. [any]
  virtual ~TIParametrizedFunction() {}
};

// The placeholder of a value parameter in a formula of shape I.
template <class I>
struct TValuePlaceholder;
template <>
struct TValuePlaceholder<IConstant> {
  using Type = CConstant;
};
template <>
struct TValuePlaceholder<IFunction> {
  using Type = CConstantFunction;
};
template <>
struct TValuePlaceholder<IBinaryFunction> {
  using Type = CConstantBinaryFunction;
};

template <class I>
class TParametrizedFunction : public virtual TIParametrizedFunction<I> {
public:
  using Placeholder = typename TValuePlaceholder<I>::Type;

  // No formula and no parameter yet.
  TParametrizedFunction() : m_function(nullptr) {}
  TParametrizedFunction(const TParametrizedFunction&) = delete;
  TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;
  ~TParametrizedFunction() override { delete m_function; }

  const I* GetFunction() const override { return m_function; }
  bool SetParameter(const char* name, float value) override;
  bool SetFunctionParameter(const char* name, const IFunction& function) override;
  bool SetBinaryFunctionParameter(const char* name, const IBinaryFunction& function) override;
  Containers::IConstValueIterator<const char*>* CreateParameterNamesIterator() const override;
  Containers::IConstValueIterator<const char*>* CreateFunctionParameterNamesIterator() const override;
  Containers::IConstValueIterator<const char*>* CreateBinaryFunctionParameterNamesIterator() const override;

  // Deletes the formula held so far and takes over function. [any]
  virtual void SetFunction(I* function);

  // Used by the formula builders while they build the formula that will own
  // these placeholders and proxies: each is recorded under name (not empty), in
  // the order of the calls. The lists only point to them. [any]
  void AddParameter(const char* name, Placeholder* placeholder) { m_parameters[name].push_back(placeholder); }
  void AddFunctionParameter(const char* name, CFunctionProxy* proxy) { m_functionParameters[name].push_back(proxy); }
  void AddBinaryFunctionParameter(const char* name, CBinaryFunctionProxy* proxy) {
    m_binaryFunctionParameters[name].push_back(proxy);
  }

private:
  template <class T>
  using TNameMap = std::unordered_map<Core::CCharString, std::vector<T*>, Core::CCharStringHash,
                                      Core::CCharStringEquals>;

  TNameMap<Placeholder> m_parameters;
  TNameMap<CFunctionProxy> m_functionParameters;
  TNameMap<CBinaryFunctionProxy> m_binaryFunctionParameters;
  I* m_function;  // owned
};

extern template class TParametrizedFunction<IConstant>;
extern template class TParametrizedFunction<IFunction>;
extern template class TParametrizedFunction<IBinaryFunction>;

}  // namespace Math
}  // namespace Nimbal
