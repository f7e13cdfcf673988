/*
 * Expands template keys that describe a parameter, on top of the template walk inherited from the
 * base class. The inherited ToText calls this AppendKey for a closed key, and a false result makes
 * it copy the key unchanged. Numbers go through the inherited AppendNumber, so range and default
 * share the format, rounding and prefixes of the value.
 */
#include "Nimbal/DataModel/Objects/ParamDataToText.h"

#include <memory>

namespace Nimbal {
namespace DataModel {
namespace Objects {

CParamDataToText::CParamDataToText(const char* format, bool unitPrefixes, const char* textTemplate)
    : CParamValueToText(format, unitPrefixes, textTemplate), m_info(2, 0.0f, 0.0f, 0.0f, "", "", "", nullptr, true) {}

CParamDataToText::CParamDataToText(const CParamDataToText& other)
    : IParamValueToText(), CParamValueToText(other), m_info(other.m_info) {}

IParamValueToText* CParamDataToText::Clone() const { return new CParamDataToText(*this); }

void CParamDataToText::SetParamInfo(const IConstParamInfo& info) {
  // Assign puts the type's default formatter in place of a missing one, so "{text_value}" still
  // has one to ask.
  m_info.Assign(info);
  NotifyChanged();
}

bool CParamDataToText::AppendKey(const char* key, int length, float value, Core::CCharString& out) const {
  if (IsKey(key, length, "{value}")) {
    AppendNumber(value, out);
  } else if (IsKey(key, length, "{unit}")) {
    out.Append(m_info.GetUnit());
  } else if (IsKey(key, length, "{min}")) {
    AppendNumber(m_info.GetMin(), out);
  } else if (IsKey(key, length, "{max}")) {
    AppendNumber(m_info.GetMax(), out);
  } else if (IsKey(key, length, "{default}")) {
    AppendNumber(m_info.GetDefault(), out);
  } else if (IsKey(key, length, "{comment}")) {
    out.Append(m_info.GetComment());
  } else if (IsKey(key, length, "{name}")) {
    out.Append(m_info.GetName());
  } else if (IsKey(key, length, "{text_value}")) {
    const IParamValueToText* formatter = m_info.GetValueToText();
    if (formatter == nullptr) {
      AppendNumber(value, out);
    } else {
      char* text = nullptr;
      formatter->ToText(value, &text);
      // The returned text is owned as an array from here, so it is freed after the append.
      const std::unique_ptr<char[]> owned(text);
      out.Append(text);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
