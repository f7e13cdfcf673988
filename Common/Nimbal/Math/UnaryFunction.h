#pragma once
// TFunction<&FunctionsLibrary::F>: a library function of one variable as a
// function object. One instantiation ("kind") per library function; a kind has no
// parameters, stores nothing and reads back from any content. All but TodB and
// FromdB have a module-owned shared instance that callers borrow as a default or
// Clone to own a copy.

#include "Nimbal/Core/LastingInstance.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/FunctionsLibrary.h"

namespace Nimbal {
namespace Math {

using UnaryLibraryFunction = float (*)(float);

// Class identifier of each kind and whether it has a shared instance; only the
// library's functions of one variable make kinds.
template <UnaryLibraryFunction F>
struct TFunctionKind;

#define NIMBAL_FUNCTION_KIND(Name, HasSharedInstance)                                    \
  template <>                                                                             \
  struct TFunctionKind<&FunctionsLibrary::Name> {                                         \
    static const char* GetClassId() { return Runtime::ClassIds::TFunction##Name; }       \
    static constexpr bool kHasSharedInstance = HasSharedInstance;                         \
  };
NIMBAL_FUNCTION_KIND(Identity, true)
NIMBAL_FUNCTION_KIND(Negate, true)
NIMBAL_FUNCTION_KIND(Square, true)
NIMBAL_FUNCTION_KIND(SquareRoot, true)
NIMBAL_FUNCTION_KIND(Exp, true)
NIMBAL_FUNCTION_KIND(Log, true)
NIMBAL_FUNCTION_KIND(NormExp, true)
NIMBAL_FUNCTION_KIND(NormLog, true)
NIMBAL_FUNCTION_KIND(NormExp1, true)
NIMBAL_FUNCTION_KIND(NormLog1, true)
NIMBAL_FUNCTION_KIND(NormExp2, true)
NIMBAL_FUNCTION_KIND(NormLog2, true)
NIMBAL_FUNCTION_KIND(NormExp3, true)
NIMBAL_FUNCTION_KIND(NormLog3, true)
NIMBAL_FUNCTION_KIND(TodB, false)
NIMBAL_FUNCTION_KIND(FromdB, false)
NIMBAL_FUNCTION_KIND(Not, true)
NIMBAL_FUNCTION_KIND(Cos, true)
NIMBAL_FUNCTION_KIND(Sin, true)
NIMBAL_FUNCTION_KIND(Tan, true)
NIMBAL_FUNCTION_KIND(Cosh, true)
NIMBAL_FUNCTION_KIND(Sinh, true)
NIMBAL_FUNCTION_KIND(Tanh, true)
NIMBAL_FUNCTION_KIND(Floor, true)
NIMBAL_FUNCTION_KIND(Ceil, true)
NIMBAL_FUNCTION_KIND(Round, true)
NIMBAL_FUNCTION_KIND(Abs, true)
#undef NIMBAL_FUNCTION_KIND

template <UnaryLibraryFunction F>
class TFunction : public virtual IFunction {
public:
  static const char* GetStaticClassId() { return TFunctionKind<F>::GetClassId(); }

  // The module's shared instance, never null and never to be deleted. Built on the
  // first call (safe when several threads make it at once), destroyed after the
  // module's statics, which may still hold it (Core/LastingInstance.h). [any]
  static IFunction* GetInstance() {
    static_assert(TFunctionKind<F>::kHasSharedInstance, "this kind has no shared instance");
    return &Core::LastingInstance<TFunction>();
  }

  bool Serialize(Serialization::IWriteDataStream&) const override { return true; }  // [any]
  bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }  // [any]
  const char* GetTypeId() const override { return GetStaticClassId(); }              // [any]
  float Evaluate(float x) const override { return F(x); }                            // [any]
  IFunction* Clone() const override { return new TFunction(); }                      // [any]
  // Nothing to copy: the kind is the whole value.
  bool HasShapeOf(const IFunction& source) const override { return typeid(source) == typeid(*this); }  // [audio]
  void DescribeShape(CFunctionShape& shape) const override { shape.AddFunctionNode(GetTypeId(), 0); }  // [audio]
};

// The stand-in that composites and proxies evaluate where a function of one
// variable is missing. [any]
inline IFunction* SharedIdentity() { return TFunction<&FunctionsLibrary::Identity>::GetInstance(); }

}  // namespace Math
}  // namespace Nimbal
