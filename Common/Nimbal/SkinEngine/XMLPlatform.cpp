#include "Nimbal/SkinEngine/XMLPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace Nimbal {
namespace SkinEngine {

bool InitializeXMLPlatform() {
  // A function-local static is initialised exactly once, even with racing callers.
  static const bool s_initialized = []() {
    try {
      xercesc::XMLPlatformUtils::Initialize();
      return true;
    } catch (...) {
      return false;
    }
  }();
  return s_initialized;
}

}  // namespace SkinEngine
}  // namespace Nimbal
