/*
 * Turns a group number into its written prefix, and reads typed text back in steps: the number
 * first, then blanks, then a bare unit or a prefix with an optional unit. The result is filled
 * only once every check has passed.
 */
#include "Nimbal/Core/PrefixedNumber.h"

#include <cmath>
#include <cstring>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace Core {

namespace {

// Indexed by 4 - group, as the value texts write them.
const char* const kWrittenPrefixes[] = {"T", "G", "M", "k", nullptr, "m", "\xC2\xB5", "n"};

struct SPrefix {
  const char* text;
  double scale;
};
const SPrefix kReadPrefixes[] = {{"T", 1e12}, {"G", 1e9},        {"M", 1e6},  {"k", 1e3}, {"K", 1e3},
                                 {"m", 1e-3}, {"\xC2\xB5", 1e-6}, {"u", 1e-6}, {"n", 1e-9}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of `unit` when `text` starts with it (ASCII case ignored), else 0.
int UnitAt(const char* text, const char* unit) {
  // A null or empty unit never matches, so the reader goes on to the prefixes.
  if (unit == nullptr || *unit == '\0') return 0;
  int i = 0;
  for (; unit[i] != '\0'; ++i)
    if (Lower(text[i]) != Lower(unit[i])) return 0;
  return i;
}

}  // namespace

const char* UnitPrefixOf(int group) {
  if (group < -3 || group > 4) return nullptr;
  return kWrittenPrefixes[4 - group];
}

bool ReadPrefixedNumber(const char* text, const char* unit, SPrefixedNumber* number) {
  if (text == nullptr || number == nullptr) return false;
  double value = 0.0;
  const int numberLength = ParseDouble(text, &value);
  if (numberLength <= 0 || !std::isfinite(value)) return false;
  int at = numberLength;
  while (IsBlank(text[at])) ++at;
  // Blanks count only when a unit or prefix follows them; otherwise the read ends with the number.
  int length = numberLength;
  if (const int unitLength = UnitAt(text + at, unit)) {
    length = at + unitLength;
  } else {
    for (const SPrefix& prefix : kReadPrefixes) {
      const int prefixLength = static_cast<int>(std::strlen(prefix.text));
      if (std::strncmp(text + at, prefix.text, static_cast<size_t>(prefixLength)) != 0) continue;
      const char* after = text + at + prefixLength;
      const int unitLength = UnitAt(after, unit);
      // The entries all differ in their first byte, so no later one could match either.
      if (unitLength == 0 && *after != '\0' && !IsBlank(*after)) break;
      value *= prefix.scale;
      // For "2.00 kHz" with unit "Hz": at is 5, the value 2000 and the length 5 + 1 + 2 = 8.
      length = at + prefixLength + unitLength;
      break;
    }
  }
  // Scaling can overflow a finite number, as in "1e300T".
  if (!std::isfinite(value)) return false;
  number->value = value;
  number->numberLength = numberLength;
  number->length = length;
  return true;
}

}  // namespace Core
}  // namespace Nimbal
