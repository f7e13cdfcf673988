#include "Nimbal/Math/BinaryFunction.h"

#include "Nimbal/Runtime/ObjectFactory.h"

namespace Nimbal {
namespace Math {
namespace {

namespace FL = FunctionsLibrary;

// Registers each kind under (its id, its id) and (its id, IBinaryFunction's id), in order.
template <BinaryLibraryFunction... Fs>
bool RegisterKinds() {
  const bool registered[] = {Runtime::RegisterClass<TBinaryFunction<Fs>, IBinaryFunction>()...};
  for (bool r : registered) {
    if (!r) return false;
  }
  return true;
}

[[maybe_unused]] const bool s_registered =
    RegisterKinds<&FL::Average, &FL::Max, &FL::Min, &FL::Sum, &FL::Difference, &FL::Product,
                  &FL::Power, &FL::Division, &FL::Module, &FL::Distance, &FL::Equality,
                  &FL::NotEqual, &FL::LowerThan, &FL::LowerThanEqual, &FL::GreaterThan,
                  &FL::GreaterThanEqual, &FL::And, &FL::Or, &FL::X, &FL::Y>();

}  // namespace
}  // namespace Math
}  // namespace Nimbal
