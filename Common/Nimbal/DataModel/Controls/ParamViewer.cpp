/*
 * Maps the parameter's value to a position whenever the value or the configuration changes. The
 * parameter's capture events drive m_paramCapture, which is kept apart from the viewer's own flag
 * switched by SetCaptured.
 */
#include "Nimbal/DataModel/Controls/ParamViewer.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

CBaseParamViewer::CBaseParamViewer(Objects::IConstCaptureParam& param)
    : CParamViewerConfig(&param.GetInfo()),
      m_position(0.0f),
      m_captured(false),
      m_param(nullptr),
      m_valueChangedCommand(this, &CBaseParamViewer::UpdatePosition),
      m_beginCommand(&m_paramCapture, &Core::CCapture::BeginCapture),
      m_endCommand(&m_paramCapture, &Core::CCapture::EndCapture),
      m_configChangedCommand(this, &CBaseParamViewer::UpdatePosition),
      m_subscriptions(m_valueChangedCommand, m_beginCommand, m_endCommand) {
  GetChangedEventProvider().Connect(m_configChangedCommand);
  Connect(param);
}

CBaseParamViewer::~CBaseParamViewer() {
  m_subscriptions.Disconnect(*m_param);
  GetChangedEventProvider().Disconnect(&m_configChangedCommand);
}

void CBaseParamViewer::UpdatePosition() {
  if (m_param == nullptr) return;  // still being built
  // Clamped, so a value outside the mapped range rests at an end.
  const float position = ValueToPosition(m_param->GetValue(), true);
  if (position == m_position) return;
  m_position = position;
  m_positionChanged.Notify();
}

void CBaseParamViewer::Connect(Objects::IConstCaptureParam& param) {
  if (m_param != nullptr) m_subscriptions.Disconnect(*m_param);
  m_param = &param;
  m_subscriptions.Connect(*m_param);
  SetParamInfo(&m_param->GetInfo());
  // Needed even if the mapping stayed the same, since the new parameter may hold another value.
  UpdatePosition();
}

bool CBaseParamViewer::SetCaptured(bool captured) {
  // A repeated call returns false, which lets the control forward just one begin and one end per
  // gesture.
  if (captured == m_captured) return false;
  m_captured = captured;
  (captured ? m_beginCapture : m_endCapture).Notify();
  return true;
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
