/*
 * Rebuilds the whole joined text on each update, whichever source changed; without sources the
 * targets receive an empty text.
 */
#include "Nimbal/DataModel/Objects/MultipleCaptureStringLink.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

void CMultipleCaptureStringLink::SetSeparator(const char* separator) {
  if (m_separator == separator) return;
  m_separator = separator;
  PushSetting();
}

void CMultipleCaptureStringLink::Update(IConstCaptureString*) {
  m_text.Empty(false);
  for (int i = 0; i < GetSourceCount(); ++i) {
    // An empty text still gets its separator: "a", "" and "b" with "-" give "a--b".
    if (i > 0) m_text.Append(m_separator);
    m_text.Append(GetSource(i)->GetValue());
  }
  for (int i = 0; i < GetTargetCount(); ++i) GetTarget(i)->SetValue(m_text.GetString());
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
