/*
 * Draws a bundle's editor to a PNG, or hands over to the live editor when no picture is asked for.
 * For a picture the arguments and the script are checked first; then the bundle is loaded, an
 * instance made, its state restored and the settings applied, and the script is played on the
 * editor in a host window. Silence is then rendered and the window redrawn until it stops
 * changing, so that the picture shows what the instance computed. The view is closed before the
 * state is saved, and the instance goes before the window that held its view.
 */
#include "Tools/PluginHostTool/Editor.h"

#include <cairo.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Native/Alert.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/Arguments.h"
#include "Tools/PluginHostTool/Controls.h"
#include "Tools/PluginHostTool/HostWindow.h"
#include "Tools/PluginHostTool/LiveEditor.h"
#include "Tools/PluginHostTool/OutputFile.h"
#include "Tools/PluginHostTool/StateFile.h"
#include "Tools/PluginHostTool/StateRestore.h"
#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

namespace Native = Platform::Native;
using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

const char kEditorUsage[] =
    "usage: plugin-host editor BUNDLE --png OUT.png [--state FILE] [--set NAME=VALUE]... [--script FILE]\n"
    "              [--save-state FILE]\n"
    "       plugin-host editor BUNDLE [-i IN.wav | --generate KIND [--seconds S]] [-o OUT.wav] [--menu PATH]...\n"
    "              [OPTIONS]\n"
    "\n"
    "Without --png the editor opens live in a window on the X display while the input renders in real\n"
    "time (without one: silence), taking render's options; the render stops at the input's end, and\n"
    "closing the window (or Ctrl-C) writes -o and the other files with what was rendered.\n"
    "The editor's menu (its Menu button or a right click) opens in the window and works there, as\n"
    "do its tooltips; through it the settings dialogs and Load/Save Preset: dialogs, the file chooser\n"
    "and alerts (a skin that cannot be loaded says so) are windows of their own that take the input\n"
    "until they close. --menu PATH answers the next menu that opens with that item instead of the\n"
    "display (repeatable; e.g. --menu \"Global Settings...\").\n"
    "\n"
    "Opens the bundle's editor in a host window, plays the script's events on it and writes what the\n"
    "window shows as a PNG; --save-state stores the state the session left. Script lines, with\n"
    "coordinates in the editor's pixels from its top-left corner:\n"
    "  click X Y | rclick X Y | down X Y | drag X Y | up X Y | move X Y\n"
    "  wheel X Y DELTA | key TEXT [shift] [ctrl] [alt] [cmd] | wait SECONDS\n"
    "Inside a menu or modal dialog that an event opens (texts with blanks go in \"double quotes\"):\n"
    "  menu PATH               chooses the item, sub-menus joined by /: menu \"Factory Presets/Flat\"\n"
    "                          (a / in an item's title is written \\/: \"Factory Presets/Mid\\/Side\")\n"
    "                          (any other line closes the menu)\n"
    "  dialog-click NAME       clicks the dialog's button or control of that title or label\n"
    "  dialog-set NAME VALUE   types VALUE into that field and presses Return, picks the item\n"
    "                          VALUE of a list, or turns a check box on or off\n"
    "  dialog-tab NAME         shows that tab\n"
    "  dialog-key TEXT [mods]  a key to the dialog; <escape> <return> <tab> <delete> <space>\n"
    "                          name keys here and in key lines\n"
    "A line waits up to a second for its menu or dialog. A dialog still open at the end fails the\n"
    "script. # starts a comment.\n";

