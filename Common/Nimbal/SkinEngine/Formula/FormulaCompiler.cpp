#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"

#include <memory>

#include "Nimbal/SkinEngine/Formula/FormulaBuilder.h"
#include "Nimbal/SkinEngine/Formula/FormulaSyntax.h"

namespace Nimbal {
namespace SkinEngine {

namespace {

// The object of formula built by builder, or null. The syntax tree goes before
// the result is returned; the result does not refer to it.
template <class I>
I* Compile(const char* formula, TLocalFormulaBuilder<I>& builder) {
  if (!formula) return nullptr;
  CFormulaSyntax syntax(formula);
  if (!syntax.IsValid()) return nullptr;
  return builder.Build(syntax.GetTree());
}

// The parametrized function of formula: filled by the builder that make creates
// for it, handed the built formula on success, deleted on failure.
template <class I, class MakeBuilder>
Math::TIParametrizedFunction<I>* CompileParametrized(const char* formula, MakeBuilder make) noexcept {
  try {
    if (!formula) return nullptr;
    std::unique_ptr<Math::TParametrizedFunction<I>> parametrized(new Math::TParametrizedFunction<I>());
    auto builder = make(parametrized.get());
    I* function = Compile<I>(formula, builder);
    if (!function) return nullptr;
    parametrized->SetFunction(function);
    return parametrized.release();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

Math::IConstant* ParseConstant(const char* formula) {
  try {
    CConstantFormulaBuilder builder;
    return Compile<Math::IConstant>(formula, builder);
  } catch (...) {
    return nullptr;
  }
}

Math::TIParametrizedFunction<Math::IConstant>* ParseParametrizedConstant(const char* formula) {
  return CompileParametrized<Math::IConstant>(formula, [](Math::TParametrizedFunction<Math::IConstant>* p) {
    return TParametrizedFunctionFormulaBuilder<Math::IConstant>(p);
  });
}

Math::TIParametrizedFunction<Math::IFunction>* ParseFunction(const char* formula, const char* variable) {
  return CompileParametrized<Math::IFunction>(formula, [variable](Math::TParametrizedFunction<Math::IFunction>* p) {
    return CParametrizedFunctionFormulaBuilder(p, variable);
  });
}

Math::IFunction* ParseFunctionOfVariable(const char* formula, const char* variable) {
  try {
    CFunctionFormulaBuilder builder(variable);
    return Compile<Math::IFunction>(formula, builder);
  } catch (...) {
    return nullptr;
  }
}

Math::TIParametrizedFunction<Math::IBinaryFunction>* ParseBinaryFunction(const char* formula, const char* variable1,
                                                                         const char* variable2) {
  return CompileParametrized<Math::IBinaryFunction>(
      formula, [variable1, variable2](Math::TParametrizedFunction<Math::IBinaryFunction>* p) {
        return CParametrizedBinaryFunctionFormulaBuilder(p, variable1, variable2);
      });
}

}  // namespace SkinEngine
}  // namespace Nimbal
