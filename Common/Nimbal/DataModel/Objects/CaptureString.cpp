#include "Nimbal/DataModel/Objects/CaptureString.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CConstCaptureString::CConstCaptureString(const char* text) : m_value(text) {}

void CCaptureString::SetValue(const char* text) {
  if (GetText() == text) return;  // null compares as ""
  StoreValue(text);
  NotifyValueChanged();
}

void CCaptureString::StoreValue(const char* text) {
  // A copy first: text may point into the stored buffer.
  Core::CCharString copy(text);
  GetText().Swap(copy);
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
