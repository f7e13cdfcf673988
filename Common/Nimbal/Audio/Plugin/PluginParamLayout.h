#pragma once
// Where a plug-in instance keeps its parameters, seen from the filter, the
// plug-in and the host, for a filter of P parameters and m outputs:
//
//   plug-in input 0        the plug-in bypass ("Bypass")   host control 1, the master bypass
//   plug-in input i + 1    filter parameter i              host control i + 2
//   output j               filter output j                 host control P + 2 + j
//
// So there are n = P + 1 plug-in inputs, host controls 1 … n are the inputs
// and n + 1 … n + m the outputs. Plain arithmetic, usable on any thread.

namespace Nimbal {
namespace Audio {
namespace Plugin {

class CPluginParamLayout {
public:
  static constexpr int kBypassInput = 0;
  // Plug-in inputs before the filter's first parameter: the bypass.
  static constexpr int kBypassOffset = 1;
  // Host controls are numbered from 1.
  static constexpr int kFirstControl = 1;

  // Plug-in input and output counts of the instance.
  CPluginParamLayout(int inputCount, int outputCount) : m_inputs(inputCount), m_outputs(outputCount) {}

  static int InputOfFilterParam(int param) { return param + kBypassOffset; }
  // Negative for the bypass input.
  static int FilterParamOfInput(int input) { return input - kBypassOffset; }
  // Filter parameters behind `inputCount` plug-in inputs (0 when there are none).
  static int FilterParamCount(int inputCount) { return inputCount > kBypassOffset ? inputCount - kBypassOffset : 0; }
  static int ControlOfInput(int input) { return input + kFirstControl; }
  static int InputOfControl(int control) { return control - kFirstControl; }

  int GetInputCount() const { return m_inputs; }
  int GetOutputCount() const { return m_outputs; }
  int ControlOfOutput(int output) const { return m_inputs + kFirstControl + output; }
  int OutputOfControl(int control) const { return control - m_inputs - kFirstControl; }
  bool IsInputControl(int control) const {
    return control >= kFirstControl && InputOfControl(control) < m_inputs;
  }
  bool IsOutputControl(int control) const {
    return control >= ControlOfOutput(0) && OutputOfControl(control) < m_outputs;
  }

private:
  int m_inputs;
  int m_outputs;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
