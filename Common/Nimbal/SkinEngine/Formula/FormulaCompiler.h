#pragma once
// Compiling formula text into function objects in one call.
//
// Each entry point parses the formula (FormulaSyntax.h) and builds it
// (FormulaBuilder.h). The result is new and belongs to the caller, who deletes it
// through the returned interface; it is null when the text is null, does not
// parse, is nested too deeply or uses something the builder cannot make. A failed
// compile leaves nothing behind. The entry points never throw and print nothing:
// callers turn a null into their own message.
//
// A null variable name is the empty name, which no identifier matches. They keep
// no state, so any thread may compile at any time [any].

#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/ParametrizedFunction.h"

namespace Nimbal {
namespace SkinEngine {

// A constant: numbers, booleans, "pi", operators and library functions. [any]
Math::IConstant* ParseConstant(const char* formula);
// A constant whose other names are value and function parameters. [any]
Math::TIParametrizedFunction<Math::IConstant>* ParseParametrizedConstant(const char* formula);
// A function of variable whose other names are parameters. [any]
Math::TIParametrizedFunction<Math::IFunction>* ParseFunction(const char* formula, const char* variable);
// A function of variable without parameters: any other name fails. [any]
Math::IFunction* ParseFunctionOfVariable(const char* formula, const char* variable);
// A function of variable1 and variable2 whose other names are parameters; a name
// that is both variables means variable1. [any]
Math::TIParametrizedFunction<Math::IBinaryFunction>* ParseBinaryFunction(const char* formula, const char* variable1,
                                                                         const char* variable2);

}  // namespace SkinEngine
}  // namespace Nimbal
