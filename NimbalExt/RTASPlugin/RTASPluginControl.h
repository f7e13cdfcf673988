#pragma once
// The host control that describes one plug-in parameter to the host: its
// index, default, steps, name ("OUT:" before the names of output parameters)
// and value texts, all taken from the parameter's information record. The
// library owns the control; the record stays the plug-in's. All operations:
// [main].

#include <cstdint>

#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Platform/PluginHost/PluginControl.h"

namespace NimbalExt {
namespace RTASPlugin {

class CRTASPluginControl : public PluginHost::CPluginControl {
public:
  // The control starts at the control value of the parameter's default.
  CRTASPluginControl(const Nimbal::DataModel::Objects::IConstParamInfo* info, int controlIndex, bool output);
  ~CRTASPluginControl() override;

  // The control index.
  uint32_t GetID() const override { return uint32_t(m_controlIndex); }
  int32_t GetDefaultValue() const override;
  // Boolean and reset parameters 2, integers |max - min| + 1, floats -1 (continuous).
  int32_t GetNumSteps() const override;
  // The leading number of the text (0 without one), as a control value.
  int32_t GetValueOfText(const char* text) const override;
  void GetNameOfLength(char* name, int32_t capacity) const override;
  bool IsContinuous() const override;
  // The parameter's own text for the value; "" when its formatter gives none.
  void GetValueText(char* text, int32_t capacity, int32_t value) const override;
  // Every parameter control is automatable, in the default orientation, in no
  // group and enabled.
  int32_t IsAutomatable(int32_t) const override { return 1; }
  int32_t GetOrientation() const override { return 0; }
  int32_t GetGroup() const override { return 0; }
  int32_t IsEnabled() const override { return 1; }

  // In the parameter's own unit and range: switches are toggles, integers
  // lists, reset parameters triggers, ranges in Hz logarithmic.
  bool Describe(PluginHost::SControlDescription* description) const override;
  // The library's mapping over the parameter's range (ToControlValue).
  int32_t ControlValueOfNumber(double number) const override;
  double NumberOfControlValue(int32_t value) const override;

  bool IsOutput() const { return m_output; }

private:
  const Nimbal::DataModel::Objects::IConstParamInfo* m_info;
  int m_controlIndex;
  bool m_output;
};

}  // namespace RTASPlugin
}  // namespace NimbalExt
