/*
 * Provides the instantiation definitions that the header's extern template declarations promise,
 * so that other sources including it need not generate these members themselves.
 */
#include "Nimbal/DataModel/ObjectMTProxy.h"

namespace Nimbal {
namespace DataModel {

// The four function proxies are compiled once, here.
template class TConstObjectMTProxy<Objects::IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>;
// The arguments must match the extern declaration exactly, or users fail to link.
template class TObjectMTProxy<Objects::ICaptureCurve, Objects::IConstCaptureCurve, Objects::IConstCurveInfo,
                              Math::IFunction>;
template class TConstObjectMTProxy<Objects::IConstCaptureSurface, Objects::IConstSurfaceInfo, Math::IBinaryFunction>;
template class TObjectMTProxy<Objects::ICaptureSurface, Objects::IConstCaptureSurface, Objects::IConstSurfaceInfo,
                              Math::IBinaryFunction>;

}  // namespace DataModel
}  // namespace Nimbal
