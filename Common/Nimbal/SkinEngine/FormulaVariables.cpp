/*
 * Gathers the variable names of a compiled formula into three sorted lists and refers to them in a
 * model's exposure. ReportFormulaVariables gets its names from ListFormulaVariables, which empties
 * three name iterators through one helper. The templates are defined here and not in the header,
 * so other code can link only against the formula kinds instantiated at the end.
 */
#include "Nimbal/SkinEngine/FormulaVariables.h"

#include <algorithm>
#include <memory>

namespace Nimbal {
namespace SkinEngine {

namespace {

// Takes ownership of created, so the iterator is deleted on every return path. A null iterator
// gives an empty list.
std::vector<std::string> Collect(Containers::IConstValueIterator<const char*>* created) {
  std::unique_ptr<Containers::IConstValueIterator<const char*>> names(created);
  std::vector<std::string> result;
  if (!names) return result;
  for (names->First(); !names->IsDone(); names->Next()) {
    const char* name = names->GetCurrent();
    // A std::string must not be built from null, so null names are skipped.
    if (name) result.emplace_back(name);
  }
  // Byte order: "B" sorts before "a". Duplicates are kept.
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

template <class I>
SFormulaVariables ListFormulaVariables(const Math::TIParametrizedFunction<I>& formula) {
  SFormulaVariables variables;
  variables.values = Collect(formula.CreateParameterNamesIterator());
  variables.curves = Collect(formula.CreateFunctionParameterNamesIterator());
  variables.surfaces = Collect(formula.CreateBinaryFunctionParameterNamesIterator());
  return variables;
}

template <class I>
bool ReportFormulaVariables(ISkinModelExposure& exposure, const Math::TIParametrizedFunction<I>* formula) {
  if (!formula) return false;
  const SFormulaVariables variables = ListFormulaVariables(*formula);
  for (const std::vector<std::string>* list : {&variables.values, &variables.curves, &variables.surfaces}) {
    for (const std::string& name : *list) exposure.AddReference(name.c_str());
  }
  return true;
}

#define NIMBAL_FORMULA_VARIABLES(I)                                                               \
  template SFormulaVariables ListFormulaVariables<I>(const Math::TIParametrizedFunction<I>&);     \
  template bool ReportFormulaVariables<I>(ISkinModelExposure&, const Math::TIParametrizedFunction<I>*);
NIMBAL_FORMULA_VARIABLES(Math::IConstant)
NIMBAL_FORMULA_VARIABLES(Math::IFunction)
NIMBAL_FORMULA_VARIABLES(Math::IBinaryFunction)
#undef NIMBAL_FORMULA_VARIABLES

}  // namespace SkinEngine
}  // namespace Nimbal
