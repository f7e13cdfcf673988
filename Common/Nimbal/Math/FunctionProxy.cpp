/*
 * Function objects that stand for another function, their target, which can be replaced while
 * holders keep the same proxy. A null target is replaced by a shared instance, Identity for one
 * variable and Average for two, so the target is never null. Storing, shape checks and value
 * copies all pass through the proxy to its target.
 */
#include "Nimbal/Math/FunctionProxy.h"

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/PolymorphicMember.h"
#include "Nimbal/Math/UnaryFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {

// ---- CFunctionProxy ----

CFunctionProxy::CFunctionProxy(const IFunction* target, bool owned)
    : m_target(target ? target : SharedIdentity(), target ? owned : false) {}

CFunctionProxy::~CFunctionProxy() {}

void CFunctionProxy::SetTarget(const IFunction* target, bool owned) {
  if (target) {
    m_target.Set(target, owned);
  } else {
    // The shared instance belongs to the module, so it is borrowed whatever the caller passed as
    // owned.
    m_target.Set(SharedIdentity(), false);
  }
}

bool CFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const {
  return WritePolymorphicMember(stream, "value", m_target.Get());
}

bool CFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream) {
  IFunction* target = nullptr;
  const bool result = ReadPolymorphicMember(stream, "value", &target);
  // An object that was read is owned here. If target is still null, SetTarget ignores the true and
  // borrows the shared Identity.
  SetTarget(target, true);
  return result;
}

// ---- CBinaryFunctionProxy ----

CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* target, bool owned)
    : m_target(target ? target : SharedAverage(), target ? owned : false) {}

CBinaryFunctionProxy::~CBinaryFunctionProxy() {}

void CBinaryFunctionProxy::SetTarget(const IBinaryFunction* target, bool owned) {
  if (target) {
    m_target.Set(target, owned);
  } else {
    m_target.Set(SharedAverage(), false);
  }
}

bool CBinaryFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const {
  return WritePolymorphicMember(stream, "value", m_target.Get());
}

bool CBinaryFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream) {
  IBinaryFunction* target = nullptr;
  const bool result = ReadPolymorphicMember(stream, "value", &target);
  SetTarget(target, true);
  return result;
}

bool CFunctionProxy::HasShapeOf(const IFunction& source) const {
  // Only an owned target qualifies, since CopyValuesFrom writes into it and a borrowed one may be
  // in use elsewhere. A proxy on the shared Identity therefore answers false, and CopyFrom leaves
  // it unchanged.
  if (typeid(source) != typeid(*this) || !m_target.IsOwned()) return false;
  return m_target.Get()->HasShapeOf(dynamic_cast<const CFunctionProxy&>(source).GetTarget());
}

void CFunctionProxy::CopyValuesFrom(const IFunction& source) {
  // The target is held as const; writing to it relies on HasShapeOf having confirmed that this
  // proxy owns it. The cast of source throws std::bad_cast for another class.
  const_cast<IFunction*>(m_target.Get())->CopyValuesFrom(dynamic_cast<const CFunctionProxy&>(source).GetTarget());
}

void CFunctionProxy::DescribeShape(CFunctionShape& shape) const {
  // The 1 announces one member, the target added next; AdoptShape accepts no other count.
  shape.AddFunctionNode(GetTypeId(), 1);
  shape.Add(m_target.Get());
}

bool CFunctionProxy::AdoptShape(int count, CFunctionShape::CReader& reader) {
  if (count != 1) return false;
  const IFunction* target = reader.NextFunction();
  // A rebuilt target is owned, so later CopyFrom calls can refresh it in place. The fallback is
  // borrowed, and the result still depends on whether the reader failed.
  m_target.Set(target != nullptr ? target : SharedIdentity(), target != nullptr);
  return !reader.Failed();
}

bool CBinaryFunctionProxy::HasShapeOf(const IBinaryFunction& source) const {
  // As for one variable: a proxy that borrows its target, such as the shared Average, takes no
  // values.
  if (typeid(source) != typeid(*this) || !m_target.IsOwned()) return false;
  return m_target.Get()->HasShapeOf(dynamic_cast<const CBinaryFunctionProxy&>(source).GetTarget());
}

void CBinaryFunctionProxy::CopyValuesFrom(const IBinaryFunction& source) {
  const_cast<IBinaryFunction*>(m_target.Get())->CopyValuesFrom(dynamic_cast<const CBinaryFunctionProxy&>(source).GetTarget());
}

void CBinaryFunctionProxy::DescribeShape(CFunctionShape& shape) const {
  shape.AddBinaryFunctionNode(GetTypeId(), 1);
  shape.Add(m_target.Get());
}

bool CBinaryFunctionProxy::AdoptShape(int count, CFunctionShape::CReader& reader) {
  if (count != 1) return false;
  const IBinaryFunction* target = reader.NextBinaryFunction();
  m_target.Set(target != nullptr ? target : SharedAverage(), target != nullptr);
  return !reader.Failed();
}

namespace {

// Each proxy is registered under the interface it implements, so a stored member of that interface
// can itself be a proxy.
[[maybe_unused]] const bool s_registeredProxy = Runtime::RegisterClass<CFunctionProxy, IFunction>();
[[maybe_unused]] const bool s_registeredBinaryProxy = Runtime::RegisterClass<CBinaryFunctionProxy, IBinaryFunction>();

}  // namespace

}  // namespace Math
}  // namespace Nimbal
