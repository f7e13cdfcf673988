/*
 * Commits typed text by storing it, writing the number read from it to the parameter, then
 * rebuilding the text from the parameter's value.
 */
#include "Nimbal/DataModel/Controls/ParamTextControl.h"

#include "Nimbal/Core/PrefixedNumber.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

void CParamTextControl::Connect(Objects::ICaptureParam& param) {
  m_param = &param;
  CBaseParamTextViewer::Connect(param);
}

void CParamTextControl::SetValue(const char* text) {
  const Objects::IConstParamInfo& info = m_param->GetInfo();
  Core::SPrefixedNumber number;
  const bool read = Core::ReadPrefixedNumber(text, info.GetUnit(), &number);
  StoreText(text);
  if (read) {
    float value = static_cast<float>(number.value);
    if (value < info.GetMin()) value = info.GetMin();
    if (value > info.GetMax()) value = info.GetMax();
    m_param->SetValue(value);
  }
  NotifyValueChanged();
  // Brings back the parameter's own text even when nothing was read or the write left the value
  // unchanged.
  Update();
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
