#pragma once
// Functions applied one after the other.
//
//   CFunctionsComposition       a chain of functions of one variable: members
//                               [g, f] give f(g(x)), member 0 applied first; a
//                               null member is skipped, and with no member the
//                               chain is the identity. An aggregate (see
//                               FunctionsAggregate.h for members and ownership).
//   CBinaryFunctionComposition  function(binaryFunction(x, y)); both parts never
//                               null, each with its own owned flag.
//
// Evaluate, Clone and Serialize only read the object [any]; setters and
// DeSerialize must not overlap any other call on the same object.

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/FunctionsAggregate.h"

namespace Nimbal {
namespace Math {

class CFunctionsComposition : public TNFunctionsAggregate<IFunction> {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CFunctionsComposition; }

  // count null members; owned applies to every member set later. Made by its
  // factory: no member, not owned.
  explicit CFunctionsComposition(int count = 0, bool owned = false) : TNFunctionsAggregate<IFunction>(count, owned) {}
  CFunctionsComposition(const CFunctionsComposition& other) = default;
  CFunctionsComposition& operator=(const CFunctionsComposition& other) = default;

  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate(float x) const override;                                 // [any]
  IFunction* Clone() const override { return CloneAggregate(); }          // [any]
  TNFunctionsAggregate<IFunction>* CloneAggregate() const override;      // [any]
  TNFunctionsAggregate<IFunction>* CreateEmptyAggregate(bool owned) const override;  // [any]
};

class CBinaryFunctionComposition : public virtual IBinaryFunction {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CBinaryFunctionComposition; }

  // The shared Identity applied to the shared Average, both borrowed.
  CBinaryFunctionComposition();
  // Both parts must exist; owned is given to both.
  CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction, bool owned);
  // Owns clones of both parts (also of shared instances the source borrowed).
  CBinaryFunctionComposition(const CBinaryFunctionComposition& other) = default;
  CBinaryFunctionComposition& operator=(const CBinaryFunctionComposition&) = delete;
  // Deletes the binary function first, then the function, each when owned.
  ~CBinaryFunctionComposition() override;

  // "function", then "binaryFunction", as polymorphic members. [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Both members are attempted; a part that cannot be read or is stored empty
  // becomes the shared Identity (Average), borrowed; a part read is owned. True
  // when both reads succeeded. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate(float x, float y) const override {                        // [any]
    return m_function.Get()->Evaluate(m_binaryFunction.Get()->Evaluate(x, y));
  }
  IBinaryFunction* Clone() const override { return new CBinaryFunctionComposition(*this); }  // [any]
  // Both parts owned and of the source's parts' shapes. [audio]
  bool HasShapeOf(const IBinaryFunction& source) const override;
  void CopyValuesFrom(const IBinaryFunction& source) override;
  // The node with count 2, then the function, then the binary function. [audio]
  void DescribeShape(CFunctionShape& shape) const override;
  // Owns both parts taken from reader; a null part is the shared stand-in. [any] but not [audio]
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override;

  const IFunction& GetFunction() const { return *m_function.Get(); }                    // [any]
  const IBinaryFunction& GetBinaryFunction() const { return *m_binaryFunction.Get(); }  // [any]

private:
  // Declared in this order so that the binary function goes first on destruction.
  Core::TOwnershipWithClone<const IFunction> m_function;
  Core::TOwnershipWithClone<const IBinaryFunction> m_binaryFunction;
};

}  // namespace Math
}  // namespace Nimbal
