#include "Nimbal/Math/LUTFunction.h"

#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {
namespace {

// Each class under (its id, its id) and (its id, IFunction's id); every class is
// registered even when another one fails.
bool RegisterTableFunctions() {
  bool registered = Runtime::RegisterClass<TLUTFunction<CNearestLookupTable>, IFunction>();
  registered = Runtime::RegisterClass<TLUTFunction<CLinearLookupTable>, IFunction>() && registered;
  registered = Runtime::RegisterClass<TLUTFunction<CSplineLookupTable>, IFunction>() && registered;
  registered = Runtime::RegisterClass<TCircularLUTFunction<CSplineLookupTable>, IFunction>() && registered;
  registered = Runtime::RegisterClass<TDeprecatedCircularLUTFunction<CSplineLookupTable>, IFunction>() && registered;
  return registered;
}

[[maybe_unused]] const bool s_registered = RegisterTableFunctions();

}  // namespace
}  // namespace Math
}  // namespace Nimbal
