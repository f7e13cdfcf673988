/*
 * Emits the member code that the header's extern template declarations suppress elsewhere, so the
 * argument lists in both places must match.
 */
#include "Nimbal/DataModel/CaptureValueMTProxy.h"

namespace Nimbal {
namespace DataModel {

// The four value proxies are compiled once, here.
template class TConstCaptureValueMTProxy<Objects::IConstCaptureParam, Objects::IConstParamInfo, float,
                                         Objects::CParamFloatValueHolder>;
// Instantiating this class does not explicitly instantiate its read-only base, which therefore
// needs its own line above.
template class TCaptureValueMTProxy<Objects::ICaptureParam, Objects::IConstCaptureParam, Objects::IConstParamInfo,
                                    float, Objects::CParamFloatValueHolder>;
template class TConstCaptureValueMTProxy<Objects::IConstCaptureString, Objects::IConstStringInfo, const char*,
                                         Objects::CStringValueHolder>;
// For text, SetValue reads the target's string back into a CCharString, not a bare pointer.
template class TCaptureValueMTProxy<Objects::ICaptureString, Objects::IConstCaptureString, Objects::IConstStringInfo,
                                    const char*, Objects::CStringValueHolder>;

}  // namespace DataModel
}  // namespace Nimbal
