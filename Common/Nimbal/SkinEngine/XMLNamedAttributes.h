#pragma once
// The attribute set built for each element read from a skin file: the XML
// reader's texts, transcoded to UTF-8.

#include <xercesc/util/XercesDefs.hpp>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace SkinEngine {

class CXMLNamedAttributes : public Containers::CNamedAttributes {
public:
  // Stores the pair like SetAttribute, both texts transcoded to UTF-8.
  virtual void SetXMLAttribute(const XMLCh* name, const XMLCh* value);

  // The XML reader's text as UTF-8 (never the process's code page, which is
  // ASCII under the "C" locale). Null or untranscodable text gives "".  [any]
  static void Transcode(const XMLCh* text, Core::CCharString& out);
};

}  // namespace SkinEngine
}  // namespace Nimbal
