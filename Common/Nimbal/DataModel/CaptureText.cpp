#include "Nimbal/DataModel/CaptureText.h"

namespace Nimbal {
namespace DataModel {

void CCaptureText::SetValue(const char* text) {
  Core::CCharString copy(text);  // text may point into the stored buffer
  m_value.Swap(copy);
  m_valueChanged.Notify();
}

}  // namespace DataModel
}  // namespace Nimbal
