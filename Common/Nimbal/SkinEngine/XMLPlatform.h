#pragma once
// The XML library is initialised once per process, on first use, and never
// terminated: terminating while another thread parses would pull the library's
// globals from under that parse.

namespace Nimbal {
namespace SkinEngine {

// Initialises the XML library the first time; false when that failed (it is
// not retried).  [any]
bool InitializeXMLPlatform();

}  // namespace SkinEngine
}  // namespace Nimbal