namespace {

const size_t kMaxScriptBytes = 64u << 20;

struct SEditorOptions {
  std::string png;
  std::string script;
  std::vector<std::string> menus;  // the live editor's answers to its menus
  // The bundle, --state, --set and --save-state, and for the live editor the
  // render's input and outputs.
  SOptions render;
};

// What only the live editor's render takes; --png draws the editor once.
bool CheckPictureOptions(const SOptions& render, std::string* error) {
  // Pairs each option's name with whether it was set. The block and the seconds are compared with
  // a default SOptions, so a change of those defaults needs no change here.
  const std::pair<const char*, bool> live[] = {
      {"-i", !render.input.empty()},           {"-o", !render.output.empty()},
      {"--generate", !render.generate.empty()}, {"--rate", render.rate != 0},
      {"--block", render.block != SOptions().block}, {"--seconds", render.seconds != SOptions().seconds},
      {"--automation", !render.automation.empty()}, {"--midi", !render.midi.empty()},
      {"--preset", !render.preset.empty()},    {"--outputs", !render.outputs.empty()},
      {"--midi-out", !render.midiOut.empty()},
  };
  for (const auto& option : live) {
    if (option.second) {
      *error = std::string(option.first) + " goes with the live editor, not with --png";
      return false;
    }
  }
  return true;
}

// Starts at argv[2], past the program and command names. Every option but help consumes two
// arguments, so a value may itself start with a dash. Options not known here go to
// TakeRenderOption. Checks that involve several options wait until the loop has seen them all,
// since they may come in any order.
bool ParseEditorArguments(int argc, const char* const* argv, SEditorOptions* options, bool* help,
                          std::string* error) {
  bool secondsGiven = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help ends the parsing at once, so it works without a bundle and whatever follows it.
    if (arg == "--help" || arg == "-h") {
      *help = true;
      return true;
    }
    // A lone "-" is too short to be an option and counts as a bundle.
    if (arg.size() < 2 || arg[0] != '-') {
      if (!options->render.bundles.empty()) {
        *error = "\"editor\" takes one bundle";
        return false;
      }
      options->render.bundles.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--png") {
      options->png = value;
    } else if (arg == "--script") {
      options->script = value;
    } else if (arg == "--menu") {
      options->menus.push_back(value);
    } else if (!TakeRenderOption(arg, value, &options->render, &secondsGiven, error)) {
      return false;
    }
  }
  if (options->render.bundles.empty()) {
    *error = "\"editor\" needs a bundle";
    return false;
  }
  // Whether --png was given picks the mode, and each mode has its own check of the render options.
  if (options->png.empty()) {
    if (!options->script.empty()) {
      *error = "--script goes with --png";
      return false;
    }
    return CheckRenderOptions(options->render, secondsGiven, error);
  }
  if (!options->menus.empty()) {
    *error = "--menu goes with the live editor, not with --png (its script has menu lines)";
    return false;
  }
  return CheckPictureOptions(options->render, error);
}

// What the host window hears from the editor.
struct SHostWindow {
  Native::CWindow* window = nullptr;
  std::vector<std::string> keys;

  // Passes the size the view reports on to FitEditor, so that the window can follow an editor that
  // changes its size.
  static void OnSize(void* user, int32_t width, int32_t height) {
    FitEditor(static_cast<SHostWindow*>(user)->window, width, height);
  }
  // Only records the key; RunEditorCommand prints the list after the script has played. Of the
  // modifiers only the command key is noted: "s" with it is kept as "s cmd".
  static void OnKey(void* user, const char* characters, uint32_t modifiers, uint32_t) {
    std::string key = characters;
    if (modifiers & Native::kCommandKeyMask) key += " cmd";
    static_cast<SHostWindow*>(user)->keys.push_back(key);
  }
};

// Cairo hands over the PNG in pieces. They are collected in memory, so the output file is not
// opened before the picture is complete.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Counts distinct pixel values for the report: a window of one flat colour gives 1. No pixels are
// added once 1000 values are known, which bounds the set, and the caller then prints "1000 or
// more".
int CountColours(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  std::set<uint32_t> colours;
  for (int y = 0; y < height && pixels != nullptr; ++y) {
    // Rows start a stride apart, which can be more than the width times four bytes, so the row
    // address must not be worked out from the width.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
    for (int x = 0; x < width && colours.size() < 1000; ++x) colours.insert(row[x]);
  }
  return int(colours.size());
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  COutputFile file(path);
  // The chain stops at the first failure, so Commit is reached only after a complete write.
  return file.Open(error) && file.Write(bytes, error) && file.Commit(error);
}

}  // namespace

