/*
 * Stores and reads back the constant function objects and evaluates the two kinds computed from
 * other constants. Each plain constant is one named float, while a composition stores its parts as
 * polymorphic members and puts a default in place of a part that cannot be read, so that Evaluate
 * can use its parts without null checks. The registrations at the end let the object factories
 * create each class.
 */
#include "Nimbal/Math/Constant.h"

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Math {

// ---- Value constants ----

bool CConstant::Serialize(Serialization::IWriteDataStream& stream) const {
  return stream.WriteFloat("value", m_value);
}
bool CConstant::DeSerialize(const Serialization::IReadDataStream& stream) {
  return stream.ReadFloat("value", &m_value);
}

bool CConstantFunction::Serialize(Serialization::IWriteDataStream& stream) const {
  return stream.WriteFloat("value", m_value);
}
bool CConstantFunction::DeSerialize(const Serialization::IReadDataStream& stream) {
  return stream.ReadFloat("value", &m_value);
}

bool CConstantBinaryFunction::Serialize(Serialization::IWriteDataStream& stream) const {
  return stream.WriteFloat("value", m_value);
}
bool CConstantBinaryFunction::DeSerialize(const Serialization::IReadDataStream& stream) {
  return stream.ReadFloat("value", &m_value);
}

// ---- CConstantComposition ----

CConstantComposition::CConstantComposition()
    : m_function(SharedIdentity()->Clone(), true),
      m_constFunction(new CConstant(0.0f), true) {}

// With owned true the new object takes over both pointers, so the caller must not delete them;
// with false they must outlive it.
CConstantComposition::CConstantComposition(const IFunction* function, const IConstant* constant, bool owned)
    : m_function(function, owned), m_constFunction(constant, owned) {}

CConstantComposition::CConstantComposition(const CConstantComposition& other)
    : IConstant(other), m_function(other.m_function), m_constFunction(other.m_constFunction) {}

CConstantComposition::~CConstantComposition() {}

bool CConstantComposition::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = WritePolymorphicMember(stream, "function", m_function.Get());
  // The write stands before && so that the second member is still written when the first one
  // failed.
  return WritePolymorphicMember(stream, "constFunction", m_constFunction.Get()) && result;
}

bool CConstantComposition::DeSerialize(const Serialization::IReadDataStream& stream) {
  bool result = ReadPolymorphicMember<IFunction>(stream, "function", m_function, SharedIdentity());

  // Stays null when nothing could be read, which selects the constant 0 below. Either way the
  // object is newly made, so it is held as owned.
  IConstant* constant = nullptr;
  result = ReadPolymorphicMember(stream, "constFunction", &constant) && result;
  m_constFunction.Set(constant ? constant : new CConstant(0.0f), true);
  return result;
}

float CConstantComposition::Evaluate() const {
  // The constant is evaluated first and its value becomes the function's x: a constant 0.5 under
  // Identity gives 0.5.
  return m_function.Get()->Evaluate(m_constFunction.Get()->Evaluate());
}

// ---- CConstantsCombination ----

CConstantsCombination::CConstantsCombination()
    : TNFunctionsCombination<IConstant>(new CConstant(0.0f), new CConstant(0.0f),
                                        SharedAverage()->Clone(), true) {}

CConstantsCombination::CConstantsCombination(const IConstant* func1, const IConstant* func2,
                                             const IBinaryFunction* combineFunction, bool owned)
    : TNFunctionsCombination<IConstant>(func1, func2, combineFunction, owned) {}

float CConstantsCombination::Evaluate() const {
  // The operands keep their places, func1 as x and func2 as y, which matters for kinds such as
  // Difference or Division.
  const float a = m_func1->Evaluate();
  const float b = m_func2->Evaluate();
  return m_combineFunction->Evaluate(a, b);
}

namespace {

// These run during static initialisation, and nothing reads the flags. The second argument is the
// interface a class is created under, so a flat curve is found as an IFunction and not as an
// IConstant.
[[maybe_unused]] const bool s_registeredConstant = Runtime::RegisterClass<CConstant, IConstant>();
[[maybe_unused]] const bool s_registeredFunction = Runtime::RegisterClass<CConstantFunction, IFunction>();
[[maybe_unused]] const bool s_registeredBinaryFunction =
    Runtime::RegisterClass<CConstantBinaryFunction, IBinaryFunction>();
[[maybe_unused]] const bool s_registeredComposition = Runtime::RegisterClass<CConstantComposition, IConstant>();
[[maybe_unused]] const bool s_registeredCombination = Runtime::RegisterClass<CConstantsCombination, IConstant>();

}  // namespace

}  // namespace Math
}  // namespace Nimbal
