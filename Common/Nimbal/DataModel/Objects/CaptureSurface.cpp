/*
 * Ties the generic function object to functions of two variables, with the shared average as the
 * fallback passed by reference.
 */
#include "Nimbal/DataModel/Objects/CaptureSurface.h"

#include "Nimbal/Math/BinaryFunction.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CConstCaptureSurface::CConstCaptureSurface(const Math::IBinaryFunction* function, bool owned)
    : TConstCaptureFunction(function, owned, *Math::SharedAverage()) {}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
