#pragma once
// Shows a parameter as text in a string object. The formatter starts with
// "%.1f", no SI prefixes and "{text_value} {unit}": the parameter's own display
// text, a blank and its unit (so an empty unit leaves a trailing blank). The
// formatter knows the source's record from the moment the source is bound.
//
// Any change of the formatter (format, template, prefixes, digits, record)
// rewrites the text at once unless the modify trigger is on, whatever the
// enabled and paused flags.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/CaptureObjectLink.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/ParamDataToText.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Runs on the thread that notifies its source; no locks.
class CCaptureParamToStringLink : public TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString> {
public:
  explicit CCaptureParamToStringLink(IConstCaptureParam* source = nullptr, ICaptureString* target = nullptr);
  ~CCaptureParamToStringLink() override;

  // The formatter, to configure.  [main]
  CParamDataToText& GetFormatter() { return m_formatter; }

protected:
  void Update() override;
  void OnSourceChanged() override;

private:
  void OnFormatterChanged();

  CParamDataToText m_formatter;
  Core::TCommand<CCaptureParamToStringLink> m_formatterChanged;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
