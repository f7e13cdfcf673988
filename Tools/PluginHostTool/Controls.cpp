#include "Tools/PluginHostTool/Controls.h"

#include <strings.h>

#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

CControlTable::CControlTable(const PluginHost::Host::CInstance& instance) : m_instance(instance) {
  for (int32_t index = 1; index <= instance.GetControlCount(); ++index) {
    SControl control;
    if (!instance.GetControlInfo(index, &control.info)) continue;
    control.name = instance.GetControlName(index, kControlNameCapacity);
    control.output = control.name.compare(0, 4, "OUT:") == 0;
    m_controls.push_back(control);
  }
}

const SControl* CControlTable::Find(const std::string& text) const {
  for (const SControl& control : m_controls) {
    if (control.name == text) return &control;
  }
  for (const SControl& control : m_controls) {
    if (strcasecmp(control.name.c_str(), text.c_str()) == 0) return &control;
  }
  int64_t number = 0;
  if (ParseInteger(text[0] == '#' ? text.substr(1) : text, &number)) {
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
  if (!m_instance.GetValueOfText(control->info.index, value.c_str(), controlValue)) {
    *error = "the plug-in does not take \"" + value + "\" for \"" + control->name + "\"";
    return false;
  }
  *index = control->info.index;
  return true;
}

std::string CControlTable::ListInputNames() const {
  std::string names;
  for (const SControl& control : m_controls) {
    if (control.output) continue;
    if (!names.empty()) names += ", ";
    names += "\"" + control.name + "\"";
  }
  return names.empty() ? "no controls" : names;
}

}  // namespace PluginHostTool
}  // namespace Tools
