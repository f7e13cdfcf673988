#pragma once
// The value mapping shared by parameter links and connections: a value x of
// one parameter (range "from") becomes a value of another (range "to")
// through a transfer function f.
//
// Normalised: y = f(normalised x), 1 - y when reversed, clamped to [0, 1] (NaN
// gives 0), then spread over the "to" range. Not normalised: y = f(x), or, when
// reversed, its mirror image inside the "to" range (to min + to max - y); no
// clamping (the receiving parameter clamps).

#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

float TransferParamValue(float x, const Math::IFunction& f, bool normalized, bool reversed,
                         const IConstParamInfo& from, const IConstParamInfo& to);  // [main]

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
