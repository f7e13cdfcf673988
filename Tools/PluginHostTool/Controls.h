#pragma once
// The controls of an instance as the host's user addresses them: by the name
// the plug-in gives (exactly, else ignoring case) or by number, and their
// values by the texts the plug-in shows. Controls whose name starts with "OUT:"
// are the plug-in's outputs (meters): the host reads them, never sets them.
// All operations: [main].
//
// A value is read here rather than by the plug-in, whose text-to-value takes a
// leading number alone ("On" would read as 0, "1 kHz" as 1): a stepped control
// takes one of its own step texts (ignoring case); any control takes a plain
// number in its own unit, or a number with that unit, scaled by a prefix
// before the unit or alone ("1 kHz", "-6 dB", "250 ms", "2k"), read as the
// editor reads a typed value (Core/PrefixedNumber.h). A unit that is not the
// control's is refused, never dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PluginHost/Host/Instance.h"

namespace Tools {
namespace PluginHostTool {

struct SControl {
  PluginHost::Host::SControlInfo info;
  std::string name;
  bool output = false;
  // Stepped controls with a short list of steps: each step's value and text.
  std::vector<int32_t> stepValues;
  std::vector<std::string> stepTexts;
  // The texts of the lowest and highest value, and the unit the plug-in writes
  // numbers in ("" for bare numbers).
  std::string lowText;
  std::string highText;
  std::string unit;
};

class CControlTable {
public:
  explicit CControlTable(const PluginHost::Host::CInstance& instance);

  const std::vector<SControl>& GetControls() const { return m_controls; }
  // The control named or numbered by `text`, or null.
  const SControl* Find(const std::string& text) const;
  // The control value of `value` text for the control; false with the reason
  // for an unknown control, an output or a text the control does not take.
  bool Resolve(const std::string& control, const std::string& value, int32_t* index, int32_t* controlValue,
               std::string* error) const;
  // The control value of `value` for one control (see the file comment).
  bool ReadValue(const SControl& control, const std::string& value, int32_t* controlValue, std::string* error) const;
  // What the control takes, for info and error messages: "Off | On",
  // "20.0 Hz to 20.0 kHz".
  static std::string DescribeValues(const SControl& control);
  // "Bypass, Gain, …": what the user may name, for error messages.
  std::string ListInputNames() const;

private:
  const PluginHost::Host::CInstance& m_instance;
  std::vector<SControl> m_controls;
};

// The names of controls can be long; this is what the host asks for.
constexpr int32_t kControlNameCapacity = 64;
// Stepped controls with up to this many steps list their step texts.
constexpr int32_t kMaxListedSteps = 64;

// The control value of step `step` of `steps`: steps spread evenly over the
// 32-bit value range, the first at its lowest value, the last at its highest.  [any]
int32_t StepControlValue(int32_t step, int32_t steps);

}  // namespace PluginHostTool
}  // namespace Tools
