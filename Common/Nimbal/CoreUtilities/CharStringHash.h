#pragma once
// The text hash functors live in Core (Nimbal/Core/CharStringHash.h) beside the
// text type they hash; these names remain for code that still includes them here.

#include "Nimbal/Core/CharStringHash.h"

namespace Nimbal {
namespace CoreUtilities {

using Core::CCharEquals;
using Core::CCharStringEquals;
using Core::CCharStringHash;

}  // namespace CoreUtilities
}  // namespace Nimbal
