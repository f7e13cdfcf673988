/*
 * Gives the base class the shared identity as its fallback, which is cloned only when function is
 * null.
 */
#include "Nimbal/DataModel/Objects/CaptureCurve.h"

#include "Nimbal/Math/UnaryFunction.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CConstCaptureCurve::CConstCaptureCurve(const Math::IFunction* function, bool owned)
    : TConstCaptureFunction(function, owned, *Math::SharedIdentity()) {}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
