#include "Nimbal/SkinEngine/XMLPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace Nimbal {
namespace SkinEngine {

namespace {

// Without the matching terminate, an unloaded bundle would leave the shared
// library's globals behind unreachable.
struct SXMLPlatform {
  SXMLPlatform() {
    try {
      xercesc::XMLPlatformUtils::Initialize();
      initialized = true;
    } catch (...) {
      initialized = false;
    }
  }
  ~SXMLPlatform() {
    if (initialized) xercesc::XMLPlatformUtils::Terminate();
  }
  bool initialized = false;
};

}  // namespace

bool InitializeXMLPlatform() {
  // A function-local static is initialised exactly once, even with racing callers.
  static const SXMLPlatform s_platform;
  return s_platform.initialized;
}

}  // namespace SkinEngine
}  // namespace Nimbal
