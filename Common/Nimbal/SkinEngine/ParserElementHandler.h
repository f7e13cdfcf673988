#pragma once
// The receiver of a skin's element stream: the skin parser itself, into which
// recorded content (templates, repeated bodies, collection items) is replayed.

#include "Nimbal/Containers/NamedAttributes.h"

namespace Nimbal {
namespace SkinEngine {

class IParserElementHandler {
public:
  // False marks the parse failed; the parse goes on.  [main]
  virtual bool OnStartElement(const char* name, const Containers::IConstNamedAttributes& attributes) = 0;
  // [main]
  virtual bool OnEndElement(const char* name) = 0;
  virtual ~IParserElementHandler() {}
};

}  // namespace SkinEngine
}  // namespace Nimbal
