#pragma once
// Two function objects of one shape joined by a function of two variables:
// combineFunction(func1, func2). The formula builders make every operator of two
// operands this way, with a clone of the operator's library kind as the joining
// function.
//
// The three parts are never null and are held with one owned flag: either the
// combination owns all three (deleting them with itself) or it borrows all three
// and its user keeps them alive. A copy owns clones of all three. Reading from
// stored data leaves the combination owning what it holds; a part that cannot be
// read is replaced by a default (CreateDefaultFunction for the operands, a clone
// of the shared Average for the joining function) and the read reports false.
//
// Evaluate, Clone and Serialize only read the object [any]; DeSerialize replaces
// parts and must not overlap any other call on the same object.

#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Math {

// I is IFunction, IBinaryFunction or IConstant; the concrete combinations give
// Evaluate, GetTypeId, Clone and CreateDefaultFunction.
template <class I>
class TNFunctionsCombination : public virtual I {
public:
  // The three parts must exist; owned applies to all three.
  TNFunctionsCombination(const I* func1, const I* func2, const IBinaryFunction* combineFunction, bool owned);
  // Owns clones of the source's parts, whether the source owned them or not.
  TNFunctionsCombination(const TNFunctionsCombination& other);
  TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;
  ~TNFunctionsCombination() override;

  // "func1", "func2", "combineFunction" as polymorphic members; every one is
  // written, true when all three were. [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Reads the three members (each attempted); afterwards the object owns all
  // three parts, defaults included. True when all three reads succeeded; an
  // empty member takes its default without counting as a failure. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  // The operand put in place of one that cannot be read; owned by the caller. [any]
  virtual I* CreateDefaultFunction() const = 0;

  const I& GetFunc1() const { return *m_func1; }                             // [any]
  const I& GetFunc2() const { return *m_func2; }                             // [any]
  const IBinaryFunction& GetCombineFunction() const { return *m_combineFunction; }  // [any]
  bool IsOwned() const { return m_owned != 0; }                              // [any]

protected:
  const I* m_func1;
  const I* m_func2;
  const IBinaryFunction* m_combineFunction;
  int m_owned;  // 1: the three parts belong to the object

private:
  void DeleteOwnedParts();
};

extern template class TNFunctionsCombination<IFunction>;
extern template class TNFunctionsCombination<IBinaryFunction>;
extern template class TNFunctionsCombination<IConstant>;

// combineFunction(func1(x), func2(x)). Made by its factory: func1 and func2 the
// shared Identity, combineFunction the shared Average, all borrowed.
class CFunctionsCombination : public TNFunctionsCombination<IFunction> {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CFunctionsCombination; }

  CFunctionsCombination();
  CFunctionsCombination(const IFunction* func1, const IFunction* func2, const IBinaryFunction* combineFunction,
                        bool owned);
  CFunctionsCombination(const CFunctionsCombination& other) = default;

  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate(float x) const override;                                 // [any]
  IFunction* Clone() const override;                                      // [any]
  // A clone of the shared Identity. [any]
  IFunction* CreateDefaultFunction() const override;
};

// combineFunction(func1(x, y), func2(x, y)). Made by its factory: all three parts
// the shared Average, borrowed.
class CBinaryFunctionsCombination : public TNFunctionsCombination<IBinaryFunction> {
public:
  static const char* GetStaticClassId() { return Runtime::ClassIds::CBinaryFunctionsCombination; }

  CBinaryFunctionsCombination();
  CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                              const IBinaryFunction* combineFunction, bool owned);
  CBinaryFunctionsCombination(const CBinaryFunctionsCombination& other) = default;

  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]
  float Evaluate(float x, float y) const override;                        // [any]
  IBinaryFunction* Clone() const override;                                // [any]
  // A clone of the shared Average. [any]
  IBinaryFunction* CreateDefaultFunction() const override;
};

}  // namespace Math
}  // namespace Nimbal
