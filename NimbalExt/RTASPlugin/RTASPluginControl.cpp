/*
 * Presents one parameter record to the host as a control, translating between the record's float
 * range and the host's 32-bit control values. Defaults, typed text, displayed text and plain
 * numbers all pass through the same pair of mapping functions the parameter adapters use, so both
 * sides agree on what a control value means. The record is kept by pointer and read on each call,
 * so it must outlive the control.
 */
#include "NimbalExt/RTASPlugin/RTASPluginControl.h"

#include <cmath>
#include <cstring>

#include "Nimbal/Core/CharString.h"
#include "NimbalExt/RTASPlugin/RTASParamAdapter.h"

namespace NimbalExt {
namespace RTASPlugin {

namespace {

const char kOutputPrefix[] = "OUT:";

}  // namespace

CRTASPluginControl::CRTASPluginControl(const Nimbal::DataModel::Objects::IConstParamInfo* info, int controlIndex,
                                       bool output)
    : m_info(info), m_controlIndex(controlIndex), m_output(output) {
  StoreValue(GetDefaultValue());
}

CRTASPluginControl::~CRTASPluginControl() {}

int32_t CRTASPluginControl::GetDefaultValue() const { return ToControlValue(*m_info, m_info->GetDefault()); }

int32_t CRTASPluginControl::GetNumSteps() const {
  switch (m_info->GetType()) {
    case 0:
    case 3:
      return 2;
    case 1: {
      // A range of integers; one too wide (or not a number) for a count is continuous.
      double difference = std::fabs(double(m_info->GetMax()) - double(m_info->GetMin()));
      // Both ends count: a range of 0 to 10 differs by 10 and has 11 steps. The negated comparison
      // also catches NaN, and the bound keeps the added one within 32 bits.
      if (!(difference < 2147483646.0)) return -1;
      return int32_t(difference) + 1;
    }
    default:
      return -1;
  }
}

int32_t CRTASPluginControl::GetValueOfText(const char* text) const {
  // The text is read as a plain number in the parameter's own units, not through the record's
  // formatter; zero is the starting value.
  double value = 0.0;
  Nimbal::Core::CCharString(text).ToDouble(&value);
  return ToControlValue(*m_info, float(value));
}

void CRTASPluginControl::GetNameOfLength(char* name, int32_t capacity) const {
  Nimbal::Core::CCharString full(m_output ? kOutputPrefix : "");
  full += m_info->GetName();
  PluginHost::CopyTextOfLength(full, name, capacity);
}

bool CRTASPluginControl::IsContinuous() const {
  namespace Objects = Nimbal::DataModel::Objects;
  const int type = m_info->GetType();
  return !(type == Objects::eParamTypeBoolean || type == Objects::eParamTypeInteger ||
           type == Objects::eParamTypeResetTrigger);
}

void CRTASPluginControl::GetValueText(char* text, int32_t capacity, int32_t value) const {
  if (!text) return;
  // Stays null when the record has no formatter. Text the formatter hands over belongs to this
  // method, which frees it after copying; deleting null does nothing.
  char* formatted = nullptr;
  if (Nimbal::DataModel::Objects::IParamValueToText* formatter = m_info->GetValueToText()) {
    formatter->ToText(FromControlValue(*m_info, value), &formatted);
  }
  PluginHost::CopyTextOfLength(formatted, text, capacity);
  delete[] formatted;
}

bool CRTASPluginControl::Describe(PluginHost::SControlDescription* description) const {
  namespace Objects = Nimbal::DataModel::Objects;
  using PluginHost::SControlDescription;
  if (description == nullptr) return false;
  *description = SControlDescription();
  switch (m_info->GetType()) {
    case Objects::eParamTypeBoolean:
      description->kind = SControlDescription::eToggle;
      break;
    case Objects::eParamTypeInteger:
      description->kind = SControlDescription::eList;
      break;
    case Objects::eParamTypeResetTrigger:
      description->kind = SControlDescription::eTrigger;
      break;
    default:
      description->kind = SControlDescription::eContinuous;
      break;
  }
  description->min = m_info->GetMin();
  description->max = m_info->GetMax();
  description->defaultValue = m_info->GetDefault();
  // A missing unit becomes an empty string, so the comparison below has text to read.
  description->unit = m_info->GetUnit() != nullptr ? m_info->GetUnit() : "";
  // A logarithmic scale needs a minimum above zero: 20 to 20000 Hz qualifies, 0 to 20000 Hz does
  // not.
  description->logarithmic = std::strcmp(description->unit, "Hz") == 0 && description->min > 0.0;
  description->output = m_output;
  return true;
}

// The number is narrowed to float before mapping, so digits beyond float precision are lost.
int32_t CRTASPluginControl::ControlValueOfNumber(double number) const { return ToControlValue(*m_info, float(number)); }

double CRTASPluginControl::NumberOfControlValue(int32_t value) const { return FromControlValue(*m_info, value); }

}  // namespace RTASPlugin
}  // namespace NimbalExt
