#pragma once
// The XML reader module (XMLFileReader.h), opened when a parse needs a reader
// and none is open: beside the object that holds this code (where a bundle
// ships it), else in the folders of that object's run path. It is closed
// again when its last reader is deleted, so that a process keeps no XML
// library between reads (a plug-in instance reads its model only when made).

#include <memory>
#include <string>

#include "Nimbal/SkinEngine/XMLFileReader.h"

namespace Nimbal {
namespace SkinEngine {

// The module's file name.
extern const char* const kXMLReaderLibrary;

// A new reader, the module opened when no reader is alive; null when the
// module cannot be opened or set up, with the reason in *error (may be null).
// A failure to open is not retried.  [any]
std::unique_ptr<IXMLFileReader> CreateXMLFileReader(std::string* error);

// While it lives, a module that a read opens stays open after the read, so
// that reads in a row share one opening: the two parses of each of an
// instance's model files. Opens nothing itself: without a read, no module.  [any]
class CXMLReaderHold {
public:
  CXMLReaderHold();
  ~CXMLReaderHold();
  CXMLReaderHold(const CXMLReaderHold&) = delete;
  CXMLReaderHold& operator=(const CXMLReaderHold&) = delete;
};

// Whether the module is open, without opening it.  [any]
bool IsXMLReaderLoaded();

// Another file name for the module, taken only before the first attempt to
// open it: a machine without it, for tests. False once opened or tried.  [any]
bool SetXMLReaderLibraryName(const char* name);

}  // namespace SkinEngine
}  // namespace Nimbal
