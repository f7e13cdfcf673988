#pragma once
// Fixed numbers in the three shapes of function object, and constants computed
// from other constants:
//
//   CConstant                a value without argument
//   CConstantFunction        a flat curve: the value for every x
//   CConstantBinaryFunction  a flat surface: the value for every (x, y)
//   CConstantComposition     function(constant)
//   CConstantsCombination    combineFunction(constant1, constant2)
//
// The constant formulas of the skin are trees of these; parametrized formulas
// change a value in place with SetValue.
//
// Evaluate, Clone and Serialize only read the object [any]; SetValue and
// DeSerialize change it and must not overlap any other call on the same object.

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/FunctionsCombination.h"

namespace Nimbal {
namespace Math {

// Stores float "value"; reading it back is the object's only failure path.
class CConstant : public virtual IConstant {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CConstant; }

  explicit CConstant(float value = 0.0f) : m_value(value) {}

  bool Serialize(Serialization::IWriteDataStream& stream) const override;  // [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;  // [any]
  const char* GetTypeId() const override { return GetStaticClassId(); }    // [any]
  float Evaluate() const override { return m_value; }                       // [any]
  IConstant* Clone() const override { return new CConstant(*this); }        // [any]

  float GetValue() const { return m_value; }              // [any]
  void SetValue(float value) { m_value = value; }         // [any]

private:
  float m_value;
};

class CConstantFunction : public virtual IFunction {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CConstantFunction; }

  explicit CConstantFunction(float value = 0.0f) : m_value(value) {}

  bool Serialize(Serialization::IWriteDataStream& stream) const override;  // [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;  // [any]
  const char* GetTypeId() const override { return GetStaticClassId(); }    // [any]
  float Evaluate(float) const override { return m_value; }                  // [any]
  IFunction* Clone() const override { return new CConstantFunction(*this); }  // [any]
  bool HasShapeOf(const IFunction& source) const override { return typeid(source) == typeid(*this); }  // [audio]
  void CopyValuesFrom(const IFunction& source) override {                                             // [audio]
    m_value = dynamic_cast<const CConstantFunction&>(source).m_value;
  }
  void DescribeShape(CFunctionShape& shape) const override {  // [audio]
    shape.AddFunctionNode(GetTypeId(), 0);
    shape.AddValue(m_value);
  }
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override {  // [any] but not [audio]
    return count == 0 && reader.NextValue(m_value);
  }

  float GetValue() const { return m_value; }              // [any]
  void SetValue(float value) { m_value = value; }         // [any]

private:
  float m_value;
};

class CConstantBinaryFunction : public virtual IBinaryFunction {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CConstantBinaryFunction; }

  explicit CConstantBinaryFunction(float value = 0.0f) : m_value(value) {}

  bool Serialize(Serialization::IWriteDataStream& stream) const override;  // [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;  // [any]
  const char* GetTypeId() const override { return GetStaticClassId(); }    // [any]
  float Evaluate(float, float) const override { return m_value; }           // [any]
  IBinaryFunction* Clone() const override { return new CConstantBinaryFunction(*this); }  // [any]
  bool HasShapeOf(const IBinaryFunction& source) const override { return typeid(source) == typeid(*this); }  // [audio]
  void CopyValuesFrom(const IBinaryFunction& source) override {                                             // [audio]
    m_value = dynamic_cast<const CConstantBinaryFunction&>(source).m_value;
  }
  void DescribeShape(CFunctionShape& shape) const override {  // [audio]
    shape.AddBinaryFunctionNode(GetTypeId(), 0);
    shape.AddValue(m_value);
  }
  bool AdoptShape(int count, CFunctionShape::CReader& reader) override {  // [any] but not [audio]
    return count == 0 && reader.NextValue(m_value);
  }

  float GetValue() const { return m_value; }              // [any]
  void SetValue(float value) { m_value = value; }         // [any]

private:
  float m_value;
};

// function(constant). Each part has its own owned flag; neither is ever null.
// Made by its factory: an owned clone of the shared Identity applied to an owned
// constant 0.
class CConstantComposition : public virtual IConstant {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CConstantComposition; }

  CConstantComposition();
  // Both parts must exist; owned applies to both.
  CConstantComposition(const IFunction* function, const IConstant* constant, bool owned);
  // Owns clones of both parts.
  CConstantComposition(const CConstantComposition& other);
  CConstantComposition& operator=(const CConstantComposition&) = delete;
  // Deletes the constant first, then the function, each when owned.
  ~CConstantComposition() override;

  // "function", then "constFunction", as polymorphic members. [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Both members are attempted. A function that cannot be read (or is stored
  // empty) becomes the shared Identity, borrowed; a constant, an owned constant 0.
  // True when both reads succeeded. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate() const override;                                        // [any]
  IConstant* Clone() const override { return new CConstantComposition(*this); }  // [any]

  const IFunction& GetFunction() const { return *m_function.Get(); }       // [any]
  const IConstant& GetConstant() const { return *m_constFunction.Get(); }  // [any]

private:
  // Declared in this order so that the constant goes first on destruction.
  Core::TOwnershipWithClone<const IFunction> m_function;
  Core::TOwnershipWithClone<const IConstant> m_constFunction;
};

// combineFunction(func1, func2) over two constants. Made by its factory: two owned
// constants 0 joined by an owned clone of the shared Average. An operand that
// cannot be read becomes a constant 0.
class CConstantsCombination : public TNFunctionsCombination<IConstant> {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CConstantsCombination; }

  CConstantsCombination();
  CConstantsCombination(const IConstant* func1, const IConstant* func2, const IBinaryFunction* combineFunction,
                        bool owned);
  CConstantsCombination(const CConstantsCombination& other) = default;

  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate() const override;                                        // [any]
  IConstant* Clone() const override { return new CConstantsCombination(*this); }  // [any]
  // A new constant 0. [any]
  IConstant* CreateDefaultFunction() const override { return new CConstant(0.0f); }
};

}  // namespace Math
}  // namespace Nimbal
