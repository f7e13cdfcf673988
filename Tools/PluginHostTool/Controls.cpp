/*
 * Reads the controls of an instance once, up front, and answers lookups from that copy. The
 * constructor asks the instance for names, limits and texts. A setting then goes through Resolve,
 * which finds the control, refuses outputs and hands the text to ReadValue, which tries the step
 * texts first and a number second. The table keeps a reference to the instance, which ReadValue
 * still asks to turn a number into a control value, so the instance must outlive the table.
 */
#include "Tools/PluginHostTool/Controls.h"

#include <strings.h>

#include <climits>
#include <cmath>

#include "Nimbal/Core/PrefixedNumber.h"
#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

namespace {

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The unit the plug-in writes after its numbers: what follows the number in
// the shortest of the texts ("Hz" of "20.0 Hz" and "20.0 kHz").
std::string UnitOf(const std::vector<std::string>& texts) {
  std::string unit;
  bool found = false;
  for (const std::string& text : texts) {
    double number = 0.0;
    std::string rest;
    // A text with no leading number, such as "Off", says nothing about the unit and is skipped.
    if (!SplitLeadingNumber(Trim(text), &number, &rest)) continue;
    // A prefix only makes the rest longer, so the shortest rest is the bare unit. `found` is
    // needed because an empty rest is a valid answer, not a sign that nothing was read yet.
    if (!found || rest.size() < unit.size()) unit = rest;
    found = true;
  }
  return unit;
}

}  // namespace

int32_t StepControlValue(int32_t step, int32_t steps) {
  if (steps < 2 || step <= 0) return INT32_MIN;
  if (step >= steps - 1) return INT32_MAX;
  // Computed in double, since the span does not fit an int32_t, and rounded to nearest: step 1 of
  // 3 gives 2147483647.5 - 2147483648 + 0.5 = 0.
  return int32_t(std::floor(4294967295.0 * step / (steps - 1) - 2147483648.0 + 0.5));
}

CControlTable::CControlTable(const PluginHost::Host::CInstance& instance) : m_instance(instance) {
  for (int32_t index = 1; index <= instance.GetControlCount(); ++index) {
    SControl control;
    // A control that gives no info is left out, so a control's place in m_controls can differ from
    // its index.
    if (!instance.GetControlInfo(index, &control.info)) continue;
    control.name = instance.GetControlName(index, kControlNameCapacity);
    control.output = control.name.compare(0, 4, "OUT:") == 0;
    control.lowText = instance.GetValueText(index, INT32_MIN);
    control.highText = instance.GetValueText(index, INT32_MAX);
    const int32_t steps = control.info.steps;
    // For other controls stepTexts stays empty, which ReadValue and DescribeValues take as the
    // sign of a control described by its range.
    if (steps >= 2 && steps <= kMaxListedSteps) {
      for (int32_t step = 0; step < steps; ++step) {
        control.stepValues.push_back(StepControlValue(step, steps));
        control.stepTexts.push_back(instance.GetValueText(index, control.stepValues.back()));
      }
    }
    control.unit = UnitOf({control.lowText, control.highText, instance.GetValueText(index, control.info.defaultValue)});
    m_controls.push_back(control);
  }
}

const SControl* CControlTable::Find(const std::string& text) const {
  // An exact name wins over one that differs in case, and both win over a number, so a control
  // named "2" is found before control 2.
  for (const SControl& control : m_controls) {
    if (control.name == text) return &control;
  }
  for (const SControl& control : m_controls) {
    if (SameText(control.name, text)) return &control;
  }
  int64_t number = 0;
  if (!text.empty() && ParseInteger(text[0] == '#' ? text.substr(1) : text, &number)) {
    for (const SControl& control : m_controls) {
      if (control.info.index == number) return &control;
    }
  }
  return nullptr;
}

bool CControlTable::Resolve(const std::string& name, const std::string& value, int32_t* index, int32_t* controlValue,
                            std::string* error) const {
  const SControl* control = name.empty() ? nullptr : Find(name);
  if (!control) {
    *error = "unknown control \"" + name + "\" (the plug-in has " + ListInputNames() + ")";
    return false;
  }
  if (control->output) {
    *error = "\"" + control->name + "\" is an output of the plug-in and cannot be set";
    return false;
  }
  if (!ReadValue(*control, value, controlValue, error)) return false;
  *index = control->info.index;
  return true;
}

bool CControlTable::ReadValue(const SControl& control, const std::string& value, int32_t* controlValue,
                              std::string* error) const {
  const std::string text = Trim(value);
  // An empty text matches no step, not even one whose own text is blank.
  for (size_t step = 0; step < control.stepTexts.size(); ++step) {
    if (!text.empty() && SameText(text, Trim(control.stepTexts[step]))) {
      *controlValue = control.stepValues[step];
      return true;
    }
  }
  // The whole text is the number, with its prefix and unit if any. A stepped
  // control's own texts were matched above: with a unit, a number that is
  // none of them ("13 dB/oct") would be misread.
  Nimbal::Core::SPrefixedNumber number;
  const bool read = Nimbal::Core::ReadPrefixedNumber(text.c_str(), control.unit.c_str(), &number) &&
                    size_t(number.length) == text.size() &&
                    (control.stepTexts.empty() || size_t(number.numberLength) == text.size());
  // The number is passed on in the control's own unit with the prefix multiplied in: for a control
  // in Hz, "1 kHz" goes on as 1000.
  if (!read || !m_instance.GetValueOfText(control.info.index, FormatDouble(number.value).c_str(), controlValue)) {
    std::string takes = control.stepTexts.empty() ? "a number from " + DescribeValues(control)
                                                  : DescribeValues(control) + " or a number";
    if (!control.unit.empty()) takes += " (in " + control.unit + ")";
    *error = "\"" + control.name + "\" takes " + takes + ", not \"" + value + "\"";
    return false;
  }
  return true;
}

std::string CControlTable::DescribeValues(const SControl& control) {
  if (!control.stepTexts.empty()) {
    std::string texts;
    for (const std::string& text : control.stepTexts) texts += (texts.empty() ? "" : " | ") + text;
    return texts;
  }
  std::string range = control.lowText + " to " + control.highText;
  if (control.info.steps > 0) range += " in " + std::to_string(control.info.steps) + " steps";
  return range;
}

std::string CControlTable::ListInputNames() const {
  std::string names;
  for (const SControl& control : m_controls) {
    // Outputs are left out because Resolve would refuse them.
    if (control.output) continue;
    if (!names.empty()) names += ", ";
    names += "\"" + control.name + "\"";
  }
  return names.empty() ? "no controls" : names;
}

}  // namespace PluginHostTool
}  // namespace Tools
