/*
 * Converts between text and numbers with std::from_chars and std::to_chars, which ignore the
 * locale. ParseDouble and ParseInteger demand that the whole text is used up, and ParseSampleTime
 * builds on both; SplitLeadingNumber passes what is left to Trim instead. The parsers write their
 * results only on success, so a caller's earlier value survives a refusal.
 */
#include "Tools/PluginHostTool/TextNumbers.h"

#include <charconv>
#include <cmath>

namespace Tools {
namespace PluginHostTool {

bool ParseDouble(const std::string& text, double* value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes no plus sign; one sign at most ("+-1" is no number).
  if (*begin == '+' && ++begin != end && *begin == '-') return false;
  double result = 0.0;
  std::from_chars_result parsed = std::from_chars(begin, end, result);
  // An overflow such as "1e999" sets ec, and so does a lone "+", which leaves an empty range;
  // "1.5x" stops before `end`.
  if (parsed.ec != std::errc() || parsed.ptr != end) return false;
  *value = result;
  return true;
}

bool ParseInteger(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+' && ++begin != end && *begin == '-') return false;
  int64_t result = 0;
  std::from_chars_result parsed = std::from_chars(begin, end, result);
  // "1.5" stops at the point and is refused, as is 9223372036854775808, one above the int64_t
  // maximum.
  if (parsed.ec != std::errc() || parsed.ptr != end) return false;
  *value = result;
  return true;
}

bool SplitLeadingNumber(const std::string& text, double* value, std::string* rest) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+' && ++begin != end && *begin == '-') return false;
  double result = 0.0;
  std::from_chars_result parsed = std::from_chars(begin, end, result);
  if (parsed.ec != std::errc()) return false;
  *value = result;
  *rest = Trim(std::string(parsed.ptr, end));
  return true;
}

std::string FormatDouble(double value) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room.
  char buffer[64];
  std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, written.ptr);
}

bool ParseSampleTime(const std::string& text, double sampleRate, int64_t* frame) {
  if (!text.empty() && text.back() == 's') {
    double seconds = 0.0;
    if (!ParseDouble(text.substr(0, text.size() - 1), &seconds) || !std::isfinite(seconds) || seconds < 0.0) {
      return false;
    }
    // Adding 0.5 before floor rounds halves up: 0.25 s at 22050 Hz is 5512.5 and gives 5513.
    double frames = std::floor(seconds * sampleRate + 0.5);
    // Keeps the cast below in range: int64_t ends near 9.22e18, and converting a larger double is
    // undefined.
    if (frames > 9.0e18) return false;
    *frame = int64_t(frames);
    return true;
  }
  int64_t value = 0;
  if (!ParseInteger(text, &value) || value < 0) return false;
  *frame = value;
  return true;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

std::string CSVField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote is written twice: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace PluginHostTool
}  // namespace Tools
