/*
 * Turns a number into text by filling the keys of a template. ToText walks the template once,
 * copies the plain stretches and passes closed keys to the virtual AppendKey, which derived
 * classes extend. AppendNumber does the rounding, the choice of prefix and the formatting. A
 * format is checked when it is set, and m_formatValid carries the result to the printing: a
 * rejected format is kept as text, but the default one prints.
 */
#include "Nimbal/DataModel/Objects/ParamValueToText.h"

#include <cmath>
#include <cstring>

#include "Nimbal/Core/PrefixedNumber.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

const char* const CParamValueToText::kDefaultFormat = "%.2f";

namespace {

// The scales of the exponent groups g (value = mantissa * 10^(3g)), from g = 4
// down to g = -3; their prefixes are the ones typed numbers are read with.
const float kGroupScales[] = {1e-12f, 1e-9f, 1e-6f, 1e-3f, 1.0f, 1e3f, 1e6f, 1e9f};

// The copy includes the terminator, hence the extra byte. The caller takes over the array and
// frees it with delete[].
char* NewCopy(const Core::CCharString& text) {
  const int length = text.GetLength();
  char* copy = new char[length + 1];
  std::memcpy(copy, text.GetString(), static_cast<size_t>(length) + 1);
  return copy;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at *p; false when the number reaches `limit`.
bool ReadBoundedNumber(const char*& p, int limit) {
  int number = 0;
  while (IsDigit(*p)) {
    // Digits past the limit are still skipped but no longer added, so a long run cannot overflow
    // the int. No digits read as 0, which lets a missing width or precision pass.
    if (number < limit) number = number * 10 + (*p - '0');
    ++p;
  }
  return number < limit;
}

}  // namespace

// The key points into the template and is not terminated after its closing brace, so the lengths
// must match before the bytes are compared.
bool CParamValueToText::IsKey(const char* key, int length, const char* name) {
  return static_cast<int>(std::strlen(name)) == length && std::memcmp(key, name, static_cast<size_t>(length)) == 0;
}

CParamValueToText::CParamValueToText(const char* format, bool unitPrefixes, const char* textTemplate)
    : m_template(textTemplate != nullptr ? textTemplate : ""),
      m_format(format != nullptr ? format : ""),
      m_unitPrefixes(unitPrefixes),
      m_formatValid(IsValidNumberFormat(format)),
      m_significantDigits(-1) {}

CParamValueToText::CParamValueToText(const CParamValueToText& other)
    : IParamValueToText(),
      m_template(other.m_template),
      m_format(other.m_format),
      m_unitPrefixes(other.m_unitPrefixes),
      m_formatValid(other.m_formatValid),
      m_changedEvent(),
      m_significantDigits(other.m_significantDigits) {}

IParamValueToText* CParamValueToText::Clone() const { return new CParamValueToText(*this); }

void CParamValueToText::SetTemplate(const char* textTemplate) {
  if (m_template == textTemplate) return;  // null compares as ""
  m_template.Assign(textTemplate != nullptr ? textTemplate : "");
  NotifyChanged();
}

void CParamValueToText::SetFormat(const char* format) {
  if (m_format == format) return;
  m_format.Assign(format != nullptr ? format : "");
  // Validity is updated before the notification, because a listener may format a value at once.
  m_formatValid = IsValidNumberFormat(format);
  NotifyChanged();
}

void CParamValueToText::SetUnitPrefixes(bool unitPrefixes) {
  if (m_unitPrefixes == unitPrefixes) return;
  m_unitPrefixes = unitPrefixes;
  NotifyChanged();
}

// Values below 1 switch rounding off; values above 17 leave the number as it is.
void CParamValueToText::SetSignificantDigits(int digits) {
  if (m_significantDigits == digits) return;
  m_significantDigits = digits;
  NotifyChanged();
}

// AppendNumber passes exactly one double, so a format must hold exactly one floating-point
// conversion. "%.1f dB" and "%5.2f%%" are accepted; "%d", "%*f", "%f %f" and a text without any
// conversion are not.
bool CParamValueToText::IsValidNumberFormat(const char* format) {
  if (format == nullptr) return false;
  int conversions = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    if (!ReadBoundedNumber(p, kNumberBufferSize)) return false;
    if (*p == '.') {
      ++p;
      if (!ReadBoundedNumber(p, kNumberBufferSize)) return false;
    }
    if (*p == 'l') ++p;
    // The end is tested first because strchr also finds the terminator of its string, so a format
    // ending in "%" would otherwise match and the loop would step past the end.
    if (*p == '\0' || std::strchr("fFeEgGaA", *p) == nullptr) return false;
    ++conversions;
  }
  return conversions == 1;
}

