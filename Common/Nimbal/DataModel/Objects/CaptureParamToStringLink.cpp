#include "Nimbal/DataModel/Objects/CaptureParamToStringLink.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CCaptureParamToStringLink::CCaptureParamToStringLink(IConstCaptureParam* source, ICaptureString* target)
    : TBaseCaptureObjectLink(source, target),
      m_formatter("%.1f", false, "{text_value} {unit}"),
      m_formatterChanged(this, &CCaptureParamToStringLink::OnFormatterChanged) {
  m_formatter.GetChangedEvent().Connect(m_formatterChanged);
  // The base bound the source before this class existed: give the formatter
  // its record now, or a link built with its source would show the wrong text.
  if (source != nullptr) OnSourceChanged();
}

CCaptureParamToStringLink::~CCaptureParamToStringLink() { m_formatter.GetChangedEvent().Disconnect(&m_formatterChanged); }

void CCaptureParamToStringLink::OnSourceChanged() {
  if (GetSource() != nullptr) {
    m_formatter.SetParamInfo(GetSource()->GetInfo());
  } else {
    m_formatter.SetParamInfo(CParamInfo(2, 0.0f, 0.0f, 0.0f, "", "", ""));
  }
}

void CCaptureParamToStringLink::OnFormatterChanged() {
  if (!IsModifyTrigger()) Update();
}

void CCaptureParamToStringLink::Update() {
  if (GetSource() == nullptr || GetTarget() == nullptr) return;
  char* text = nullptr;
  m_formatter.ToText(GetSource()->GetValue(), &text);
  GetTarget()->SetValue(text);
  delete[] text;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
