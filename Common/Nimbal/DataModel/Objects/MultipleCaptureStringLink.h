#pragma once
// A string multi-link: the sources' texts joined with a separator (none before
// the first or after the last) are written to every target, the source that
// changed included.

#include "Nimbal/Core/CharString.h"
#include "Nimbal/DataModel/MultipleCaptureObjectLink.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Runs on the thread that notifies its sources; no locks.
class CMultipleCaptureStringLink : public TMultipleCaptureObjectLink<IConstCaptureString, ICaptureString> {
public:
  CMultipleCaptureStringLink() {}
  ~CMultipleCaptureStringLink() override {}

  // Null counts as "".  [main]
  void SetSeparator(const char* separator);

protected:
  void Update(IConstCaptureString* changed) override;

private:
  Core::CCharString m_separator;
  Core::CCharString m_text;  // scratch
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
