#pragma once
// Surfaces: functions of two variables held as data objects (see
// CaptureFunction.h). A surface built without a function holds a clone of the
// average (x + y) / 2.

#include "Nimbal/DataModel/Objects/CaptureFunction.h"
#include "Nimbal/DataModel/Objects/SurfaceInfo.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

typedef TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo> IConstCaptureSurface;
typedef TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo> ICaptureSurface;

// The base of computed surfaces, which supply the function.
class CConstCaptureSurface : public TConstCaptureFunction<Math::IBinaryFunction, IConstSurfaceInfo, CSurfaceInfo> {
public:
  // Null: an owned clone of the average. With owned the surface deletes function.
  explicit CConstCaptureSurface(const Math::IBinaryFunction* function = nullptr, bool owned = true);

  CSurfaceInfo& GetSurfaceInfo() { return GetRecord(); }  // [main]
};

class CCaptureSurface : public TCaptureFunction<CConstCaptureSurface, Math::IBinaryFunction, IConstSurfaceInfo> {};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
