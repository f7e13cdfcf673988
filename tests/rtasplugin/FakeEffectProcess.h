#pragma once
// An effect process that binds adapters and host controls the way the real one
// does (controls set-up, control changed, initialise), over a fixed parameter
// layout instead of plug-in internals:
//   input 0 "Bypass" (boolean, "Off;On"), input 1 "Gain" (float -60 … 60, "%+.1f"),
//   input 2 "Bands" (integer 1 … 7, default 4); output 0 "Peak" (float -60 … 0).
// Host controls: 1 bypass, 2 Gain, 3 Bands, 4 "OUT:Peak".

#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "NimbalExt/RTASPlugin/RTASParamAdapter.h"
#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/ProcessGroup.h"

namespace NimbalTest {

class CFakeEffectProcess : public PluginHost::CEffectProcessMIDI {
public:
  CFakeEffectProcess();
  ~CFakeEffectProcess() override;

  void SetupControls() override;
  void Initialize() override;
  int32_t ControlChanged(int32_t index, int32_t value) override;

  NimbalExt::RTASPlugin::CRTASParamsAdapter& Inputs() { return m_inputs; }
  NimbalExt::RTASPlugin::CConstRTASParamsAdapter& Outputs() { return m_outputs; }
  const Nimbal::DataModel::Objects::IConstParamInfo& OutputInfo(int index) { return m_outputInfos.GetAt(index); }

  // The instance the bundle made last (one at a time in these tests).
  static CFakeEffectProcess* Last();
  // A group whose one effect type creates these processes.
  static PluginHost::CProcessGroup* CreateGroup();

private:
  Nimbal::DataModel::Objects::CParamInfoCollection m_inputInfos;
  Nimbal::DataModel::Objects::CParamInfoCollection m_outputInfos;
  NimbalExt::RTASPlugin::CRTASParamsAdapter m_inputs;
  NimbalExt::RTASPlugin::CConstRTASParamsAdapter m_outputs;
};

}  // namespace NimbalTest