// A picture shows the state it is given: the plug-in computes what it
// publishes (its response curves) only as it renders, so a stretch of silence
// goes through it first, longer than an output refresh at the slowest rate
// (one a second). Silence leaves the meters at rest.
void RenderRestingSilence(CInstance& instance) {
  const int32_t kBlock = 512;
  // At 44100 Hz this is 44612 frames, which the loop below rounds up to 88 blocks, or 45056
  // frames.
  const int32_t frames = instance.GetSampleRate() + kBlock;
  std::vector<std::vector<float>> inputs(size_t(instance.GetInputCount()), std::vector<float>(kBlock, 0.0f));
  std::vector<std::vector<float>> outputs(size_t(instance.GetOutputCount()), std::vector<float>(kBlock, 0.0f));
  // These pointers stay valid because the channel vectors are not resized after this. Every block
  // uses the same buffers again.
  std::vector<const float*> in;
  std::vector<float*> out;
  for (auto& channel : inputs) in.push_back(channel.data());
  for (auto& channel : outputs) out.push_back(channel.data());
  for (int32_t done = 0; done < frames; done += kBlock) {
    instance.Render(in.data(), int32_t(in.size()), out.data(), int32_t(out.size()), kBlock);
  }
}

// Values reach the skin on GUI timers, which run on the loop's clock, after the
// bundle's own thread took them on its timers, which run on the wall clock: both
// run, a little at a time, until the window draws the same picture for a while.
void SettlePicture(Native::CWindow* window) {
  const double kLoopStep = 0.05;          // seconds of loop time a round
  const auto kWallStep = std::chrono::milliseconds(25);
  // The first picture has nothing to compare with, so six equal comparisons take at least seven
  // rounds.
  const int kSettledRounds = 6;           // unchanged this long: settled
  // Bounds the wait for an editor that never stops moving: about 4 seconds of loop time and 2
  // seconds of sleep in all.
  const int kMaxRounds = 80;
  std::string previous;
  int same = 0;
  for (int round = 0; round < kMaxRounds && same < kSettledRounds; ++round) {
    Native::RunUntil(Native::AbsoluteTimeNow() + kLoopStep);
    // Sleeping gives the bundle's own thread wall-clock time. RunPending then handles what became
    // due meanwhile, and only after that is the window drawn and compared.
    std::this_thread::sleep_for(kWallStep);
    Native::RunPending();
    Native::Display(window);
    cairo_surface_t* surface = Native::Surface(window);
    // Without a surface there is nothing to compare; the caller looks for the surface itself and
    // reports the failure.
    if (surface == nullptr) return;
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const size_t size = size_t(cairo_image_surface_get_stride(surface)) * size_t(cairo_image_surface_get_height(surface));
    std::string current(reinterpret_cast<const char*>(pixels), pixels != nullptr ? size : 0);
    // The whole picture is compared, so one differing byte starts the count again.
    same = current == previous ? same + 1 : 0;
    previous.swap(current);
  }
}

