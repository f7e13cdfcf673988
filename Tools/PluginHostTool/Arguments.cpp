/*
 * Turns the command line into an SOptions and refuses what does not fit together, each refusal as
 * false with one sentence in *error. ParseArguments picks the command from argv[1], then walks the
 * rest: plain words become bundles, and for render each option goes with its value through
 * TakeRenderOption. Once the walk is over it checks what must be present and hands clashes between
 * options to CheckRenderOptions. CheckDistinctFiles is not part of that path: it compares files
 * through IsSameFile and expects options that already passed, with a bundle in them.
 */
#include "Tools/PluginHostTool/Arguments.h"

#include <cmath>

#include "Tools/PluginHostTool/OutputFile.h"
#include "Tools/PluginHostTool/Signals.h"
#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

const char kVersion[] = "plugin-host 1.1 (plug-in interface version 1)\n";

namespace {

const char kInfoUsage[] =
    "usage: plugin-host info BUNDLE [--editor-size]\n"
    "\n"
    "Lists the bundle's identity, effect types and channels, its state chunk, MIDI nodes and\n"
    "data model, and every control: index, name, default, current value and what it takes (a\n"
    "switch's or list's texts, or the range with its unit). BUNDLE is a path; a name without a\n"
    "folder is a file in the current folder.\n"
    "  --editor-size   also the editor's size (\"editor: W x H\", or \"editor: none\"): the\n"
    "                  plug-in opens its editor out of sight to learn it\n";

const char kRenderUsage[] =
    "usage: plugin-host render BUNDLE -o OUT.wav [-i IN.wav | --generate noise|sweep|impulse|demo [--seconds S]]\n"
    "              [--rate R] [--block N] [--set NAME=VALUE]... [--automation FILE] [--midi FILE]\n"
    "              [--state FILE | --preset FILE] [--save-state FILE] [--outputs FILE] [--midi-out FILE]\n"
    "\n"
    "Writes 32-bit float WAV (RF64 beyond 4 GiB). VALUE is one of the texts info lists for the\n"
    "control (\"On\", a list entry) or a number in the control's unit, with or without the unit\n"
    "(\"-6\", \"-6 dB\", \"1 kHz\").\n"
    "Automation file: one change a line, \"TIME, CONTROL, VALUE\" (TIME in samples, or seconds with\n"
    "an \"s\": 1.5s; CONTROL a name or number as info lists it).\n"
    "MIDI file: \"TIME, CHANNEL, CONTROLLER, VALUE\" controller messages (channel 1-16, 0-127); they\n"
    "change a control only where the plug-in's MIDI settings map the controller to it, which a\n"
    "--state or --preset can do.\n"
    "Lines starting with # are comments. Files appear only once the whole render succeeded.\n";

const char kValidateUsage[] =
    "usage: plugin-host validate BUNDLE...\n"
    "\n"
    "Runs the validator's checks on each bundle and prints each as PASS, FAIL or SKIP with its\n"
    "reason; fails when any check of any bundle fails.\n";

}  // namespace

const char kUsage[] =
    "usage:\n"
    "  plugin-host info BUNDLE [--editor-size]\n"
    "  plugin-host render BUNDLE -o OUT.wav [-i IN.wav | --generate KIND [--seconds S]] [OPTIONS]\n"
    "  plugin-host validate BUNDLE...\n"
    "  plugin-host editor BUNDLE --png OUT.png [--script FILE] [OPTIONS]\n"
    "  plugin-host editor BUNDLE [-i IN.wav | --generate KIND] [-o OUT.wav] [OPTIONS]   (live)\n"
    "  plugin-host COMMAND --help      the command's options\n"
    "  plugin-host --version\n";

// The switch has no default and names every ECommand, so a compiler that warns about unhandled
// enumerators points here when a command is added. Help and Version leave the switch and get the
// general usage.
const char* UsageOf(ECommand command) {
  switch (command) {
    case ECommand::Info:
      return kInfoUsage;
    case ECommand::Render:
      return kRenderUsage;
    case ECommand::Validate:
      return kValidateUsage;
    case ECommand::Help:
    case ECommand::Version:
      break;
  }
  return kUsage;
}

