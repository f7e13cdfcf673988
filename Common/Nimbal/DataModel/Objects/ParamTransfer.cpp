/*
 * Maps a value through f, either in the parameters' own units or on a 0 to 1 scale, and applies
 * reversal to the result, not to x.
 */
#include "Nimbal/DataModel/Objects/ParamTransfer.h"

#include "Nimbal/Math/FunctionsLibrary.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

namespace FL = Math::FunctionsLibrary;

float TransferParamValue(float x, const Math::IFunction& f, bool normalized, bool reversed,
                         const IConstParamInfo& from, const IConstParamInfo& to) {
  if (!normalized) {
    const float y = f.Evaluate(x);
    // In a range of 10 to 20, a y of 12 becomes 18.
    return reversed ? to.GetMin() + (to.GetMax() - y) : y;
  }
  float y = f.Evaluate(FL::Normalize(x, from.GetMin(), from.GetMax()));
  if (reversed) y = 1.0f - y;
  if (!(y >= 0.0f)) y = 0.0f;  // NaN too
  if (y > 1.0f) y = 1.0f;
  return FL::Denormalize(y, to.GetMin(), to.GetMax());
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
