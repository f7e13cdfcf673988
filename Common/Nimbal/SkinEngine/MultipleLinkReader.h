#pragma once
// The attributes the three multi-link elements (PARAM_MULTI_LINK,
// CURVE_MULTI_LINK, STRING_MULTI_LINK) share, read into a link the element
// handler has already created and given to the model:
//   trigger_condition  "modify": adding ends pushes nothing (any other text,
//                      or none, clears the flag)
//   from, to           ";"-separated identifiers, both required; one deferred
//                      connect command per field, sources first, in list
//                      order (an empty field is an identifier that will not
//                      be found); ids are taken as they stand, blanks included
//   enabled            through the factory's enabled reader (and its
//                      published property)
// Returns false when "from" or "to" is missing (logged, nothing queued, the
// enabled state not read), else the enabled reader's result. Main thread.

#include "Nimbal/DataModel/Objects/MultipleCaptureCurveLink.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureStringLink.h"
#include "Nimbal/SkinEngine/SkinModelFactory.h"

namespace Nimbal {
namespace SkinEngine {

bool SetUpMultipleLink(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                       DataModel::Objects::CMultipleCaptureParamLink& link);
bool SetUpMultipleLink(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                       DataModel::Objects::CMultipleCaptureCurveLink& link);
bool SetUpMultipleLink(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                       DataModel::Objects::CMultipleCaptureStringLink& link);

}  // namespace SkinEngine
}  // namespace Nimbal
