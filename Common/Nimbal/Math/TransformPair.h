#pragma once
// Response curves of a normalised parameter value as pairs of functions: the
// forward function shapes a value, the inverse undoes the shaping. The data model
// names the curve codes (DataModel/Objects/ParamValueCurve.h).

#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Math {

// Curve codes with a pair of their own are 0 .. kTransformPairCount - 1.
constexpr int kTransformPairCount = 13;

// Sets forward and inverse to the shared library instances for the curve code;
// a code outside 0..12 (negative ones included) gives the identity pair. Both are
// always set, are borrowed (never delete them) and stay valid for the life of the
// module; the same code always gives the same objects. Neither clamps: values
// outside 0..1 pass through the formula. Allocates nothing after the first use of
// each shared instance. [any]
void SelectTransformPair(int curve, IFunction*& forward, IFunction*& inverse);

}  // namespace Math
}  // namespace Nimbal
