/*
 * Compiles the four arithmetic folds once and registers each with the object factory as an
 * IFunction.
 */
#include "Nimbal/Math/FunctionsOperation.h"

#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {

namespace FL = FunctionsLibrary;

// The header declares these instantiations extern, so users rely on the code generated here. A
// further operation needs its line here, its extern declaration and its class identifier.
template class TFunctionsOperation<&FL::Sum>;
template class TFunctionsOperation<&FL::Difference>;
template class TFunctionsOperation<&FL::Product>;
template class TFunctionsOperation<&FL::Division>;

namespace {

[[maybe_unused]] const bool s_registeredSum = Runtime::RegisterClass<TFunctionsOperation<&FL::Sum>, IFunction>();
[[maybe_unused]] const bool s_registeredDifference =
    Runtime::RegisterClass<TFunctionsOperation<&FL::Difference>, IFunction>();
[[maybe_unused]] const bool s_registeredProduct =
    Runtime::RegisterClass<TFunctionsOperation<&FL::Product>, IFunction>();
[[maybe_unused]] const bool s_registeredDivision =
    Runtime::RegisterClass<TFunctionsOperation<&FL::Division>, IFunction>();

}  // namespace

}  // namespace Math
}  // namespace Nimbal
