#pragma once
// A string link: the target string takes the source string's text.

#include "Nimbal/DataModel/CaptureObjectLink.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CCaptureStringLink : public TCaptureObjectLink<IConstCaptureString, ICaptureString> {
public:
  explicit CCaptureStringLink(IConstCaptureString* source = nullptr, ICaptureString* target = nullptr)
      : TCaptureObjectLink(source, target) {}
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
