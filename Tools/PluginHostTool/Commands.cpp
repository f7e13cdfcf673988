/*
 * Dispatches the command line and carries out the info command itself. Run sends "editor" to its
 * own handler, parses everything else with ParseArguments and passes the options to the function
 * for the command, whose return value becomes the result. RunInfo goes from the loaded bundle to
 * an instance of it and prints as it learns, results to out and failures to err.
 */
#include "Tools/PluginHostTool/Commands.h"

#include <ostream>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/Controls.h"
#include "Tools/PluginHostTool/Editor.h"
#include "Tools/PluginHostTool/Render.h"
#include "Tools/PluginHostTool/StateFile.h"
#include "Tools/PluginHostTool/Validate.h"

namespace Tools {
namespace PluginHostTool {

namespace {

// "Long\nShort" as "Long | Short".
std::string OneLine(const std::string& names) {
  std::string line;
  for (char c : names) line += c == '\n' ? std::string(" | ") : std::string(1, c);
  return line;
}

// For other counts the bare word is enough, as the caller prints the number just before it.
const char* ChannelWord(int32_t channels) {
  return channels == 1 ? "mono" : channels == 2 ? "stereo" : "channels";
}

// Whether --midi can change anything: controller messages reach a control
// only through the plug-in's own MIDI settings.
void DescribeMIDIMapping(const PluginHost::Host::CInstance& instance, std::ostream& out) {
  // Judges by the first chunk alone. The line is left out when there is no chunk, when saving it
  // fails or when the mapping cannot be told from its text.
  std::vector<PluginHost::Host::SChunkInfo> chunks = instance.GetChunks();
  std::vector<uint8_t> record;
  if (chunks.empty() || !instance.SaveChunk(chunks[0].id, &record, nullptr)) return;
  const char* mapping = nullptr;
  switch (FindMIDIMapping(StateText(record))) {
    case EMIDIMapping::Unknown:
      return;
    case EMIDIMapping::Mapped:
      mapping = "mapped by the plug-in's settings";
      break;
    case EMIDIMapping::None:
      mapping = "none mapped";
      break;
    case EMIDIMapping::GlobalDefaults:
      mapping = "the global MIDI settings (none mapped unless the plug-in's preferences map them)";
      break;
  }
  out << "MIDI controllers: " << mapping
      << "; render --midi changes a control only through a mapping, which a --state or --preset can give\n";
}

}  // namespace

// Returns 1 when the bundle does not load, declares no effect type or gives no instance. What was
// printed before the failure stays, so the identity of a bundle that cannot be instantiated is
// still shown.
int RunInfo(const SOptions& options, std::ostream& out, std::ostream& err) {
  using namespace PluginHost::Host;
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::Load(options.bundles[0], &error);
  if (!bundle) {
    err << "plugin-host: " << error << "\n";
    return 1;
  }
  out << "bundle: " << bundle->GetPath() << "\n";
  out << "maker: " << OneLine(bundle->GetManufacturerNames()) << " (" << FourCharText(bundle->GetManufacturerID())
      << ")\n";
  out << "plug-in: " << OneLine(bundle->GetPluginNames()) << ", version " << bundle->GetVersion() << "\n";
  const std::vector<SEffectType>& types = bundle->GetEffectTypes();
  for (size_t t = 0; t < types.size(); ++t) {
    const SEffectType& type = types[t];
    out << "effect type " << t << ": id " << type.typeId << ", product \"" << FourCharText(type.productId)
        << "\", " << type.inputChannels << " in (" << ChannelWord(type.inputChannels) << ", format "
        << type.inputFormat << "), " << type.outputChannels << " out (" << ChannelWord(type.outputChannels)
        << ", format " << type.outputFormat << "), attribute " << type.attribute;
    // The codes are the host library's; this host passes them on unread.
    out << ", capability codes";
    // The first code follows a space and later ones a comma, giving "capability codes 3, 7".
    for (size_t c = 0; c < type.capabilities.size(); ++c) out << (c ? ", " : " ") << type.capabilities[c];
    if (type.capabilities.empty()) out << " none";
    out << "\n";
  }
  // Checked before the instance is created, so a bundle without types gets this plain reason.
  if (types.empty()) {
    err << "plugin-host: the bundle declares no effect type\n";
    return 1;
  }
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  if (!instance) {
    err << "plugin-host: " << error << "\n";
    return 1;
  }
  out << "latency: " << instance->GetLatency() << " samples\n";
  for (const SChunkInfo& chunk : instance->GetChunks()) {
    out << "state chunk: \"" << FourCharText(chunk.id) << "\" " << chunk.name << "\n";
  }
  out << "MIDI in: \"" << instance->GetMIDIInputName() << "\", MIDI out: \"" << instance->GetMIDIOutputName()
      << "\"\n";
  DescribeMIDIMapping(*instance, out);
  // A plug-in learns its editor's size by building the editor: only when asked.
  if (options.editorSize) {
    int32_t width = 0;
    int32_t height = 0;
    instance->GetViewSize(&width, &height);
    // Both start at zero, so a view size that is not filled in, or has one side empty, reads as no
    // editor.
    if (width > 0 && height > 0) {
      out << "editor: " << width << " x " << height << "\n";
    } else {
      out << "editor: none\n";
    }
  }
  // The plug-in's data model: its files, their load messages, its objects.
  const std::string model = instance->GetModelReport();
  out << (model.empty() ? std::string("model: none\n") : model);
  CControlTable table(*instance);
  out << "controls (index, name, default, value, what it takes):\n";
  for (const SControl& control : table.GetControls()) {
    int32_t index = control.info.index;
    // Default and current value go through the same GetValueText, so the two columns can be
    // compared as text. Tabs separate the columns because names and values may contain spaces.
    out << "  " << index << "\t" << control.name << "\t" << instance->GetValueText(index, control.info.defaultValue)
        << "\t" << instance->GetValueText(index, instance->GetControlValue(index)) << "\t";
    if (control.output) {
      out << "(output: " << CControlTable::DescribeValues(control) << ")";
    } else {
      out << CControlTable::DescribeValues(control);
      // The unit is added only for a control without step texts; a switch or list shows its texts
      // alone.
      if (!control.unit.empty() && control.stepTexts.empty()) out << ", unit " << control.unit;
    }
    out << "\n";
  }
  return 0;
}

// Returns 0 for help and version, 2 with the usage on err for a command line that cannot be taken,
// and otherwise what the command returns.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // Has to come before ParseArguments, which does not know "editor" and would refuse it as an
  // unknown command.
  if (argc >= 2 && std::string(argv[1]) == "editor") return RunEditorCommand(argc, argv, out, err);
  SOptions options;
  std::string error;
  if (!ParseArguments(argc, argv, &options, &error)) {
    err << "plugin-host: " << error << "\n" << kUsage;
    return 2;
  }
  // Has to come before the switch: with help asked for, the bundle list may be empty, and RunInfo
  // reads its first entry.
  if (options.help) {
    out << UsageOf(options.command);
    return 0;
  }
  switch (options.command) {
    case ECommand::Version:
      out << kVersion;
      return 0;
    case ECommand::Info:
      return RunInfo(options, out, err);
    case ECommand::Render:
      return RunRender(options, out, err);
    case ECommand::Validate:
      return RunValidate(options, out, err);
    case ECommand::Help:
      break;
  }
  // Reached for a call without arguments and for a bare "help"; both count as success.
  out << kUsage;
  return 0;
}

}  // namespace PluginHostTool
}  // namespace Tools
