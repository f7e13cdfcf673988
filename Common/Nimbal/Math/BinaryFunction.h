#pragma once
// TBinaryFunction<&FunctionsLibrary::F>: a library function of two variables as a
// function object. One instantiation ("kind") per library function; a kind has no
// parameters, stores nothing and reads back from any content. All but Module and
// Distance have a module-owned shared instance that callers borrow as a default
// or Clone to own a copy.

#include "Nimbal/Core/LastingInstance.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace Nimbal {
namespace Math {

using BinaryLibraryFunction = float (*)(float, float);

// Class identifier of each kind and whether it has a shared instance; only the
// library's functions of two variables make kinds.
template <BinaryLibraryFunction F>
struct TBinaryFunctionKind;

#define NIMBAL_BINARY_FUNCTION_KIND(Name, HasSharedInstance)                              \
  template <>                                                                             \
  struct TBinaryFunctionKind<&FunctionsLibrary::Name> {                                   \
    static const char* GetClassId() { return Runtime::ClassIds::TBinaryFunction##Name; } \
    static constexpr bool kHasSharedInstance = HasSharedInstance;                         \
  };
NIMBAL_BINARY_FUNCTION_KIND(X, true)
NIMBAL_BINARY_FUNCTION_KIND(Y, true)
NIMBAL_BINARY_FUNCTION_KIND(Sum, true)
NIMBAL_BINARY_FUNCTION_KIND(Difference, true)
NIMBAL_BINARY_FUNCTION_KIND(Product, true)
NIMBAL_BINARY_FUNCTION_KIND(Division, true)
NIMBAL_BINARY_FUNCTION_KIND(Power, true)
NIMBAL_BINARY_FUNCTION_KIND(Module, false)
NIMBAL_BINARY_FUNCTION_KIND(Distance, false)
NIMBAL_BINARY_FUNCTION_KIND(Min, true)
NIMBAL_BINARY_FUNCTION_KIND(Max, true)
NIMBAL_BINARY_FUNCTION_KIND(Average, true)
NIMBAL_BINARY_FUNCTION_KIND(Equality, true)
NIMBAL_BINARY_FUNCTION_KIND(NotEqual, true)
NIMBAL_BINARY_FUNCTION_KIND(LowerThan, true)
NIMBAL_BINARY_FUNCTION_KIND(LowerThanEqual, true)
NIMBAL_BINARY_FUNCTION_KIND(GreaterThan, true)
NIMBAL_BINARY_FUNCTION_KIND(GreaterThanEqual, true)
NIMBAL_BINARY_FUNCTION_KIND(And, true)
NIMBAL_BINARY_FUNCTION_KIND(Or, true)
#undef NIMBAL_BINARY_FUNCTION_KIND

// Derives from IBinaryFunction as an ordinary base (the serialisation bases below
// it stay virtual).
template <BinaryLibraryFunction F>
class TBinaryFunction : public IBinaryFunction {
public:
  static const char* GetStaticClassId() { return TBinaryFunctionKind<F>::GetClassId(); }

  // The module's shared instance, never null and never to be deleted. Built on the
  // first call (safe when several threads make it at once), destroyed after the
  // module's statics, which may still hold it (Core/LastingInstance.h). [any]
  static IBinaryFunction* GetInstance() {
    static_assert(TBinaryFunctionKind<F>::kHasSharedInstance, "this kind has no shared instance");
    return &Core::LastingInstance<TBinaryFunction>();
  }

  bool Serialize(Serialization::IWriteDataStream&) const override { return true; }  // [any]
  bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }  // [any]
  const char* GetTypeId() const override { return GetStaticClassId(); }              // [any]
  float Evaluate(float x, float y) const override { return F(x, y); }                // [any]
  IBinaryFunction* Clone() const override { return new TBinaryFunction(); }          // [any]
  // Nothing to copy: the kind is the whole value.
  bool HasShapeOf(const IBinaryFunction& source) const override { return typeid(source) == typeid(*this); }  // [audio]
  void DescribeShape(CFunctionShape& shape) const override { shape.AddBinaryFunctionNode(GetTypeId(), 0); }  // [audio]
};

// The stand-in that composites and proxies evaluate where a function of two
// variables is missing. [any]
inline IBinaryFunction* SharedAverage() { return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(); }

}  // namespace Math
}  // namespace Nimbal
