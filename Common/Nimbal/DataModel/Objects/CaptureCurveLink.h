#pragma once
// A curve link: the target curve takes a clone of the source curve's function.

#include "Nimbal/DataModel/CaptureObjectLink.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CCaptureCurveLink : public TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve> {
public:
  explicit CCaptureCurveLink(IConstCaptureCurve* source = nullptr, ICaptureCurve* target = nullptr)
      : TCaptureObjectLink(source, target) {}
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
