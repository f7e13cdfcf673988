#pragma once
// The MODEL elements FUNCTION_INVOKE_ACTION (an action that opens a web
// address, fixed or taken from a string object), PERSISTENT_PARAMS,
// PERSISTENT_OBJECTS and EXPOSED_OBJECTS (identifier lists made persistent or
// exposed at the MODEL close). Main thread.

namespace Nimbal {
namespace SkinEngine {

class CSkinModelFactory;

void RegisterModelActionElements(CSkinModelFactory& factory);

}  // namespace SkinEngine
}  // namespace Nimbal
