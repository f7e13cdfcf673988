#include "Tools/PluginHostTool/Editor.h"

#include <cairo.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <set>

#include "Platform/Native/Alert.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/Controls.h"
#include "Tools/PluginHostTool/OutputFile.h"
#include "Tools/PluginHostTool/StateFile.h"
#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

namespace Native = Platform::Native;
using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

const char kEditorUsage[] =
    "usage: plugin-host editor BUNDLE --png OUT.png [--state FILE] [--set NAME=VALUE]... [--script FILE]\n"
    "              [--save-state FILE]\n"
    "\n"
    "Opens the bundle's editor in a host window, plays the script's events on it and writes what the\n"
    "window shows as a PNG; --save-state stores the state the session left. Script lines, with\n"
    "coordinates in the editor's pixels from its top-left corner:\n"
    "  click X Y | rclick X Y | down X Y | drag X Y | up X Y | move X Y\n"
    "  wheel X Y DELTA | key TEXT [shift] [ctrl] [alt] [cmd] | wait SECONDS\n"
    "Inside a menu or modal dialog that an event opens (texts with blanks go in \"double quotes\"):\n"
    "  menu PATH               chooses the item, sub-menus joined by /: menu \"Factory Presets/Flat\"\n"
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
const int kMaxEditorExtent = 8192;

struct SEditorOptions {
  std::string bundle;
  std::string png;
  std::string state;
  std::string script;
  std::string saveState;
  std::vector<std::pair<std::string, std::string>> sets;
};

bool ParseEditorArguments(int argc, const char* const* argv, SEditorOptions* options, bool* help,
                          std::string* error) {
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *help = true;
      return true;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      if (!options->bundle.empty()) {
        *error = "\"editor\" takes one bundle";
        return false;
      }
      options->bundle = arg;
      continue;
    }
    if (i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--png") {
      options->png = value;
    } else if (arg == "--state") {
      options->state = value;
    } else if (arg == "--script") {
      options->script = value;
    } else if (arg == "--save-state") {
      options->saveState = value;
    } else if (arg == "--set") {
      const size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) {
        *error = "--set takes NAME=VALUE, not \"" + value + "\"";
        return false;
      }
      options->sets.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  if (options->bundle.empty()) {
    *error = "\"editor\" needs a bundle";
    return false;
  }
  if (options->png.empty()) {
    *error = "editor needs --png OUT.png";
    return false;
  }
  return true;
}

// What the host window hears from the editor.
struct SHostWindow {
  Native::CWindow* window = nullptr;
  std::vector<std::string> keys;