// A mistake in the command line returns 2 with the usage; later failures return 1. Before the
// window exists a failure returns at once. After that it only sets `result`, and control runs on
// to the cleanup at the end.
int RunEditorCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  SEditorOptions options;
  bool help = false;
  std::string error;
  if (!ParseEditorArguments(argc, argv, &options, &help, &error)) {
    err << "plugin-host: " << error << "\n" << kEditorUsage;
    return 2;
  }
  if (help) {
    out << kEditorUsage;
    return 0;
  }
  if (options.png.empty()) return RunLiveEditor(options.render, options.menus, out, err);
  std::vector<SEditorEvent> events;
  if (!options.script.empty()) {
    std::string text;
    // The script is read and parsed before the bundle is loaded, so a bad line is reported without
    // starting the plug-in.
    if (!ReadWholeFile(options.script, kMaxScriptBytes, &text, &error) || !ParseEditorScript(text, &events, &error)) {
      err << "plugin-host: \"" << options.script << "\" " << error << "\n";
      return 1;
    }
  }
  // Declared before the instance, so that on every return the instance is destroyed first.
  std::shared_ptr<CBundle> bundle = CBundle::Load(options.render.bundles[0], &error);
  if (!bundle || bundle->GetEffectTypes().empty()) {
    err << "plugin-host: " << (bundle ? "the bundle declares no effect type" : error) << "\n";
    return 1;
  }
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  if (!instance) {
    err << "plugin-host: " << error << "\n";
    return 1;
  }
  if (!options.render.state.empty()) {
    std::string warning;
    if (!RestoreStateFile(*instance, ProductCodeOf(*bundle), options.render.state, EStateForm::Saved, &warning,
                          &error)) {
      err << "plugin-host: " << error << "\n";
      return 1;
    }
    // A warning is printed but does not fail the run.
    if (!warning.empty()) err << "plugin-host: warning: " << warning << "\n";
  }
  // The settings come after the state, so --set overrides what the state file holds. They are
  // applied in the order given, so of two for the same control the later one stays.
  CControlTable table(*instance);
  for (const auto& setting : options.render.sets) {
    int32_t index = 0;
    int32_t value = 0;
    if (!table.Resolve(setting.first, setting.second, &index, &value, &error)) {
      err << "plugin-host: --set " << setting.first << "=" << setting.second << ": " << error << "\n";
      return 1;
    }
    instance->SetControlValue(index, value);
  }

  Native::ClearShownAlerts();
  // The view's callbacks hold the address of `host`, so the view is closed below while `host`
  // still exists.
  SHostWindow host;
  host.window = CreateEditorWindow(*instance, Native::kTitledWindowMask);
  Native::CView* content = Native::ContentView(host.window);
  // Value-initialised, so the callbacks that are not set here are null.
  PH_ViewCallbacks callbacks{};
  callbacks.user = &host;
  callbacks.size_changed = &SHostWindow::OnSize;
  callbacks.key_down = &SHostWindow::OnKey;
  int result = 0;
  if (!OpenEditor(*instance, host.window, callbacks, err)) {
    result = 1;
  } else {
    Native::OrderFront(host.window);
    Native::RunPending();
    // The player lives only in this block, so its timer and its menu answerer are gone before the
    // view is closed.
    CEditorScriptPlayer player(host.window, content, events);
    // A failed script does not stop the picture: the PNG then shows the editor as the script left
    // it, while the exit code stays 1.
    if (!player.Play(&error)) {
      err << "plugin-host: \"" << options.script << "\" " << error << "\n";
      result = 1;
    }
    for (const std::string& key : host.keys) out << "host key: " << key << "\n";
    // Comes after the script, so that the silence runs through the values the script set and the
    // picture shows their effect.
    RenderRestingSilence(*instance);
    SettlePicture(host.window);
    Native::Display(host.window);
    cairo_surface_t* surface = Native::Surface(host.window);
    std::string png;
    if (surface == nullptr || cairo_surface_write_to_png_stream(surface, &AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
      err << "plugin-host: the editor's window could not be drawn\n";
      result = 1;
    } else {
      int32_t width = 0;
      int32_t height = 0;
      // The size reported is the one the instance gives for its view, not the size of the window's
      // surface.
      instance->GetViewSize(&width, &height);
      const int colours = CountColours(surface);
      if (!WriteFile(options.png, png, &error)) {
        err << "plugin-host: " << error << "\n";
        result = 1;
      } else {
        out << "wrote " << options.png << ": editor " << width << " x " << height << ", "
            << (colours >= 1000 ? std::string("1000 or more") : std::to_string(colours)) << " colour(s)\n";
      }
    }
  }
  // Also reached when the editor did not open, so that both paths share one cleanup.
  instance->CloseView();
  // The state is stored only when nothing failed before, and after the script, so it includes what
  // the script changed.
  if (result == 0 && !options.render.saveState.empty()) {
    std::vector<uint8_t> record;
    const std::vector<PluginHost::Host::SChunkInfo> chunks = instance->GetChunks();
    // Only the first chunk is stored. With no chunks SaveChunk is not called and sets no reason,
    // so the message leaves `error` out.
    if (chunks.empty() || !instance->SaveChunk(chunks[0].id, &record, &error)) {
      err << "plugin-host: the state could not be saved" << (chunks.empty() ? "" : ": " + error) << "\n";
      result = 1;
    } else {
      // Stamped before it is written, with the same product code that RestoreStateFile is given
      // above.
      StampState(ProductCodeOf(*bundle), &record);
      // The string is just a container of bytes here; built from iterators, it keeps zero bytes.
      if (!WriteFile(options.render.saveState, std::string(record.begin(), record.end()), &error)) {
        err << "plugin-host: " << error << "\n";
        result = 1;
      }
    }
  }
  instance.reset();
  Native::Release(host.window);
  return result;
}

}  // namespace PluginHostTool
}  // namespace Tools
