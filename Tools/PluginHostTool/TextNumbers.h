#pragma once
// Numbers in the command line, scripts and CSV files of the command-line host:
// always the "C" format, whatever locale the process runs in. Pure functions: [any].

#include <cstdint>
#include <string>

namespace Tools {
namespace PluginHostTool {

// The whole text as a number; false for anything else (spaces, trailing text).
bool ParseDouble(const std::string& text, double* value);
bool ParseInteger(const std::string& text, int64_t* value);
// A number at the start of `text` (one sign at most) and what follows it,
// trimmed: "-3.5 dB" gives -3.5 and "dB". False when the text starts with no number.
bool SplitLeadingNumber(const std::string& text, double* value, std::string* rest);
// Shortest text that reads back as the same value ("0.5", "-inf", "nan").
std::string FormatDouble(double value);
// A time in samples: "480" is a sample index, "1.5s" seconds at `sampleRate`,
// rounded to the nearest sample. Negative times are refused.
bool ParseSampleTime(const std::string& text, double sampleRate, int64_t* frame);

// `text` with surrounding spaces and tabs removed.
std::string Trim(const std::string& text);
// One CSV field: quoted (quotes doubled) when it holds a comma, quote or line end.
std::string CSVField(const std::string& text);

}  // namespace PluginHostTool
}  // namespace Tools
