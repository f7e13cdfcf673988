#pragma once
// Curves: functions of one variable held as data objects (see
// CaptureFunction.h). A curve built without a function holds a clone of the
// identity.

#include "Nimbal/DataModel/Objects/CaptureFunction.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

typedef TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> IConstCaptureCurve;
typedef TICaptureObject<const Math::IFunction&, IConstCurveInfo> ICaptureCurve;

// The base of computed curves, which supply the function.
class CConstCaptureCurve : public TConstCaptureFunction<Math::IFunction, IConstCurveInfo, CCurveInfo> {
public:
  // Null: an owned clone of the identity. With owned the curve deletes function.
  explicit CConstCaptureCurve(const Math::IFunction* function = nullptr, bool owned = true);

  CCurveInfo& GetCurveInfo() { return GetRecord(); }  // [main]
};

class CCaptureCurve : public TCaptureFunction<CConstCaptureCurve, Math::IFunction, IConstCurveInfo> {};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
