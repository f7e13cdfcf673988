#include "NimbalExt/RTASPlugin/RTASParamAdapter.h"

#include <cmath>

#include "Nimbal/Audio/Plugin/InputParamValue.h"
#include "Platform/PluginHost/ControlValue.h"
#include "Platform/PluginHost/EffectProcess.h"

namespace NimbalExt {
namespace RTASPlugin {

int32_t ToControlValue(const IConstParamInfo& info, float value) {
  return PluginHost::ToControlValue(value, info.GetMin(), info.GetMax());
}

float FromControlValue(const IConstParamInfo& info, int32_t controlValue) {
  return float(PluginHost::FromControlValue(controlValue, info.GetMin(), info.GetMax()));
}

namespace {

// What an adapter reads before it is bound.
const Nimbal::DataModel::Objects::CParamInfo& UnboundInfo() {
  static const Nimbal::DataModel::Objects::CParamInfo info;
  return info;
}

}  // namespace

CRTASParamAdapter::CRTASParamAdapter()
    : m_controlIndex(0), m_paramIndex(0), m_process(nullptr), m_infos(nullptr), m_captured(false), m_value(0.0f) {}

CRTASParamAdapter::~CRTASParamAdapter() {}

void CRTASParamAdapter::Bind(PluginHost::CProcess* process, const IConstParamInfoVector* infos, int paramIndex,
                             int controlIndex) {
  m_process = process;
  m_infos = infos;
  m_paramIndex = paramIndex;
  m_controlIndex = controlIndex;
  m_value.store(GetInfo().GetDefault(), std::memory_order_relaxed);
}

const IConstParamInfo& CRTASParamAdapter::GetInfo() const {
  if (!m_infos || m_paramIndex < 0 || m_paramIndex >= m_infos->GetCount()) return UnboundInfo();
  return m_infos->GetAt(m_paramIndex);
}

// The records are only ever read through their const interface.
IConstParamInfo& CRTASParamAdapter::GetInfo() {
  return const_cast<IConstParamInfo&>(static_cast<const CRTASParamAdapter*>(this)->GetInfo());
}

bool CRTASParamAdapter::StoreIfChanged(float value) {
  float current = GetValue();
  if (!(value != current) || std::isnan(value) || std::isnan(current)) return false;
  Store(value);
  return true;
}

void CRTASParamAdapter::Store(float value) {
  m_value.store(value, std::memory_order_relaxed);
  if (m_changes) m_changes->fetch_add(1, std::memory_order_release);
}

void CRTASParamAdapter::SetValue(float value) {
  // Held to the range here, where every write of the editor, a state, a
  // preset or a controller meets, so the filter never runs a value the host
  // cannot show or a state cannot keep. A NaN changes nothing.
  value = Nimbal::Audio::Plugin::ClampParamValue(GetInfo(), value);
  if (!StoreIfChanged(value)) return;
  // The library tells the host, which may record it, and reports it back
  // through control changed, where SetControlValue finds it equal.
  if (m_process) m_process->SetControlValue(m_controlIndex, ToControlValue(GetInfo(), value));
  m_valueChanged.Notify();
}

void CRTASParamAdapter::SetControlValue(int32_t controlValue) {
  if (controlValue == ToControlValue(GetInfo(), GetValue())) return;
  const float value = Nimbal::Audio::Plugin::ClampParamValue(GetInfo(), FromControlValue(GetInfo(), controlValue));
  Store(value);
  m_valueChanged.Notify();
}

void CRTASParamAdapter::UpdateFromDSP(float value) {
  if (!StoreIfChanged(value)) return;
  if (m_process) m_process->ControlChanged(m_controlIndex, ToControlValue(GetInfo(), value));
  m_valueChanged.Notify();
}

void CRTASParamAdapter::BeginCapture() {
  if (m_captured) return;
  m_captured = true;
  if (m_process) m_process->TouchControl(m_controlIndex);
  m_beginCapture.Notify();
}

void CRTASParamAdapter::EndCapture() {
  if (!m_captured) return;
  m_captured = false;
  if (m_process) m_process->ReleaseControl(m_controlIndex);
  m_endCapture.Notify();
}

}  // namespace RTASPlugin
}  // namespace NimbalExt