namespace {

// Limits that keep a typing slip from asking for absurd amounts of work.
const int kMaxBlock = 65536;
// The --seconds message spells this limit out as 86400, so the two have to change together.
const double kMaxSeconds = 24.0 * 3600.0;

// Parses into 64 bits and checks the range before narrowing to int, so 5000000000 is refused
// instead of wrapping into some valid-looking number. *value keeps its old content on failure.
bool TakeInteger(const std::string& option, const std::string& text, int low, int high, int* value,
                 std::string* error) {
  int64_t parsed = 0;
  if (!ParseInteger(text, &parsed) || parsed < low || parsed > high) {
    *error = option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
             ", not \"" + text + "\"";
    return false;
  }
  *value = int(parsed);
  return true;
}

}  // namespace

// Stores one option in *options. An option given twice keeps its last value, except --set, which
// adds an entry each time. File names are stored as given, without looking at the file.
bool TakeRenderOption(const std::string& arg, const std::string& value, SOptions* options, bool* secondsGiven,
                      std::string* error) {
  if (arg == "-o") {
    options->output = value;
  } else if (arg == "-i") {
    options->input = value;
  } else if (arg == "--generate") {
    if (!IsSignalKind(value)) {
      *error = "--generate takes noise, sweep, impulse or demo, not \"" + value + "\"";
      return false;
    }
    options->generate = value;
  } else if (arg == "--seconds") {
    double seconds = 0.0;
    // The isfinite test is needed for NaN: both comparisons are false for it, so it would pass as
    // a duration.
    if (!ParseDouble(value, &seconds) || !std::isfinite(seconds) || seconds <= 0.0 || seconds > kMaxSeconds) {
      *error = "--seconds takes a duration above 0 and up to 86400, not \"" + value + "\"";
      return false;
    }
    // SOptions already holds 5 seconds by default, so the value alone cannot tell whether the user
    // asked for it. The flag lets CheckRenderOptions refuse --seconds beside an input file.
    options->seconds = seconds;
    *secondsGiven = true;
  } else if (arg == "--rate") {
    if (!TakeInteger(arg, value, kMinRate, kMaxRate, &options->rate, error)) return false;
  } else if (arg == "--block") {
    if (!TakeInteger(arg, value, 1, kMaxBlock, &options->block, error)) return false;
  } else if (arg == "--set") {
    // The first "=" splits, so the value may contain more of them: "A=b=c" sets A to "b=c". "A="
    // passes with an empty value, while "=3" is refused for its empty name.
    size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
      *error = "--set takes NAME=VALUE, not \"" + value + "\"";
      return false;
    }
    options->sets.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  } else if (arg == "--automation") {
    options->automation = value;
  } else if (arg == "--midi") {
    options->midi = value;
  } else if (arg == "--state") {
    options->state = value;
  } else if (arg == "--preset") {
    options->preset = value;
  } else if (arg == "--save-state") {
    options->saveState = value;
  } else if (arg == "--outputs") {
    options->outputs = value;
  } else if (arg == "--midi-out") {
    options->midiOut = value;
  } else {
    *error = "unknown option " + arg;
    return false;
  }
  return true;
}

