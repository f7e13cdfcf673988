/*
 * Builds a small effect process in which two static parameter tables feed the collections, the
 * collections feed the adapters, and the same records describe the host controls. Control indices
 * tie these together: inputs count from 1 and outputs follow directly, so the adapter set-up in
 * the constructor and the order of the AddControl calls must agree. A file-wide pointer lets a
 * test reach the process that the host side created through the group.
 */
#include "FakeEffectProcess.h"

#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "NimbalExt/RTASPlugin/RTASPluginControl.h"
#include "Platform/PluginHost/EffectType.h"

using Nimbal::DataModel::Objects::CEnumToText;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::CParamValueToText;
using NimbalExt::RTASPlugin::CRTASPluginControl;

namespace NimbalTest {

namespace {

CFakeEffectProcess* g_last = nullptr;

// Row order fixes the numbering: row k becomes control k + 1. Bypass has to stay first, because
// SetupControls makes control 1 the master bypass.
const CParamInfo kInputs[] = {
    CParamInfo(0, 0.0f, 1.0f, 0.0f, "Bypass", "", "", new CEnumToText("Off;On", 0), true),
    CParamInfo(2, -60.0f, 60.0f, 0.0f, "Gain", "dB", "", new CParamValueToText("%+.1f", false, "{value} dB"), true),
    CParamInfo(1, 1.0f, 7.0f, 4.0f, "Bands"),
};
const CParamInfo kOutputs[] = {CParamInfo(2, -60.0f, 0.0f, -60.0f, "Peak", "dB")};

class CFakeGroup : public PluginHost::CEffectGroupMIDI {
public:
  int32_t CreateEffectTypes() override {
    PluginHost::CEffectType* type = new PluginHost::CEffectTypeRTAS(0, 0, 0);
    type->SetProcessCreator([]() -> PluginHost::CProcess* { return new CFakeEffectProcess; }, 0);
    type->SetStemFormats(0, 0, 0);
    return AddEffectType(type);
  }
};

}  // namespace

// The literal counts must match the lengths of the tables. With three inputs the output adapter
// starts at control 4.
CFakeEffectProcess::CFakeEffectProcess() : m_inputInfos(3, kInputs), m_outputInfos(1, kOutputs) {
  m_inputs.Setup(this, m_inputInfos, 1);
  m_outputs.Setup(this, m_outputInfos, m_inputInfos.GetCount() + 1);
  g_last = this;
}

CFakeEffectProcess::~CFakeEffectProcess() {
  // The check keeps the end of an older process from clearing the pointer to a newer one.
  if (g_last == this) g_last = nullptr;
}

CFakeEffectProcess* CFakeEffectProcess::Last() { return g_last; }
PluginHost::CProcessGroup* CFakeEffectProcess::CreateGroup() { return new CFakeGroup; }

void CFakeEffectProcess::SetupControls() {
  CEffectProcessMIDI::SetupControls();
  AddControl(new PluginHost::CPluginControl_OnOff(PluginHost::FourCharCode("bypa"), "Bypass\nByp", false, true));
  SetMasterBypassControlIndex(1);
  int n = m_inputInfos.GetCount();
  // Starts at 1 because the on/off control above already stands for input 0; Gain and Bands become
  // controls 2 and 3, and Peak gets 3 + 1 + 0 = 4.
  for (int k = 1; k < n; ++k) AddControl(new CRTASPluginControl(&m_inputInfos.GetAt(k), k + 1, false));
  for (int j = 0; j < m_outputInfos.GetCount(); ++j) {
    AddControl(new CRTASPluginControl(&m_outputInfos.GetAt(j), n + 1 + j, true));
  }
}

void CFakeEffectProcess::Initialize() {
  CEffectProcessMIDI::Initialize();
  for (int k = 0; k < m_inputs.GetCount(); ++k) m_inputs.GetAdapter(k).SetValue(m_inputInfos.GetAt(k).GetDefault());
  for (int j = 0; j < m_outputs.GetCount(); ++j) {
    m_outputs.GetAdapter(j).SetValue(m_outputInfos.GetAt(j).GetDefault());
  }
}

// Routes a host value by index: with n = 3 and m = 1, indices 1 to 3 go to inputs 0 to 2 and index
// 4 to output 0. Any other index reaches only the base class. Control 1 also sets the bypass flag,
// where zero and negative values mean off.
int32_t CFakeEffectProcess::ControlChanged(int32_t index, int32_t value) {
  if (index == 1) SetMasterBypassed(value > 0);
  int n = m_inputs.GetCount();
  int m = m_outputs.GetCount();
  if (index >= 1 && index <= n) m_inputs.GetAdapter(index - 1).SetControlValue(value);
  if (index > n && index <= n + m) m_outputs.GetAdapter(index - n - 1).SetControlValue(value);
  return CEffectProcessMIDI::ControlChanged(index, value);
}

}  // namespace NimbalTest
