/*
 * Rebuilds a parameter's text after each change and announces it only when it differs. Value and
 * formatter changes lead straight to Update, while a record change first hands the record to the
 * formatter again. The record is remembered beside the parameter so that its subscription is
 * removed from the same object it was made on.
 */
#include "Nimbal/DataModel/Controls/ParamTextViewer.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

CBaseParamTextViewer::CBaseParamTextViewer(Objects::IConstCaptureParam& param)
    : m_formatter("%.1f", false, "{text_value} {unit}"),
      m_param(nullptr),
      m_info(nullptr),
      m_updateCommand(this, &CBaseParamTextViewer::Update),
      m_beginCommand(&m_beginCapture, &Core::CEventProvider::Notify),
      m_endCommand(&m_endCapture, &Core::CEventProvider::Notify),
      m_infoCommand(this, &CBaseParamTextViewer::OnInfoChanged),
      m_subscriptions(m_updateCommand, m_beginCommand, m_endCommand) {
  // Chosen once, from the first parameter: rebinding keeps it.
  switch (param.GetInfo().GetType()) {
    case Objects::eParamTypeBoolean:
    case Objects::eParamTypeInteger:
    case Objects::eParamTypeResetTrigger:
      m_formatter.SetFormat("%.0f");
      break;
    default:
      break;
  }
  Connect(param);
  // Joined after Connect, so formatter changes made during the first binding do not run Update
  // through this command as well.
  m_formatter.GetChangedEvent().Connect(m_updateCommand);
}

CBaseParamTextViewer::~CBaseParamTextViewer() {
  m_subscriptions.Disconnect(*m_param);
  m_info->GetChangedEvent().Disconnect(&m_infoCommand);
  m_formatter.GetChangedEvent().Disconnect(&m_updateCommand);
}

void CBaseParamTextViewer::Connect(Objects::IConstCaptureParam& param) {
  if (m_param != nullptr) {
    m_subscriptions.Disconnect(*m_param);
    m_info->GetChangedEvent().Disconnect(&m_infoCommand);
  }
  m_param = &param;
  m_info = &param.GetInfo();
  m_subscriptions.Connect(*m_param);
  m_info->GetChangedEvent().Connect(m_infoCommand);
  m_formatter.SetParamInfo(*m_info);
  Update();
}

void CBaseParamTextViewer::Update() {
  char* created = nullptr;
  m_formatter.ToText(m_param->GetValue(), &created);
  Core::CCharString text(created, true);
  if (text == m_text) return;
  // Swapped before notifying, so a handler calling GetValue reads the new text.
  m_text.Swap(text);
  m_valueChanged.Notify();
}

void CBaseParamTextViewer::OnInfoChanged() {
  m_formatter.SetParamInfo(*m_info);
  // If the formatter's changed event has already run Update, this call finds an equal text and
  // stays silent.
  Update();
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
