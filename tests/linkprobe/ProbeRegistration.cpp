// A unit nothing references that registers a class at start-up: it reaches the
// registry only when the program takes its library whole.
#include "Nimbal/Runtime/ObjectFactory.h"

namespace {

struct CLinkProbe {
  static const char* GetStaticClassId() { return "LinkProbe"; }
};

[[maybe_unused]] const bool s_registeredProbe = Nimbal::Runtime::RegisterClass<CLinkProbe>();

}  // namespace
