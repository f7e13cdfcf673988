#include "Nimbal/Math/UnaryFunction.h"

#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {
namespace {

namespace FL = FunctionsLibrary;

// Registers each kind under (its id, its id) and (its id, IFunction's id), in order.
template <UnaryLibraryFunction... Fs>
bool RegisterKinds() {
  const bool registered[] = {Runtime::RegisterClass<TFunction<Fs>, IFunction>()...};
  for (bool r : registered) {
    if (!r) return false;
  }
  return true;
}

[[maybe_unused]] const bool s_registered =
    RegisterKinds<&FL::Identity, &FL::Negate, &FL::Square, &FL::SquareRoot, &FL::Exp, &FL::Log,
                  &FL::NormExp, &FL::NormLog, &FL::NormExp1, &FL::NormLog1, &FL::NormExp2,
                  &FL::NormLog2, &FL::NormExp3, &FL::NormLog3, &FL::TodB, &FL::FromdB, &FL::Not,
                  &FL::Cos, &FL::Sin, &FL::Tan, &FL::Cosh, &FL::Sinh, &FL::Tanh, &FL::Floor,
                  &FL::Ceil, &FL::Round, &FL::Abs>();

}  // namespace
}  // namespace Math
}  // namespace Nimbal
