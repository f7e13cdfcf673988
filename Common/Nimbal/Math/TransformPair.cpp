/*
 * Maps a curve code to two shared function objects through a constant table. The table holds
 * getters, not objects, so an instance is built only when a code that needs it is first selected.
 * Codes beyond the table get the identity in both directions.
 */
#include "Nimbal/Math/TransformPair.h"

#include "Nimbal/Math/UnaryFunction.h"

namespace Nimbal {
namespace Math {
namespace {

namespace FL = FunctionsLibrary;
using SharedInstanceGetter = IFunction* (*)();

// Both members are plain function addresses, so the table needs no start-up code and can be used
// while other units are still initialising.
struct TransformPair {
  SharedInstanceGetter forward;
  SharedInstanceGetter inverse;
};

// Indexed by curve code. Code k and code 12 - k swap forward and inverse.
const TransformPair kPairs[kTransformPairCount] = {
    {&TFunction<&FL::NormLog3>::GetInstance, &TFunction<&FL::NormExp3>::GetInstance},  // Log3
    {&TFunction<&FL::NormLog2>::GetInstance, &TFunction<&FL::NormExp2>::GetInstance},  // Log2
    {&TFunction<&FL::NormLog1>::GetInstance, &TFunction<&FL::NormExp1>::GetInstance},  // Log1
    {&TFunction<&FL::Identity>::GetInstance, &TFunction<&FL::Identity>::GetInstance},  // Log0
    {&TFunction<&FL::SquareRoot>::GetInstance, &TFunction<&FL::Square>::GetInstance},  // Square Root
    {&TFunction<&FL::NormLog>::GetInstance, &TFunction<&FL::NormExp>::GetInstance},    // Log
    {&TFunction<&FL::Identity>::GetInstance, &TFunction<&FL::Identity>::GetInstance},  // Linear
    {&TFunction<&FL::NormExp>::GetInstance, &TFunction<&FL::NormLog>::GetInstance},    // Exp
    {&TFunction<&FL::Square>::GetInstance, &TFunction<&FL::SquareRoot>::GetInstance},  // Square
    {&TFunction<&FL::Identity>::GetInstance, &TFunction<&FL::Identity>::GetInstance},  // Exp0
    {&TFunction<&FL::NormExp1>::GetInstance, &TFunction<&FL::NormLog1>::GetInstance},  // Exp1
    {&TFunction<&FL::NormExp2>::GetInstance, &TFunction<&FL::NormLog2>::GetInstance},  // Exp2
    {&TFunction<&FL::NormExp3>::GetInstance, &TFunction<&FL::NormLog3>::GetInstance},  // Exp3
};

}  // namespace

// For codes 3, 6 and 9, and for codes out of range, both results are the same identity object, so
// the pointers cannot tell these codes apart.
void SelectTransformPair(int curve, IFunction*& forward, IFunction*& inverse) {
  // A negative code turns into a large unsigned value, -1 into the largest one, so a single
  // comparison covers both ends of the range.
  const unsigned code = static_cast<unsigned>(curve);
  if (code >= static_cast<unsigned>(kTransformPairCount)) {
    forward = inverse = TFunction<&FL::Identity>::GetInstance();
    return;
  }
  forward = kPairs[code].forward();
  inverse = kPairs[code].inverse();
}

}  // namespace Math
}  // namespace Nimbal
