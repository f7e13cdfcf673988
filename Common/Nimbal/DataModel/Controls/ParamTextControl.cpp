#include "Nimbal/DataModel/Controls/ParamTextControl.h"

#include <cmath>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

void CParamTextControl::Connect(Objects::ICaptureParam& param) {
  m_param = &param;
  CBaseParamTextViewer::Connect(param);
}

void CParamTextControl::SetValue(const char* text) {
  double number = 0.0;
  int consumed = Core::ParseDouble(text, &number);
  if (consumed > 0 && !std::isfinite(number)) consumed = 0;
  StoreText(text);
  if (consumed > 0) {
    const Objects::IConstParamInfo& info = m_param->GetInfo();
    float value = static_cast<float>(number);
    if (value < info.GetMin()) value = info.GetMin();
    if (value > info.GetMax()) value = info.GetMax();
    m_param->SetValue(value);
  }
  NotifyValueChanged();
  Update();
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