float CParamValueToText::RoundToSignificantDigits(float value, int digits) {
  // Beyond 17 digits a double already holds every float exactly.
  if (digits <= 0 || digits > 17 || value == 0.0f || !std::isfinite(value)) return value;
  // Rounding the magnitude keeps both signs symmetric: with one digit, 2.5 gives 3 and -2.5 gives
  // -3.
  if (value < 0.0f) return -RoundToSignificantDigits(-value, digits);
  // The floored exponent keeps the asked number of digits below 0.1 too (0.012345 -> 0.0123).
  const double x = value;
  const double integerDigits = std::floor(std::log10(x)) + 1.0;
  // With two digits, 1234.5 has four integer digits and a scale of 0.01; 12.345 rounds to 12,
  // which gives 1200.
  const double scale = std::pow(10.0, digits - integerDigits);
  return static_cast<float>(std::floor(x * scale + 0.5) / scale);
}

void CParamValueToText::AppendNumber(float value, Core::CCharString& out) const {
  float x = value;
  // Rounding comes before the prefix, so the prefix is chosen from the number that is printed:
  // 999.6 with three digits is already 1000 there.
  if (m_significantDigits >= 1) x = RoundToSignificantDigits(x, m_significantDigits);

  const char* prefix = nullptr;
  // The logarithm needs a positive finite number; others print without a prefix.
  if (m_unitPrefixes && x > 0.0f && std::isfinite(x)) {
    // The exponent is truncated toward zero, not floored: 0.002 keeps no prefix.
    const int exponent = static_cast<int>(std::log10(x));
    // 15000 has exponent 4 and group 1, so it is scaled by 1e-3 and prints as 15 with the prefix
    // of group 1.
    const int group = exponent / 3;
    if (group >= -3 && group <= 4 && group != 0) {
      prefix = Core::UnitPrefixOf(group);
      x = x * kGroupScales[4 - group];
    }
  }

  Core::CCharString number;
  number.Format(m_formatValid ? m_format.GetString() : kDefaultFormat, static_cast<double>(x));
  // Only the number is cut to the limit; the prefix is added afterwards and so survives.
  number.Truncate(kNumberBufferSize - 1);
  out.Append(number);
  if (prefix != nullptr) out.Append(prefix);
}

bool CParamValueToText::AppendKey(const char* key, int length, float value, Core::CCharString& out) const {
  if (!IsKey(key, length, "{value}")) return false;
  AppendNumber(value, out);
  return true;
}

void CParamValueToText::ToText(float value, char** text) const {
  if (text == nullptr) return;
  Core::CCharString result;
  result.Reserve(m_template.GetLength() + 16);
  const char* p = m_template.GetString();
  while (*p != '\0') {
    const char* brace = std::strchr(p, '{');
    if (brace == nullptr) {
      result.Append(p);
      break;
    }
    result.Append(p, static_cast<int>(brace - p));
    // A doubled brace stands for one literal brace and both are skipped, so "{{value}" comes out
    // as "{value}" and is not filled in.
    if (brace[1] == '{') {
      result.Append("{");
      p = brace + 2;
      continue;
    }
    const char* close = std::strchr(brace, '}');
    if (close == nullptr) {
      // An unclosed key stays as it is, with the rest of the template.
      result.Append(brace);
      break;
    }
    // The length counts both braces, 7 for "{value}", as the names given to IsKey do.
    const int length = static_cast<int>(close - brace) + 1;
    if (!AppendKey(brace, length, value, result)) result.Append(brace, length);
    p = close + 1;
  }
  *text = NewCopy(result);
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
