/*
 * Passes the texts to the base record and the enable object, with its ownership flag, to the
 * holder.
 */
#include "Nimbal/DataModel/Objects/ActionInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CActionInfo::CActionInfo(const char* name, const char* comment, Core::IConstEnable* enable, bool owned)
    : CObjectInfo(name, comment), m_enable(enable, owned) {}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
