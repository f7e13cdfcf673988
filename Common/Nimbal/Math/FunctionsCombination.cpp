/*
 * Evaluates two functions at the same argument and passes both results to a third function of two
 * variables. The template keeps the three parts under one ownership flag and handles copying,
 * storing and deleting them; the concrete classes add evaluation, cloning and the default part
 * that DeSerialize requests through CreateDefaultFunction. Evaluation and copying dereference the
 * parts unchecked, so the constructors need three non-null pointers, and DeSerialize replaces a
 * part it did not get with a default.
 */
#include "Nimbal/Math/FunctionsCombination.h"

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {

// ---- TNFunctionsCombination ----

template <class I>
TNFunctionsCombination<I>::TNFunctionsCombination(const I* func1, const I* func2,
                                                  const IBinaryFunction* combineFunction, bool owned)
    : m_func1(func1), m_func2(func2), m_combineFunction(combineFunction), m_owned(owned ? 1 : 0) {}

// The parts are cloned even when the source only borrows them, for example the shared instances,
// so the copy can own them and outlive the source's parts.
template <class I>
TNFunctionsCombination<I>::TNFunctionsCombination(const TNFunctionsCombination& other)
    : I(other),
      m_func1(other.m_func1->Clone()),
      m_func2(other.m_func2->Clone()),
      m_combineFunction(other.m_combineFunction->Clone()),
      m_owned(1) {}

template <class I>
TNFunctionsCombination<I>::~TNFunctionsCombination() {
  DeleteOwnedParts();
}

template <class I>
void TNFunctionsCombination<I>::DeleteOwnedParts() {
  // An owning combination needs three distinct objects, since each pointer is deleted on its own.
  if (m_owned) {
    delete m_func1;
    delete m_func2;
    delete m_combineFunction;
  }
  m_func1 = nullptr;
  m_func2 = nullptr;
  m_combineFunction = nullptr;
}

template <class I>
bool TNFunctionsCombination<I>::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = WritePolymorphicMember(stream, "func1", m_func1);
  // The call stands before && result so that it runs even after a failure: if func1 fails, func2
  // and combineFunction are still written and the result is false.
  result = WritePolymorphicMember(stream, "func2", m_func2) && result;
  return WritePolymorphicMember(stream, "combineFunction", m_combineFunction) && result;
}

template <class I>
bool TNFunctionsCombination<I>::DeSerialize(const Serialization::IReadDataStream& stream) {
  // The old parts go while m_owned still describes them; with the flag set first, borrowed shared
  // instances would be deleted.
  DeleteOwnedParts();
  // From here on every part belongs to the object, defaults included.
  m_owned = 1;

  I* func1 = nullptr;
  bool result = ReadPolymorphicMember(stream, "func1", &func1);
  // A null part gets the default whatever result says, so the object can be evaluated even after a
  // read that returns false.
  m_func1 = func1 ? func1 : CreateDefaultFunction();

  I* func2 = nullptr;
  result = ReadPolymorphicMember(stream, "func2", &func2) && result;
  m_func2 = func2 ? func2 : CreateDefaultFunction();

  IBinaryFunction* combineFunction = nullptr;
  result = ReadPolymorphicMember(stream, "combineFunction", &combineFunction) && result;
  // A clone, because m_owned is 1 by now and the shared instance itself must not be deleted with
  // this object.
  m_combineFunction = combineFunction ? combineFunction : SharedAverage()->Clone();
  return result;
}

// The template's member bodies are visible only in this source file, so each type it is used with
// elsewhere needs an instantiation here.
template class TNFunctionsCombination<IFunction>;
template class TNFunctionsCombination<IBinaryFunction>;
template class TNFunctionsCombination<IConstant>;

// ---- CFunctionsCombination ----

CFunctionsCombination::CFunctionsCombination()
    : TNFunctionsCombination<IFunction>(SharedIdentity(), SharedIdentity(), SharedAverage(), false) {}

CFunctionsCombination::CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                                             const IBinaryFunction* combineFunction, bool owned)
    : TNFunctionsCombination<IFunction>(func1, func2, combineFunction, owned) {}

float CFunctionsCombination::Evaluate(float x) const {
  const float a = m_func1->Evaluate(x);
  const float b = m_func2->Evaluate(x);
  // The order of a and b matters when the combining function is not symmetric. With the default
  // parts, x = 3 gives a = 3 and b = 3, whose average is 3 again.
  return m_combineFunction->Evaluate(a, b);
}

IFunction* CFunctionsCombination::Clone() const { return new CFunctionsCombination(*this); }

IFunction* CFunctionsCombination::CreateDefaultFunction() const { return SharedIdentity()->Clone(); }

// ---- CBinaryFunctionsCombination ----

CBinaryFunctionsCombination::CBinaryFunctionsCombination()
    : TNFunctionsCombination<IBinaryFunction>(SharedAverage(), SharedAverage(), SharedAverage(), false) {}

CBinaryFunctionsCombination::CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                                         const IBinaryFunction* combineFunction, bool owned)
    : TNFunctionsCombination<IBinaryFunction>(func1, func2, combineFunction, owned) {}

float CBinaryFunctionsCombination::Evaluate(float x, float y) const {
  const float a = m_func1->Evaluate(x, y);
  const float b = m_func2->Evaluate(x, y);
  return m_combineFunction->Evaluate(a, b);
}

IBinaryFunction* CBinaryFunctionsCombination::Clone() const { return new CBinaryFunctionsCombination(*this); }

IBinaryFunction* CBinaryFunctionsCombination::CreateDefaultFunction() const { return SharedAverage()->Clone(); }

namespace {

// Only the initializer's side effect is wanted: it registers the class during static
// initialization, and the bool itself is not read.
[[maybe_unused]] const bool s_registeredCombination = Runtime::RegisterClass<CFunctionsCombination, IFunction>();
[[maybe_unused]] const bool s_registeredBinaryCombination =
    Runtime::RegisterClass<CBinaryFunctionsCombination, IBinaryFunction>();

}  // namespace

}  // namespace Math
}  // namespace Nimbal
