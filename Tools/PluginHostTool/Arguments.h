#pragma once
// The command line of plugin-host:
//
//   plugin-host info BUNDLE [--editor-size]
//   plugin-host render BUNDLE -o OUT.wav [-i IN.wav | --generate noise|sweep|impulse|demo
//               [--seconds S]] [--rate R] [--block N] [--set NAME=VALUE]...
//               [--automation FILE] [--midi FILE] [--state FILE | --preset FILE]
//               [--save-state FILE] [--outputs FILE] [--midi-out FILE]
//   plugin-host validate BUNDLE...
//   plugin-host COMMAND --help | plugin-host --version
//
// ParseArguments is a pure function: [any].

#include <string>
#include <utility>
#include <vector>

namespace Tools {
namespace PluginHostTool {

enum class ECommand { Help, Version, Info, Render, Validate };

// The sample rates the host renders at, given or read from a file.
const int kMinRate = 1000;
const int kMaxRate = 768000;

struct SOptions {
  ECommand command = ECommand::Help;
  bool help = false;                 // --help after a command: that command's usage
  std::vector<std::string> bundles;  // one for info and render, one or more for validate
  bool editorSize = false;           // info --editor-size: open the editor to learn its size
  std::string output;                // -o
  std::string input;                 // -i
  std::string generate;              // --generate: a signal kind (see Signals.h)
  double seconds = 5.0;              // --seconds, for a generated signal
  int rate = 0;                      // --rate; 0: the input file's, else 44100
  int block = 512;                   // --block: the host's block size
  std::vector<std::pair<std::string, std::string>> sets;  // --set NAME=VALUE, in order
  std::string automation;            // --automation FILE
  std::string midi;                  // --midi FILE
  std::string state;                 // --state FILE: a record saved with --save-state
  std::string preset;                // --preset FILE: the text of the plug-in's state
  std::string saveState;             // --save-state FILE
  std::string outputs;               // --outputs FILE: output controls as CSV
  std::string midiOut;               // --midi-out FILE: the plug-in's MIDI out as CSV
};

extern const char kUsage[];
extern const char kVersion[];
// The usage of one command (kUsage for Help and Version).
const char* UsageOf(ECommand command);

// Reads argv[1 …]; false with the reason in *error for anything it cannot
// take (unknown option, missing or malformed value, clashing choices).
bool ParseArguments(int argc, const char* const* argv, SOptions* options, std::string* error);

// Takes one of render's options with its value (the editor's live render
// takes them too); false with the reason for a value it cannot take or an
// option render does not know.
bool TakeRenderOption(const std::string& arg, const std::string& value, SOptions* options, bool* secondsGiven,
                      std::string* error);
// What render's options may not ask for together: both -i and --generate,
// --seconds without --generate, both --state and --preset.
bool CheckRenderOptions(const SOptions& options, bool secondsGiven, std::string* error);

// Every file render writes must be another file than every file it reads and
// than each other, however the paths are spelt (see IsSameFile); false with
// the reason otherwise.  [main]
bool CheckDistinctFiles(const SOptions& options, std::string* error);

}  // namespace PluginHostTool
}  // namespace Tools
