#pragma once
// The receiver of a skin's element stream: the skin parser itself, into which
// recorded content (templates, repeated bodies, collection items) is replayed.

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/InputLimits.h"

namespace Nimbal {
namespace SkinEngine {

class IParserElementHandler {
public:
  // False marks the parse failed; the parse goes on.  [main]
  virtual bool OnStartElement(const char* name, const Containers::IConstNamedAttributes& attributes) = 0;
  // [main]
  virtual bool OnEndElement(const char* name) = 0;
  // Replaces template parameter references in the attributes of an element
  // played from recorded content, before OnStartElement. The skin parser
  // charges the text to its parse's budget; here each value is only bounded.  [main]
  virtual void ExpandParameters(const char* name, const Containers::IConstNamedAttributes& parameters,
                                Containers::INamedAttributes& attributes) {
    (void)name;
    Containers::CNamedAttributes::ExpandAttributesVariables(parameters, attributes, '$',
                                                            Core::InputLimits::kMaxExpandedLength);
  }
  virtual ~IParserElementHandler() {}
};

}  // namespace SkinEngine
}  // namespace Nimbal
