#include "Nimbal/DataModel/CaptureObjectTimerProxy.h"

namespace Nimbal {
namespace DataModel {

// The three output proxies are compiled once, here.
template class TConstCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
template class TConstCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;
template class TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;

}  // namespace DataModel
}  // namespace Nimbal
