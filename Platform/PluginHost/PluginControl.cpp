/*
 * Converts between control values, plain numbers and text, with an on/off control as the concrete
 * case. ValueOf turns a state into the lowest or highest control value, and the way back only
 * tests value > 0, so both directions depend on that rule. The control owns copies of its names
 * and texts, and text given out is cut to the caller's buffer and terminated.
 */
#include "Platform/PluginHost/PluginControl.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

#include "Platform/PluginHost/ControlValue.h"

namespace PluginHost {

namespace {

char* CopyOf(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Typed numbers are read in the "C" format whatever the process locale is.
double ParseNumber(const char* text) {
  // Created once and kept for later calls. Under a locale with a decimal comma, plain strtod would
  // read "0.5" as 0, which GetValueOfText takes as off.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

}  // namespace

void CopyTextOfLength(const char* text, char* destination, int32_t capacity) {
  if (!destination || capacity < 1) return;
  if (!text) text = "";
  size_t length = std::strlen(text);
  // "Bypass" with capacity 4 becomes "Byp". The guard above keeps capacity at 1 or more, so the
  // cast and the subtraction cannot wrap.
  if (length >= size_t(capacity)) length = size_t(capacity) - 1;
  std::memcpy(destination, text, length);
  destination[length] = 0;
}

int32_t CPluginControl::ControlValueOfNumber(double number) const { return ToControlValue(number, 0.0, 1.0); }

double CPluginControl::NumberOfControlValue(int32_t value) const { return FromControlValue(value, 0.0, 1.0); }

CPluginControl_OnOff::CPluginControl_OnOff(uint32_t id, const char* names, bool defaultOn, bool automatable,
                                           const char* offText, const char* onText)
    : m_id(id),
      m_names(CopyOf(names ? names : "")),
      m_defaultOn(defaultOn),
      m_automatable(automatable),
      m_offText(CopyOf(offText ? offText : "Off")),
      m_onText(CopyOf(onText ? onText : "On")) {
  // The base starts at 0, which reads as off, so a control that defaults to on must store its
  // value here. The virtual call resolves to this class, and m_defaultOn is already set.
  StoreValue(GetDefaultValue());
}

CPluginControl_OnOff::~CPluginControl_OnOff() {
  delete[] m_names;
  delete[] m_offText;
  delete[] m_onText;
}

int32_t CPluginControl_OnOff::ValueOf(bool on) { return on ? kControlValueMax : kControlValueMin; }

int32_t CPluginControl_OnOff::GetDefaultValue() const { return ValueOf(m_defaultOn); }

int32_t CPluginControl_OnOff::GetValueOfText(const char* text) const {
  if (!text) return ValueOf(false);
  if (strcasecmp(text, m_onText) == 0 || strcasecmp(text, "on") == 0) return ValueOf(true);
  // Text that does not begin with a number parses as 0, so "off" ends up off just as "0" and "-1"
  // do.
  return ValueOf(ParseNumber(text) > 0.0);
}

void CPluginControl_OnOff::GetNameOfLength(char* name, int32_t capacity) const {
  if (!name || capacity < 1) return;
  // The names run longest first: take the first that fits, else cut the last.
  const char* start = m_names;
  for (;;) {
    const char* end = std::strchr(start, '\n');
    size_t length = end ? size_t(end - start) : std::strlen(start);
    // Strictly less leaves room for the terminator. With the names "Master" and "Mst", capacity 4
    // skips the first and gives "Mst"; capacity 3 cuts the last to "Ms".
    if (length < size_t(capacity) || !end) {
      if (length >= size_t(capacity)) length = size_t(capacity) - 1;
      std::memcpy(name, start, length);
      name[length] = 0;
      return;
    }
    start = end + 1;
  }
}

void CPluginControl_OnOff::GetValueText(char* text, int32_t capacity, int32_t value) const {
  CopyTextOfLength(value > 0 ? m_onText : m_offText, text, capacity);
}

bool CPluginControl_OnOff::Describe(SControlDescription* description) const {
  if (!description) return false;
  *description = SControlDescription();
  description->kind = SControlDescription::eToggle;
  description->defaultValue = m_defaultOn ? 1.0 : 0.0;
  return true;
}

}  // namespace PluginHost
