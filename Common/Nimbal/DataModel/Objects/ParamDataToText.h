#pragma once
// A value-to-text formatter that also shows the description of its parameter:
// besides "{value}" its template knows "{unit}", "{name}", "{comment}", "{min}",
// "{max}", "{default}" (numbers printed as "{value}") and "{text_value}", the
// text that the parameter's own formatter gives for the value. Text viewers use
// it with "%.1f" and "{text_value} {unit}".
//
// No locks: a formatter belongs to the thread of its owner.

#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CParamDataToText : public CParamValueToText {
public:
  // The description starts as a float record with range and default 0, empty
  // texts and its default formatter.
  CParamDataToText(const char* format, bool unitPrefixes, const char* textTemplate);
  // Same settings and a copy of the description.
  CParamDataToText(const CParamDataToText& other);
  ~CParamDataToText() override {}

  IParamValueToText* Clone() const override;

  // Copies info (with a clone of its formatter) and notifies the changed event,
  // every time. info may be this formatter's own description.  [main]
  void SetParamInfo(const IConstParamInfo& info);
  const CParamInfo& GetParamInfo() const { return m_info; }

protected:
  bool AppendKey(const char* key, int length, float value, Core::CCharString& out) const override;

private:
  CParamInfo m_info;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
