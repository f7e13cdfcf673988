/*
 * Leaves m_constant set whichever argument comes in, so GetValue can call Evaluate without a null
 * check.
 */
#include "Nimbal/DataModel/Objects/ConstantToCaptureParamAdapter.h"

#include "Nimbal/Math/Constant.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned)
    : m_info(2, 0.0f, 0.0f, 0.0f, "", "", "") {
  if (constant != nullptr) {
    m_constant.Set(constant, owned);
  } else {
    // Owned whatever owned says, since no caller holds this pointer.
    m_constant.Set(new Math::CConstant(0.0f), true);
  }
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
