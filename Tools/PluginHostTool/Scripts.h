#pragma once
// The host's two input scripts, one event a line, fields separated by commas,
// blank lines and lines starting with # skipped (and a leading UTF-8
// byte-order mark), times in samples or in
// seconds with an "s" (see TextNumbers.h):
//
//   automation   TIME, CONTROL, VALUE      e.g. "1.5s, Gain, 0.25"
//   MIDI         TIME, CHANNEL, CONTROLLER, VALUE   (channel 1-16, 0-127)
//
// Events come back sorted by time, those of one time in the file's order.
// Pure functions: [any].

#include <cstdint>
#include <string>
#include <vector>

namespace Tools {
namespace PluginHostTool {

struct SAutomationPoint {
  int64_t frame = 0;
  std::string control;  // a name or number, resolved against the instance later
  std::string value;    // text, read by the control
  int line = 0;
};

struct SMIDIPoint {
  int64_t frame = 0;
  uint8_t status = 0;  // 0xB0 + channel - 1
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

// False with "line N: reason" in *error for the first line it cannot read.
bool ParseAutomationScript(const std::string& text, double sampleRate, std::vector<SAutomationPoint>* points,
                           std::string* error);
bool ParseMIDIScript(const std::string& text, double sampleRate, std::vector<SMIDIPoint>* points, std::string* error);

// The fields of one line, trimmed.
std::vector<std::string> SplitFields(const std::string& line);

}  // namespace PluginHostTool
}  // namespace Tools
