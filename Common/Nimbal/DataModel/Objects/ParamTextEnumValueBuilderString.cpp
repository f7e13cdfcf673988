/*
 * Keeps the written text through the base class, then numbers its items from the record's minimum
 * and gives the record a clone of the resulting formatter.
 */
#include "Nimbal/DataModel/Objects/ParamTextEnumValueBuilderString.h"

#include "Nimbal/DataModel/IntConversion.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo* info)
    : m_valueToText(nullptr, 0), m_targetInfo(info) {}

void CParamTextEnumValueBuilderString::StoreValue(const char* text) {
  CCaptureString::StoreValue(text);
  if (m_targetInfo == nullptr) return;
  // The half absorbs float error: a minimum of 2.9999998 still numbers from 3.
  const int first = TruncateToInt(static_cast<double>(m_targetInfo->GetMin()) + 0.5, 0);
  m_valueToText.SetItems(GetValue(), first);
  m_targetInfo->SetValueToText(m_valueToText.Clone(), true);
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
