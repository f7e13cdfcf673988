#pragma once
// A function that evaluates another one, its target, which can be exchanged at
// any time. Parametrized formulas place a proxy wherever a formula calls a
// function parameter and point it at the function the formula's user supplies.
//
// The target is never null: without one a proxy holds the module's shared
// instance (Identity for one variable, Average for two), borrowed. A copy owns a
// clone of the target.
//
// Evaluate, Clone and Serialize only read the proxy [any]; SetTarget and
// DeSerialize replace the target and must not overlap any other call on it.

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Math {

class CFunctionProxy : public virtual IFunction {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CFunctionProxy; }

  // A null target stands for the shared Identity, borrowed whatever the flag.
  explicit CFunctionProxy(const IFunction* target = nullptr, bool owned = false);
  CFunctionProxy(const CFunctionProxy& other) = default;
  CFunctionProxy& operator=(const CFunctionProxy&) = delete;
  ~CFunctionProxy() override;

  // Lets the current target go (deleting it when owned and not the new one),
  // then holds target with the given flag; null gives the shared Identity. [any]
  void SetTarget(const IFunction* target, bool owned);
  const IFunction& GetTarget() const { return *m_target.Get(); }  // [any]
  bool IsTargetOwned() const { return m_target.IsOwned(); }        // [any]

  // "value": the target as a polymorphic member. [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Takes the stored target, owned; when it cannot be read or is stored empty,
  // the shared Identity. The result of the read. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override { return GetStaticClassId(); }          // [any]
  float Evaluate(float x) const override { return m_target.Get()->Evaluate(x); }  // [any]
  IFunction* Clone() const override { return new CFunctionProxy(*this); }         // [any]
  // An owned target of the source's target's shape. [audio]
  bool HasShapeOf(const IFunction& source) const override;
  void CopyValuesFrom(const IFunction& source) override;
  // The node with count 1, then the target. [audio]
  void DescribeShape(CFunctionShape& shape) const override;
  // Owns the target taken from reader; null gives the shared stand-in. [any] but not [audio]
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override;

private:
  Core::TOwnershipWithClone<const IFunction> m_target;
};

class CBinaryFunctionProxy : public virtual IBinaryFunction {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CBinaryFunctionProxy; }

  // A null target stands for the shared Average, borrowed whatever the flag.
  explicit CBinaryFunctionProxy(const IBinaryFunction* target = nullptr, bool owned = false);
  CBinaryFunctionProxy(const CBinaryFunctionProxy& other) = default;
  CBinaryFunctionProxy& operator=(const CBinaryFunctionProxy&) = delete;
  ~CBinaryFunctionProxy() override;

  // As CFunctionProxy::SetTarget; null gives the shared Average. [any]
  void SetTarget(const IBinaryFunction* target, bool owned);
  const IBinaryFunction& GetTarget() const { return *m_target.Get(); }  // [any]
  bool IsTargetOwned() const { return m_target.IsOwned(); }              // [any]

  bool Serialize(Serialization::IWriteDataStream& stream) const override;  // [any]
  // As CFunctionProxy::DeSerialize, with the shared Average as the default. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate(float x, float y) const override { return m_target.Get()->Evaluate(x, y); }  // [any]
  IBinaryFunction* Clone() const override { return new CBinaryFunctionProxy(*this); }          // [any]
  // An owned target of the source's target's shape. [audio]
  bool HasShapeOf(const IBinaryFunction& source) const override;
  void CopyValuesFrom(const IBinaryFunction& source) override;
  // The node with count 1, then the target. [audio]
  void DescribeShape(CFunctionShape& shape) const override;
  // Owns the target taken from reader; null gives the shared stand-in. [any] but not [audio]
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override;

private:
  Core::TOwnershipWithClone<const IBinaryFunction> m_target;
};

}  // namespace Math
}  // namespace Nimbal
