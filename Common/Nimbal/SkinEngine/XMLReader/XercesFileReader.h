#pragma once
// The XML reader module's reader: Xerces-C's SAX2 reader with validation,
// grammars and every outside resource turned off, its texts transcoded to
// UTF-8. The module sets the XML library up with its first reader and takes
// it down when it is unloaded, when no reader of it can be running.

#include <xercesc/util/XercesDefs.hpp>

#include "Nimbal/SkinEngine/XMLFileReader.h"

XERCES_CPP_NAMESPACE_BEGIN
class Locator;
XERCES_CPP_NAMESPACE_END

namespace Nimbal {
namespace SkinEngine {

class CXercesFileReader : public IXMLFileReader {
public:
  EResult Read(const char* path, unsigned long entityExpansionLimit, IXMLReadEvents& events) override;
  unsigned long long GetLine() const override;

private:
  class CHandler;

  const XERCES_CPP_NAMESPACE::Locator* m_locator = nullptr;
};

}  // namespace SkinEngine
}  // namespace Nimbal

extern "C" __attribute__((visibility("default"))) Nimbal::SkinEngine::IXMLFileReader* NimbalCreateXMLFileReader(
    int version);
