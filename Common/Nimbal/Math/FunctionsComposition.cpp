#include "Nimbal/Math/FunctionsComposition.h"

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {

// ---- CFunctionsComposition ----

float CFunctionsComposition::Evaluate(float x) const {
  const int count = m_functions.GetCount();
  const IFunction* const* members = m_functions.GetBuffer();
  float value = x;
  for (int i = 0; i < count; ++i) {
    if (members[i]) value = members[i]->Evaluate(value);
  }
  return value;
}

TNFunctionsAggregate<IFunction>* CFunctionsComposition::CloneAggregate() const {
  return new CFunctionsComposition(*this);
}

TNFunctionsAggregate<IFunction>* CFunctionsComposition::CreateEmptyAggregate(bool owned) const {
  return new CFunctionsComposition(0, owned);
}

// ---- CBinaryFunctionComposition ----

CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_function(SharedIdentity(), false), m_binaryFunction(SharedAverage(), false) {}

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function,
                                                       const IBinaryFunction* binaryFunction, bool owned)
    : m_function(function, owned), m_binaryFunction(binaryFunction, owned) {}

CBinaryFunctionComposition::~CBinaryFunctionComposition() {}

bool CBinaryFunctionComposition::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = WritePolymorphicMember(stream, "function", m_function.Get());
  return WritePolymorphicMember(stream, "binaryFunction", m_binaryFunction.Get()) && result;
}

bool CBinaryFunctionComposition::DeSerialize(const Serialization::IReadDataStream& stream) {
  bool result = ReadPolymorphicMember<IFunction>(stream, "function", m_function, SharedIdentity());
  return ReadPolymorphicMember<IBinaryFunction>(stream, "binaryFunction", m_binaryFunction, SharedAverage()) &&
         result;
}

namespace {

[[maybe_unused]] const bool s_registeredComposition = Runtime::RegisterClass<CFunctionsComposition, IFunction>();
[[maybe_unused]] const bool s_registeredBinaryComposition =
    Runtime::RegisterClass<CBinaryFunctionComposition, IBinaryFunction>();

}  // namespace

}  // namespace Math
}  // namespace Nimbal
