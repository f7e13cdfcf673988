#pragma once
// The sum, difference, product or quotient of any number of functions of one
// variable: the members' values at x folded from left to right by the library
// operation Op (FunctionsLibrary::Sum, Difference, Product or Division).
//
//   no member        0
//   one member f     f(x), for every kind (a difference of one is not negated)
//   [f0, f1, f2]     Op(Op(f0(x), f1(x)), f2(x))
//
// A null member is skipped: it neither changes the result nor counts as an
// operand, except that a null first member starts the fold at 0. Every member is
// evaluated once per call, in index order; Evaluate allocates nothing.
//
// Users hold operations by value in arrays, construct them with (0, false) and
// set their members afterwards; see FunctionsAggregate.h for ownership.

#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/FunctionsAggregate.h"

namespace Nimbal {
namespace Math {

// Class identifier of each operation; only the four arithmetic library functions
// make operations.
template <BinaryLibraryFunction Op>
struct TFunctionsOperationKind;

#define NIMBAL_FUNCTIONS_OPERATION_KIND(Name)                                                     \
  template <>                                                                                      \
  struct TFunctionsOperationKind<&FunctionsLibrary::Name> {                                        \
    static const char* GetClassId() { return Runtime::ClassIds::TFunctionsOperation##Name; }      \
  };
NIMBAL_FUNCTIONS_OPERATION_KIND(Sum)
NIMBAL_FUNCTIONS_OPERATION_KIND(Difference)
NIMBAL_FUNCTIONS_OPERATION_KIND(Product)
NIMBAL_FUNCTIONS_OPERATION_KIND(Division)
#undef NIMBAL_FUNCTIONS_OPERATION_KIND

template <BinaryLibraryFunction Op>
class TFunctionsOperation : public TNFunctionsAggregate<IFunction> {
public:
  static const char* GetStaticClassId() { return TFunctionsOperationKind<Op>::GetClassId(); }

  // count null members; owned applies to every member set later. Made by its
  // factory: no member, not owned.
  explicit TFunctionsOperation(int count = 0, bool owned = false) : TNFunctionsAggregate<IFunction>(count, owned) {}
  TFunctionsOperation(const TFunctionsOperation& other) = default;
  TFunctionsOperation& operator=(const TFunctionsOperation& other) = default;

  const char* GetTypeId() const override { return GetStaticClassId(); }  // [any]

  float Evaluate(float x) const override {  // [any]
    const int count = m_functions.GetCount();
    if (count == 0) return 0.0f;
    const IFunction* const* members = m_functions.GetBuffer();
    float result = members[0] ? members[0]->Evaluate(x) : 0.0f;
    for (int i = 1; i < count; ++i) {
      if (members[i]) result = Op(result, members[i]->Evaluate(x));
    }
    return result;
  }

  IFunction* Clone() const override { return CloneAggregate(); }  // [any]
  TNFunctionsAggregate<IFunction>* CloneAggregate() const override { return new TFunctionsOperation(*this); }  // [any]
  TNFunctionsAggregate<IFunction>* CreateEmptyAggregate(bool owned) const override {  // [any]
    return new TFunctionsOperation(0, owned);
  }
};

extern template class TFunctionsOperation<&FunctionsLibrary::Sum>;
extern template class TFunctionsOperation<&FunctionsLibrary::Difference>;
extern template class TFunctionsOperation<&FunctionsLibrary::Product>;
extern template class TFunctionsOperation<&FunctionsLibrary::Division>;

}  // namespace Math
}  // namespace Nimbal
