/*
 * Limits a written float to the record's range and stores it before the events fire, so listeners
 * read the limited value.
 */
#include "Nimbal/DataModel/Objects/CaptureParam.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CCaptureParam::CCaptureParam() : m_info(2, 0.0f, 0.0f, 0.0f, "", "", ""), m_value(0.0f) {}

void CCaptureParam::SetValue(float value) {
  const float lo = m_info.GetMin();
  if (lo > value) value = lo;
  const float hi = m_info.GetMax();
  if (!(hi >= value)) value = hi;
  // With a maximum of 10 and a stored 10, writing 12 fires value-set alone.
  if (value != m_value) {
    m_value = value;
    m_valueChanged.Notify();
  }
  m_valueSet.Notify();
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