  static void OnSize(void* user, int32_t width, int32_t height) {
    auto* host = static_cast<SHostWindow*>(user);
    if (width <= 0 || height <= 0 || width > kMaxEditorExtent || height > kMaxEditorExtent) return;
    Native::SetContentSize(host->window, Native::MakeSize(width, height));
    // The editor stays at the top-left corner: the content counts from its bottom.
    Native::CView* content = Native::ContentView(host->window);
    if (Native::IsFlipped(content)) return;
    for (Native::CView* view : Native::Subviews(content))
      Native::SetFrameOrigin(view, Native::MakePoint(0, height - Native::Frame(view).size.height));
  }
  static void OnKey(void* user, const char* characters, uint32_t modifiers, uint32_t) {
    std::string key = characters;
    if (modifiers & Native::kCommandKeyMask) key += " cmd";
    static_cast<SHostWindow*>(user)->keys.push_back(key);
  }
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

int CountColours(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  std::set<uint32_t> colours;
  for (int y = 0; y < height && pixels != nullptr; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
    for (int x = 0; x < width && colours.size() < 1000; ++x) colours.insert(row[x]);
  }
  return int(colours.size());
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  COutputFile file(path);
  return file.Open(error) && file.Write(bytes, error) && file.Commit(error);
}

SProductCode ProductCode(const CBundle& bundle) {
  SProductCode code;
  code.maker = bundle.GetManufacturerID();
  code.product = bundle.GetEffectTypes()[0].productId;
  return code;
}

bool RestoreState(CInstance& instance, const CBundle& bundle, const std::string& path, std::string* error) {
  const std::vector<PluginHost::Host::SChunkInfo> chunks = instance.GetChunks();
  if (chunks.empty()) {
    *error = "the plug-in keeps no state to restore";
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(path, kMaxScriptBytes, &bytes, error)) return false;
  if (bytes.size() < size_t(PH_CHUNK_HEADER_SIZE)) {
    *error = "\"" + path + "\" is no saved state (shorter than a chunk header)";
    return false;
  }
  std::vector<uint8_t> record(bytes.begin(), bytes.end());
  uint32_t id = 0;
  std::memcpy(&id, record.data() + PH_CHUNK_ID_OFFSET, sizeof(id));
  bool stamped = false;
  if (!CheckStateStamp(ProductCode(bundle), &record, &stamped, error) || !instance.RestoreChunk(id, record, error)) {
    *error = "\"" + path + "\" cannot be restored: " + *error;
    return false;
  }
  return true;
}

}  // namespace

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
  std::vector<SEditorEvent> events;
  if (!options.script.empty()) {
    std::string text;
    if (!ReadWholeFile(options.script, kMaxScriptBytes, &text, &error) || !ParseEditorScript(text, &events, &error)) {
      err << "plugin-host: \"" << options.script << "\" " << error << "\n";
      return 1;
    }
  }
  std::shared_ptr<CBundle> bundle = CBundle::Load(options.bundle, &error);
  if (!bundle || bundle->GetEffectTypes().empty()) {
    err << "plugin-host: " << (bundle ? "the bundle declares no effect type" : error) << "\n";
    return 1;
  }
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  if (!instance) {
    err << "plugin-host: " << error << "\n";
    return 1;
  }
  if (!options.state.empty() && !RestoreState(*instance, *bundle, options.state, &error)) {
    err << "plugin-host: " << error << "\n";
    return 1;
  }
  CControlTable table(*instance);
  for (const auto& setting : options.sets) {
    int32_t index = 0;
    int32_t value = 0;
    if (!table.Resolve(setting.first, setting.second, &index, &value, &error)) {
      err << "plugin-host: --set " << setting.first << "=" << setting.second << ": " << error << "\n";
      return 1;
    }
    instance->SetControlValue(index, value);
  }

  Native::ClearShownAlerts();
  SHostWindow host;
  // The window takes the editor's size before the view goes in, as a host does:
  // the plug-in places its view against the top of the window it is given.
  int32_t initialWidth = 0;
  int32_t initialHeight = 0;
  instance->GetViewSize(&initialWidth, &initialHeight);
  const bool sized = initialWidth > 0 && initialHeight > 0 && initialWidth <= kMaxEditorExtent &&
                     initialHeight <= kMaxEditorExtent;
  host.window = Native::CreateWindow(
      nullptr, Native::MakeRect(0, 0, sized ? initialWidth : 1, sized ? initialHeight : 1), Native::kTitledWindowMask);
  Native::CView* content = Native::ContentView(host.window);
  PH_ViewCallbacks callbacks{};
  callbacks.user = &host;
  callbacks.size_changed = &SHostWindow::OnSize;
  callbacks.key_down = &SHostWindow::OnKey;
  int result = 0;
  const int32_t opened = instance->OpenView(content, &callbacks);
  int32_t width = 0;
  int32_t height = 0;
  instance->GetViewSize(&width, &height);
  // What the plug-in told the user while its editor opened.
  for (const Native::CAlertRecord& alert : Native::ShownAlerts())
    err << "plugin-host: the editor said: " << alert.messageText << ": " << alert.informativeText << "\n";
  if (opened != PH_OK) {
    err << "plugin-host: the plug-in has no editor\n";
    result = 1;
  } else if (width <= 0 || height <= 0 || width > kMaxEditorExtent || height > kMaxEditorExtent) {
    err << "plugin-host: the editor shows nothing (" << width << " x " << height << ")\n";
    result = 1;
  } else {
    SHostWindow::OnSize(&host, width, height);
    Native::OrderFront(host.window);
    Native::RunPending();
    CEditorScriptPlayer player(host.window, content, events);
    if (!player.Play(&error)) {
      err << "plugin-host: \"" << options.script << "\" " << error << "\n";
      result = 1;
    }
    for (const std::string& key : host.keys) out << "host key: " << key << "\n";
    Native::Display(host.window);
    cairo_surface_t* surface = Native::Surface(host.window);
    std::string png;
    if (surface == nullptr || cairo_surface_write_to_png_stream(surface, &AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
      err << "plugin-host: the editor's window could not be drawn\n";
      result = 1;
    } else {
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
  instance->CloseView();
  if (result == 0 && !options.saveState.empty()) {
    std::vector<uint8_t> record;
    const std::vector<PluginHost::Host::SChunkInfo> chunks = instance->GetChunks();
    if (chunks.empty() || !instance->SaveChunk(chunks[0].id, &record, &error)) {
      err << "plugin-host: the state could not be saved" << (chunks.empty() ? "" : ": " + error) << "\n";
      result = 1;
    } else {
      StampState(ProductCode(*bundle), &record);
      if (!WriteFile(options.saveState, std::string(record.begin(), record.end()), &error)) {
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
