#pragma once
// The XML library is initialised once per module, on first use, and terminated
// only when the module goes (process exit or the bundle's unload), when none of
// its threads can be parsing: terminating earlier would pull the library's
// globals from under another thread's parse. The library counts its
// initialisations, so bundles sharing it each take and give back their own.

namespace Nimbal {
namespace SkinEngine {

// Initialises the XML library the first time; false when that failed (it is
// not retried).  [any]
bool InitializeXMLPlatform();

}  // namespace SkinEngine
}  // namespace Nimbal
