/*
 * Runs a chain of one-variable functions, and stores, copies and rebuilds the pairing of an outer
 * function with a two-variable one. The pairing can be refreshed without replacing its parts:
 * HasShapeOf confirms that a source fits, then CopyValuesFrom overwrites the values in place. A
 * whole pairing can also be recorded by DescribeShape and rebuilt by AdoptShape, which must take
 * the parts in the order they were recorded.
 */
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
    // Each result is the next member's argument: squaring then negating takes 3 to 9, then to -9.
    // A null member leaves the value as it stands.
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
  // The write stands before the && so that a failed first member does not stop the second from
  // being written.
  return WritePolymorphicMember(stream, "binaryFunction", m_binaryFunction.Get()) && result;
}

bool CBinaryFunctionComposition::DeSerialize(const Serialization::IReadDataStream& stream) {
  bool result = ReadPolymorphicMember<IFunction>(stream, "function", m_function, SharedIdentity());
  return ReadPolymorphicMember<IBinaryFunction>(stream, "binaryFunction", m_binaryFunction, SharedAverage()) &&
         result;
}

bool CBinaryFunctionComposition::HasShapeOf(const IBinaryFunction& source) const {
  // Ownership is required because CopyValuesFrom writes into the parts, and a borrowed part is an
  // instance shared with other users.
  if (typeid(source) != typeid(*this) || !m_function.IsOwned() || !m_binaryFunction.IsOwned()) return false;
  const CBinaryFunctionComposition& other = dynamic_cast<const CBinaryFunctionComposition&>(source);
  return m_function.Get()->HasShapeOf(*other.m_function.Get()) &&
         m_binaryFunction.Get()->HasShapeOf(*other.m_binaryFunction.Get());
}

void CBinaryFunctionComposition::CopyValuesFrom(const IBinaryFunction& source) {
  // Call only after HasShapeOf accepted the same source; a source of another class makes this cast
  // throw.
  const CBinaryFunctionComposition& other = dynamic_cast<const CBinaryFunctionComposition&>(source);
  const_cast<IFunction*>(m_function.Get())->CopyValuesFrom(*other.m_function.Get());
  const_cast<IBinaryFunction*>(m_binaryFunction.Get())->CopyValuesFrom(*other.m_binaryFunction.Get());
}

void CBinaryFunctionComposition::DescribeShape(CFunctionShape& shape) const {
  shape.AddBinaryFunctionNode(GetTypeId(), 2);
  shape.Add(m_function.Get());
  shape.Add(m_binaryFunction.Get());
}

bool CBinaryFunctionComposition::AdoptShape(int count, CFunctionShape::CReader& reader) {
  // Another count is refused before anything is read, leaving both parts as they were.
  if (count != 2) return false;
  const IFunction* function = reader.NextFunction();
  const IBinaryFunction* binaryFunction = reader.NextBinaryFunction();
  m_binaryFunction.Set(binaryFunction != nullptr ? binaryFunction : SharedAverage(), binaryFunction != nullptr);
  m_function.Set(function != nullptr ? function : SharedIdentity(), function != nullptr);
  return !reader.Failed();
}

namespace {

[[maybe_unused]] const bool s_registeredComposition = Runtime::RegisterClass<CFunctionsComposition, IFunction>();
[[maybe_unused]] const bool s_registeredBinaryComposition =
    Runtime::RegisterClass<CBinaryFunctionComposition, IBinaryFunction>();

}  // namespace

}  // namespace Math
}  // namespace Nimbal
