#pragma once
// The names a compiled formula leaves to the skin model: value variables
// (bound to parameters), curve variables and surface variables. The model
// factory's first pass refers to every one of them, so that the second pass
// creates the objects they name; its link phase binds them in list order.

#include <string>
#include <vector>

#include "Nimbal/Math/ParametrizedFunction.h"
#include "Nimbal/SkinEngine/SkinModelExposure.h"

namespace Nimbal {
namespace SkinEngine {

struct SFormulaVariables {
  std::vector<std::string> values;
  std::vector<std::string> curves;
  std::vector<std::string> surfaces;
};

// The three name lists of formula, each sorted by name, so that the link
// commands a formula queues come in the same order on every run.  [any]
template <class I>
SFormulaVariables ListFormulaVariables(const Math::TIParametrizedFunction<I>& formula);

// Refers to every value, curve and surface name of formula, in that order.
// False for a null formula (one that did not compile); the caller keeps the
// formula.  [main]
template <class I>
bool ReportFormulaVariables(ISkinModelExposure& exposure, const Math::TIParametrizedFunction<I>* formula);

}  // namespace SkinEngine
}  // namespace Nimbal
