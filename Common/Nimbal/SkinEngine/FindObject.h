#pragma once
// Typed look-up by identifier: the object published under an identifier, as the
// interface the caller needs. Unknown identifiers and objects of another kind
// are reported (when asked and when the dictionary has a log) in the same words
// for every kind. Instances exist for the interfaces listed in ObjectIds.h.

#include "Nimbal/SkinEngine/DynamicObjectsDictionary.h"
#include "Nimbal/SkinEngine/ObjectIds.h"

namespace Nimbal {
namespace SkinEngine {

// The object under identifier as T, or null.  [main]
template <class T>
T* FindObject(ISkinDynamicObjectsDictionary* dictionary, const char* identifier, bool report);

}  // namespace SkinEngine
}  // namespace Nimbal
