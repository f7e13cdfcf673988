#pragma once
// The XML reader module (XMLFileReader.h), opened by the first parse that
// needs a reader: beside the object that holds this code (where a bundle
// ships it), else in the folders of that object's run path. It stays open
// while this object is loaded and is closed when it goes: a bundle's load maps
// no XML library, and its parses after the first open nothing.

#include <memory>
#include <string>

#include "Nimbal/SkinEngine/XMLFileReader.h"

namespace Nimbal {
namespace SkinEngine {

// The module's file name.
extern const char* const kXMLReaderLibrary;

// A new reader, the module opened by the first call; null when the module
// cannot be opened or set up, with the reason in *error (may be null). A
// failure to open is not retried.  [any]
std::unique_ptr<IXMLFileReader> CreateXMLFileReader(std::string* error);

// Whether the module is open, without opening it.  [any]
bool IsXMLReaderLoaded();

// Another file name for the module, taken only before the first attempt to
// open it: a machine without it, for tests. False once opened or tried.  [any]
bool SetXMLReaderLibraryName(const char* name);

}  // namespace SkinEngine
}  // namespace Nimbal
