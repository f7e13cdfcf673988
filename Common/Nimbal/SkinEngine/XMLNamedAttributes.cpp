/*
 * Converts the XML library's names and values to UTF-8 and stores them through the inherited
 * SetAttribute.
 */
#include "Nimbal/SkinEngine/XMLNamedAttributes.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

namespace Nimbal {
namespace SkinEngine {

void CXMLNamedAttributes::SetXMLAttribute(const XMLCh* name, const XMLCh* value) {
  Core::CCharString nameText;
  Core::CCharString valueText;
  Transcode(name, nameText);
  Transcode(value, valueText);
  SetAttribute(nameText.GetString(), valueText.GetString());
}

void CXMLNamedAttributes::Transcode(const XMLCh* text, Core::CCharString& out) {
  out.Assign("");
  if (text == nullptr || *text == 0) return;
  try {
    // The memory manager is set by XMLPlatformUtils::Initialize, which must have run before.
    xercesc::TranscodeToStr utf8(text, "UTF-8", xercesc::XMLPlatformUtils::fgMemoryManager);
    out.Append(reinterpret_cast<const char*>(utf8.str()), static_cast<int>(utf8.length()));
  } catch (...) {
    // A throw at either step above ends here as "", so no exception reaches SetXMLAttribute.
    out.Assign("");
  }
}

}  // namespace SkinEngine
}  // namespace Nimbal
