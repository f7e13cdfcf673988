#include "Nimbal/Math/FunctionsComposition.h"

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {

namespace {

const IFunction* SharedIdentity() { return TFunction<&FunctionsLibrary::Identity>::GetInstance(); }
const IBinaryFunction* SharedAverage() { return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(); }

}  // namespace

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
  IFunction* function = nullptr;
  bool result = ReadPolymorphicMember(stream, "function", &function);
  if (function) {
    m_function.Set(function, true);
  } else {
    m_function.Set(SharedIdentity(), false);
  }

  IBinaryFunction* binaryFunction = nullptr;
  result = ReadPolymorphicMember(stream, "binaryFunction", &binaryFunction) && result;
  if (binaryFunction) {
    m_binaryFunction.Set(binaryFunction, true);
  } else {
    m_binaryFunction.Set(SharedAverage(), false);
  }
  return result;
}

namespace {

[[maybe_unused]] const bool s_registeredComposition = Runtime::RegisterClass<CFunctionsComposition, IFunction>();
[[maybe_unused]] const bool s_registeredBinaryComposition =
    Runtime::RegisterClass<CBinaryFunctionComposition, IBinaryFunction>();

}  // namespace

}  // namespace Math
}  // namespace Nimbal