// Starts from fresh options, so nothing of an earlier call survives. After a failure *options may
// be partly filled and only *error is meaningful.
bool ParseArguments(int argc, const char* const* argv, SOptions* options, std::string* error) {
  *options = SOptions();
  if (argc < 2) {
    options->command = ECommand::Help;
    return true;
  }
  std::string command = argv[1];
  if (command == "--version" || command == "version") {
    options->command = ECommand::Version;
    return true;
  }
  if (command == "help" || command == "--help" || command == "-h") {
    // "help render" is "render --help".
    options->command = ECommand::Help;
    // A bare "help" leaves the help flag off and the command at Help, which Run answers with the
    // general usage.
    if (argc < 3) return true;
    command = argv[2];
    options->help = true;
  }
  if (command == "info") {
    options->command = ECommand::Info;
  } else if (command == "render") {
    options->command = ECommand::Render;
  } else if (command == "validate") {
    options->command = ECommand::Validate;
  } else {
    *error = "unknown command \"" + command + "\"";
    return false;
  }

  // For "help render" the walk below would start at the word "render" itself and take it for a
  // bundle.
  if (options->help) return true;
  bool secondsGiven = false;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // Help ends the walk at once, so "render --help" works without a bundle or an output. A bad
    // option before it is still an error, and "-o --help" takes "--help" as the file name.
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      return true;
    }
    // A lone "-" and an empty argument are too short for an option and count as bundles.
    if (arg.size() < 2 || arg[0] != '-') {
      options->bundles.push_back(arg);
      continue;
    }
    if (options->command == ECommand::Info && arg == "--editor-size") {
      options->editorSize = true;
      continue;
    }
    if (options->command != ECommand::Render) {
      *error = "\"" + command + "\" takes no option " + arg;
      return false;
    }
    if (i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    // The increment consumes the value, so it is never examined as an option itself: in "--set
    // -x=1" the name is "-x".
    if (!TakeRenderOption(arg, argv[++i], options, &secondsGiven, error)) return false;
  }

  if (options->bundles.empty()) {
    *error = "\"" + command + "\" needs a bundle";
    return false;
  }
  if (options->command != ECommand::Validate && options->bundles.size() > 1) {
    *error = "\"" + command + "\" takes one bundle, not " + std::to_string(options->bundles.size());
    return false;
  }
  // What follows concerns render alone; info and validate are complete here.
  if (options->command != ECommand::Render) return true;

  if (options->output.empty()) {
    *error = "render needs -o OUT.wav";
    return false;
  }
  // Having no source at all is refused here, because CheckRenderOptions looks only for choices
  // that clash.
  if (options->input.empty() && options->generate.empty()) {
    *error = "render needs either -i IN.wav or --generate KIND";
    return false;
  }
  return CheckRenderOptions(*options, secondsGiven, error);
}

// An option counts as given when its string is not empty, so -i with an empty name is the same as
// no -i.
bool CheckRenderOptions(const SOptions& options, bool secondsGiven, std::string* error) {
  if (!options.input.empty() && !options.generate.empty()) {
    *error = "the input is either -i IN.wav or --generate KIND, not both";
    return false;
  }
  if (secondsGiven && options.generate.empty()) {
    *error = "--seconds goes with --generate; an input file has its own length";
    return false;
  }
  if (!options.state.empty() && !options.preset.empty()) {
    *error = "--state and --preset both restore the plug-in's state: give one";
    return false;
  }
  return true;
}

// Takes the written files one by one and compares each with those before it, which covers every
// pair once, and with everything read. It uses bundles[0], so the list must not be empty.
bool CheckDistinctFiles(const SOptions& options, std::string* error) {
  std::vector<const std::string*> written;
  for (const std::string* path : {&options.output, &options.saveState, &options.outputs, &options.midiOut}) {
    if (path->empty()) continue;
    for (const std::string* other : written) {
      if (IsSameFile(*other, *path)) {
        *error = "\"" + *path + "\" and \"" + *other + "\" are one file, named for two outputs";
        return false;
      }
    }
    // The bundle is among the files read, so an output cannot be named over the plug-in being
    // rendered.
    for (const std::string* read : {&options.input, &options.automation, &options.midi, &options.state,
                                    &options.preset, &options.bundles[0]}) {
      if (!read->empty() && IsSameFile(*read, *path)) {
        *error = "\"" + *path + "\" is named both as an input (\"" + *read + "\") and as an output";
        return false;
      }
    }
    // Added only after its own checks, or the path would be found equal to itself.
    written.push_back(path);
  }
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
