/*
 * Turns script text into events sorted by time. ForEachLine cuts the text into lines and hands the
 * fields of those that hold an event to the calling parser's lambda, which checks them and appends
 * one point. The first line refused ends the parse, with its number put before the reason. Both
 * parsers collect into a local vector and swap it out only on success, so a failure leaves the
 * caller's points as they were.
 */
#include "Tools/PluginHostTool/Scripts.h"

#include <algorithm>

#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

namespace {

// Calls take(fields, lineNumber) for each line that holds an event.
template <class Take>
bool ForEachLine(const std::string& text, Take take, std::string* error) {
  // A UTF-8 byte-order mark, as some editors write, is no part of line 1.
  size_t begin = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int number = 0;
  // With <=, the empty stretch after a final newline is one more line, which is skipped. For "a\n"
  // begin goes 0, 2, 3 and the loop ends; empty text succeeds with no events.
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    // Counted before the skip below, so blank and # lines keep the numbers in step with the file.
    ++number;
    std::string line = Trim(text.substr(begin, end - begin));
    begin = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::string reason;
    if (!take(SplitFields(line), number, &reason)) {
      *error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  return true;
}

bool TakeByte(const std::string& text, int low, int high, const char* what, uint8_t* value, std::string* reason) {
  int64_t parsed = 0;
  // The range is checked on the wide integer, before the cast: 256 would otherwise wrap to 0. On
  // failure *value is left alone.
  if (!ParseInteger(text, &parsed) || parsed < low || parsed > high) {
    *reason = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
              std::to_string(high) + ", not \"" + text + "\"";
    return false;
  }
  *value = uint8_t(parsed);
  return true;
}

}  // namespace

// Empty fields are kept, so n commas give n + 1 fields: "1,,2" gives "1", "" and "2". The parsers'
// exact field counts rely on this. There is no quoting, so a comma inside a name splits it.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t begin = 0;
  for (;;) {
    size_t comma = line.find(',', begin);
    fields.push_back(Trim(line.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin)));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  return fields;
}

bool ParseAutomationScript(const std::string& text, double sampleRate, std::vector<SAutomationPoint>* points,
                           std::string* error) {
  std::vector<SAutomationPoint> result;
  bool ok = ForEachLine(
      text,
      [&](const std::vector<std::string>& fields, int line, std::string* reason) {
        if (fields.size() != 3) {
          *reason = "expected \"TIME, CONTROL, VALUE\", found " + std::to_string(fields.size()) + " fields";
          return false;
        }
        SAutomationPoint point;
        if (!ParseSampleTime(fields[0], sampleRate, &point.frame)) {
          *reason = "\"" + fields[0] + "\" is no time (samples, or seconds with an s)";
          return false;
        }
        // A line such as "1s,,0.5" passes the field count and is caught here.
        if (fields[1].empty() || fields[2].empty()) {
          *reason = "a control and a value are needed";
          return false;
        }
        point.control = fields[1];
        point.value = fields[2];
        point.line = line;
        result.push_back(point);
        return true;
      },
      error);
  if (!ok) return false;
  // A plain sort could swap two settings of one control at the same frame.
  std::stable_sort(result.begin(), result.end(),
                   [](const SAutomationPoint& a, const SAutomationPoint& b) { return a.frame < b.frame; });
  points->swap(result);
  return true;
}

bool ParseMIDIScript(const std::string& text, double sampleRate, std::vector<SMIDIPoint>* points, std::string* error) {
  std::vector<SMIDIPoint> result;
  bool ok = ForEachLine(
      text,
      [&](const std::vector<std::string>& fields, int, std::string* reason) {
        if (fields.size() != 4) {
          *reason = "expected \"TIME, CHANNEL, CONTROLLER, VALUE\", found " + std::to_string(fields.size()) +
                    " fields";
          return false;
        }
        SMIDIPoint point;
        if (!ParseSampleTime(fields[0], sampleRate, &point.frame)) {
          *reason = "\"" + fields[0] + "\" is no time (samples, or seconds with an s)";
          return false;
        }
        uint8_t channel = 0;
        // The checks stop at the first bad field, so the reason names the leftmost one.
        if (!TakeByte(fields[1], 1, 16, "the channel", &channel, reason) ||
            !TakeByte(fields[2], 0, 127, "the controller", &point.data1, reason) ||
            !TakeByte(fields[3], 0, 127, "the value", &point.data2, reason)) {
          return false;
        }
        // The channel range keeps this a control change: channel 1 gives 0xB0 and 16 gives 0xBF,
        // while 17 would spill into 0xC0.
        point.status = uint8_t(0xB0 + channel - 1);
        result.push_back(point);
        return true;
      },
      error);
  if (!ok) return false;
  std::stable_sort(result.begin(), result.end(),
                   [](const SMIDIPoint& a, const SMIDIPoint& b) { return a.frame < b.frame; });
  points->swap(result);
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
