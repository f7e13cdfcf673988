/*
 * Builds three Turtle texts from live instances of the effect types and writes them into a folder.
 * WriteDescription calls DescribeBundle, which makes an instance for each type that has a URI,
 * reads its presets through ReadPresets and appends to the three texts with the Describe helpers.
 * The texts point at each other by URIs and file names put together in several places, so a change
 * to a suffix or to the stem has to be made in all of them. The files are written only after the
 * whole description has succeeded.
 */
#include "Platform/PluginHost/LV2/LV2Description.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/EffectType.h"
#include "Platform/PluginHost/LV2/LV2Ports.h"
#include "Platform/PluginHost/LV2/LV2State.h"
#include "Platform/PluginHost/ProcessAccess.h"
#include "Platform/PluginHost/ProcessGroup.h"

namespace PluginHost {
namespace LV2 {

namespace {

// All three texts start with the full list, so a helper can use any of these short names without
// knowing which text it appends to. A short name missing here would make the file unreadable to a
// Turtle parser.
const char kPrefixes[] =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

// The plug-in kinds of ProcessGroup.h and the standard's classes for them.
const char* const kClasses[][2] = {{"Mixer", "lv2:MixerPlugin"},   {"EQ", "lv2:EQPlugin"},
                                   {"Dynamics", "lv2:DynamicsPlugin"}, {"Delay", "lv2:DelayPlugin"},
                                   {"Reverb", "lv2:ReverbPlugin"}, {"Utility", "lv2:UtilityPlugin"}};

// The standard's own units; any other unit is described where it is used.
const char* const kUnits[][2] = {{"Hz", "units:hz"}, {"kHz", "units:khz"}, {"dB", "units:db"},
                                 {"%", "units:pc"},  {"ms", "units:ms"},   {"s", "units:s"}};

// More steps than this make a list no host menu shows well: an integer range then.
constexpr double kMaxScalePoints = 128.0;

// One factory preset as read from its own instance: port symbols with the values in the port's
// unit, and the state text, which stays empty when the process has no chunks.
struct SPreset {
  std::string uri;
  std::string label;
  std::vector<std::pair<std::string, double>> values;
  std::string state;
};

// Also used with bare file names, which a Turtle reader resolves against the place of the file
// they stand in.
std::string Ref(const std::string& uri) { return "<" + uri + ">"; }

// The leading comma lets the result join the type list in DescribeBundle: "EQ" gives ",
// lv2:EQPlugin". A kind not in the table adds nothing, and the plug-in stays a plain lv2:Plugin.
std::string ClassOf(const std::string& kind) {
  for (const auto& entry : kClasses) {
    if (kind == entry[0]) return std::string(", ") + entry[1];
  }
  return "";
}

// Gives the text that follows units:unit: a standard name, a unit described in place, or an empty
// string for a null or empty unit, for which the caller leaves the line out.
std::string UnitOf(const char* unit) {
  if (!unit || !*unit) return "";
  for (const auto& entry : kUnits) {
    if (std::strcmp(unit, entry[0]) == 0) return entry[1];
  }
  std::string render = unit;
  // The render text is a printf format, so a percent sign in the unit has to be doubled. Going on
  // at + 2 steps over both the inserted sign and the old one; a smaller step would find the old
  // one again and never end. "%/s" becomes "%%/s", and the format "%f %%/s".
  for (size_t at = render.find('%'); at != std::string::npos; at = render.find('%', at + 2)) render.insert(at, "%");
  return "[ a units:Unit ; rdfs:label " + TurtleString(unit) + " ; units:symbol " + TurtleString(unit) +
         " ; units:render " + TurtleString("%f " + render) + " ]";
}

// The enabled port is the bypass control turned round: a control at 1 gives 0, and one at 0 gives
// 1. Other ports pass their number through.
double PortValue(const SPort& port, const CPluginControl& control) {
  const double number = control.NumberOfControlValue(control.GetValue());
  return port.enabled ? (number > 0.0 ? 0.0 : 1.0) : number;
}

// Leaves the port's description open, because DescribePorts adds the index and the closing
// bracket. Each optional part therefore brings its own " ;" in front and the last line written has
// none behind it.
void DescribeControlPort(const SPort& port, const CPluginControl& control, std::string* out) {
  const SControlDescription& d = port.description;
  std::string& s = *out;
  s += port.description.output ? "a lv2:OutputPort, lv2:ControlPort ;\n" : "a lv2:InputPort, lv2:ControlPort ;\n";
  s += "\t\tlv2:symbol " + TurtleString(port.symbol) + " ;\n";
  s += "\t\tlv2:name " + TurtleString(port.name) + " ;\n";
  // A toggle is described as 0 to 1 whatever range its description holds.
  const bool toggle = d.kind == SControlDescription::eToggle;
  const double min = toggle ? 0.0 : d.min;
  const double max = toggle ? 1.0 : d.max;
  s += "\t\tlv2:default " + TurtleNumber(d.defaultValue) + " ;\n";
  s += "\t\tlv2:minimum " + TurtleNumber(min) + " ;\n";
  s += "\t\tlv2:maximum " + TurtleNumber(max);
  if (port.enabled) s += " ;\n\t\tlv2:designation lv2:enabled";
  std::vector<std::string> properties;
  if (toggle) properties.push_back("lv2:toggled");
  if (d.kind == SControlDescription::eTrigger) properties.push_back("pprop:trigger");
  // The limit is on the distance between the ends: a list from 0 to 127 has 128 values and gets
  // scale points, one from 0 to 128 does not and keeps only lv2:integer. A range whose maximum
  // lies below its minimum gets none either.
  const bool list = d.kind == SControlDescription::eList && d.max >= d.min && d.max - d.min < kMaxScalePoints;
  if (d.kind == SControlDescription::eList) properties.push_back("lv2:integer");
  if (list) properties.push_back("lv2:enumeration");
  if (d.logarithmic) properties.push_back("pprop:logarithmic");
  if (!properties.empty()) {
    s += " ;\n\t\tlv2:portProperty ";
    for (size_t i = 0; i < properties.size(); ++i) s += (i ? ", " : "") + properties[i];
  }
  if (list) {
    // Each value of the list with the text the plug-in shows for it.
    s += " ;\n\t\tlv2:scalePoint ";
    // Both ends count, so a list from 0 to 3 has four points.
    const int count = int(d.max - d.min) + 1;
    for (int i = 0; i < count; ++i) {
      const double value = d.min + i;
      // The port's number is turned back into a control value before its text is asked for. The
      // buffer starts as zeros, so if no text is written into it the number becomes the label,
      // such as "2.0".
      char text[256] = {0};
      control.GetValueText(text, sizeof(text), control.ControlValueOfNumber(value));
      s += (i ? " , " : "") + std::string("[ rdfs:label ") + TurtleString(*text ? text : TurtleNumber(value)) +
           " ; rdf:value " + TurtleNumber(value) + " ]";
    }
  }
  const std::string unit = toggle || list ? "" : UnitOf(d.unit);
  if (!unit.empty()) s += " ;\n\t\tunits:unit " + unit;
}

// Appends the port list as the last part of the plug-in's statement and ends it with the full
// stop, so nothing more about the plug-in can be added after this call.
void DescribePorts(CProcess& process, const std::vector<SPort>& ports, const std::string& uri, std::string* out) {
  std::string& s = *out;
  const char* const stereo[] = {"pg:left", "pg:right"};
  for (size_t p = 0; p < ports.size(); ++p) {
    const SPort& port = ports[p];
    s += p ? " , [\n\t\t" : "\tlv2:port [\n\t\t";
    switch (port.type) {
      case SPort::eAudioInput:
      case SPort::eAudioOutput: {
        const bool input = port.type == SPort::eAudioInput;
        const int32_t channels = input ? process.GetNumInputs() : process.GetNumOutputs();
        s += input ? "a lv2:InputPort, lv2:AudioPort ;\n" : "a lv2:OutputPort, lv2:AudioPort ;\n";
        s += "\t\tlv2:symbol " + TurtleString(port.symbol) + " ;\n";
        s += "\t\tlv2:name " + TurtleString(port.name);
        // DescribeGroups describes groups of one or two channels only, so a port on a wider side
        // must not name one. The stereo table holds two names, which is a second reason for the
        // limit.
        if (channels <= 2) {
          s += " ;\n\t\tpg:group " + Ref(uri + (input ? "#in" : "#out"));
          s += std::string(" ;\n\t\tlv2:designation ") + (channels == 1 ? "pg:center" : stereo[port.channel]);
        }
        break;
      }
      case SPort::eMIDIInput:
      case SPort::eMIDIOutput:
        s += port.type == SPort::eMIDIInput ? "a lv2:InputPort, atom:AtomPort ;\n" : "a lv2:OutputPort, atom:AtomPort ;\n";
        // Hosts without MIDI (a file renderer) may leave the port unconnected.
        s += "\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports midi:MidiEvent ;\n";
        // Without this property a host would have to connect the port before running the plug-in.
        s += "\t\tlv2:portProperty lv2:connectionOptional ;\n";
        if (port.type == SPort::eMIDIInput) s += "\t\tlv2:designation lv2:control ;\n";
        s += "\t\tlv2:symbol " + TurtleString(port.symbol) + " ;\n";
        s += "\t\tlv2:name " + TurtleString(port.name);
        break;
      case SPort::eControlInput:
      case SPort::eControlOutput:
        DescribeControlPort(port, *process.GetControl(port.control), &s);
        break;
    }
    // The index is the port's place in the vector, the same number CControlReports puts into its
    // reports. The list therefore has to keep one order wherever it is used.
    s += " ;\n\t\tlv2:index " + std::to_string(p) + "\n\t]";
  }
  s += " .\n";
}

// Writes the groups that the audio ports name in pg:group; the suffixes "in" and "out" must stay
// equal to those in DescribePorts. Each group is a whole statement with its own full stop.
void DescribeGroups(CProcess& process, const std::string& uri, std::string* out) {
  const struct {
    const char* suffix;
    const char* direction;
    const char* label;
    int32_t channels;
  } groups[] = {{"in", "pg:InputGroup", "Input", process.GetNumInputs()},
                {"out", "pg:OutputGroup", "Output", process.GetNumOutputs()}};
  for (const auto& group : groups) {
    // A side with no channels, or with more than two, gets no group.
    if (group.channels < 1 || group.channels > 2) continue;
    *out += Ref(uri + "#" + group.suffix) + "\n\ta " + (group.channels == 1 ? "pg:MonoGroup" : "pg:StereoGroup") +
            ", " + group.direction + " ;\n\tlv2:symbol " + TurtleString(group.suffix) + " ;\n\trdfs:label " +
            TurtleString(group.label) + " .\n\n";
  }
}

// The factory presets of effect type `type`, each read from a fresh instance
// that loaded it, so that nothing of another preset stays in its values.
bool ReadPresets(const CEffectType& type, const std::string& uri, int32_t count, std::vector<SPreset>* presets,
                 std::string* error) {
  // Symbols already given out, so that presets with equal names still get URIs of their own.
  std::set<std::string> taken;
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<CProcess> process(SProcessAccess::Create(type, nullptr));
    if (!process) {
      *error = "no instance to read preset " + std::to_string(i) + " from";
      return false;
    }
    SPreset preset;
    if (!process->GetFactoryPresetName(i, &preset.label) || !process->LoadFactoryPreset(i)) {
      *error = "factory preset " + std::to_string(i) + " could not be loaded";
      return false;
    }
    std::string symbol = SymbolOfName(preset.label);
    // If three presets all give the symbol Warm, they end up as Warm, Warm_2 and Warm_3. The
    // numbers follow the order of the presets, so changing the order of equal names also changes
    // which URI belongs to which preset.
    for (int n = 2; taken.count(symbol) != 0; ++n) symbol = SymbolOfName(preset.label) + "_" + std::to_string(n);
    taken.insert(symbol);
    preset.uri = uri + "#preset_" + symbol;
    // The ports are built again from this instance, whose controls now hold the preset's values.
    // Output controls are left out, because a preset sets only what the host can write.
    for (const SPort& port : BuildPorts(*process)) {
      if (port.type == SPort::eControlInput) {
        preset.values.emplace_back(port.symbol, PortValue(port, *process->GetControl(port.control)));
      }
    }
    // Only the first chunk is read as the state. With no chunks the state stays empty and
    // DescribeBundle writes port values alone; a chunk that cannot be read fails the whole
    // description.
    const auto& chunks = SProcessAccess::Chunks(*process);
    if (!chunks.empty() && !ReadStateText(*process, chunks.front().id, &preset.state)) {
      *error = "factory preset " + std::to_string(i) + " gave no state";
      return false;
    }
    presets->push_back(preset);
  }
  return true;
}

// Writes a temporary file next to the target and renames it over the old one, so a reader finds
// either the old text or the new one. It has to be in the same folder because rename does not work
// across file systems, and the process id in its name keeps two processes from sharing it.
bool WriteWhole(const std::string& path, const std::string& text, std::string* error) {
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  FILE* file = std::fopen(temporary.c_str(), "wb");
  bool ok = file != nullptr;
  if (ok) ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose writes out what is still buffered, so a full disk may show only here; its result has to
  // count before the rename. The file is closed even when fwrite fell short.
  if (file && std::fclose(file) != 0) ok = false;
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    *error = "could not write " + path;
  }
  return ok;
}

}  // namespace

std::string UIURIOf(const std::string& firstPluginURI) { return firstPluginURI + "#ui"; }

// The suffix is the type's place in the group: index 2 gives the address with "#type2" behind it.
// Putting a new type in front of others therefore changes their URIs.
std::string PluginURIOf(const std::string& address, int32_t typeIndex) {
  return typeIndex == 0 ? address : address + "#type" + std::to_string(typeIndex);
}

// std::to_chars takes no notice of the locale, so the fraction is set off by a point whatever the
// process has chosen. Going through float gives 0.1 as "0.1", without the further digits a double
// may carry.
std::string TurtleNumber(double value) {
  char buffer[64];
  // The shortest text of the float the port holds; a decimal point so that it reads as a number with a fraction.
  const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), float(value));
  std::string text(buffer, written.ptr);
  // A 3 comes out as "3", which Turtle would read as an integer, and becomes "3.0". Texts such as
  // "0.5" and "1e+20" already have a point or an exponent and stay as they are.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// A raw quote would end the literal, a raw backslash would start an escape, and a line break is
// not allowed in this short form. Other bytes are copied one by one, so UTF-8 text comes through
// unchanged.
std::string TurtleString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

// Starts all three texts afresh, whatever the caller's files held. On failure they are left partly
// filled and must not be written. Types and URIs are paired by index, and a type beyond the end of
// uris is left out. The error pointer is used without a test and must not be null.
bool DescribeBundle(const CProcessGroup& group, const std::vector<std::string>& uris, const std::string& binary,
                    SDescriptionFiles* files, std::string* error) {
  // "Synth.so" gives "Synth", while a name that is only ".so" is kept whole. WriteDescription
  // works out the file name by the same rule; if the two differed, rdfs:seeAlso would name a file
  // that is not there.
  const std::string stem = binary.size() > 3 && binary.compare(binary.size() - 3, 3, ".so") == 0
                               ? binary.substr(0, binary.size() - 3)
                               : binary;
  const std::string& names = group.GetPluginNames();
  const std::string& makers = group.GetManufacturerNames();
  files->manifest = kPrefixes;
  files->plugin = kPrefixes;
  files->presets = kPrefixes;
  bool editor = false;
  for (int32_t t = 0; t < group.GetEffectTypeCount() && size_t(t) < uris.size(); ++t) {
    const CEffectType& type = *group.GetEffectType(t);
    const std::string& uri = uris[size_t(t)];
    std::unique_ptr<CProcess> process(SProcessAccess::Create(type, nullptr));
    if (!process) {
      *error = "effect type " + std::to_string(t) + " made no instance";
      return false;
    }
    const std::vector<SPort> ports = BuildPorts(*process);
    // The editor, where the plug-in has one, is the X11 UI of every effect type.
    std::unique_ptr<CCustomView> view(process->CreateCustomView());
    // The view is made only to learn whether there is one. Declared after process, it is destroyed
    // before it at the end of each round.
    const bool hasEditor = view != nullptr;
    editor = editor || hasEditor;
    std::vector<SPreset> presets;
    if (!ReadPresets(type, uri, process->GetFactoryPresetCount(), &presets, error)) return false;

    // The manifest says only what the plug-in is and where to read on, so a host can list the
    // bundle without parsing the longer texts.
    files->manifest += Ref(uri) + "\n\ta lv2:Plugin ;\n\tlv2:binary " + Ref(binary) + " ;\n\trdfs:seeAlso " +
                       Ref(stem + ".ttl") + " .\n\n";
    for (const SPreset& preset : presets) {
      files->manifest += Ref(preset.uri) + "\n\ta pset:Preset ;\n\tlv2:appliesTo " + Ref(uri) +
                         " ;\n\trdfs:label " + TurtleString(preset.label) + " ;\n\trdfs:seeAlso <presets.ttl> .\n\n";
      files->presets += Ref(preset.uri) + "\n\ta pset:Preset ;\n\tlv2:appliesTo " + Ref(uri) + " ;\n\trdfs:label " +
                        TurtleString(preset.label);
      // The first value opens the lv2:port list with " ;" and the later ones continue it with "
      // ,". A preset without values writes no list, and the statement still ends properly below.
      for (size_t v = 0; v < preset.values.size(); ++v) {
        files->presets += (v ? " , [\n" : " ;\n\tlv2:port [\n") + std::string("\t\tlv2:symbol ") +
                          TurtleString(preset.values[v].first) + " ;\n\t\tpset:value " +
                          TurtleNumber(preset.values[v].second) + "\n\t]";
      }
      if (!preset.state.empty()) {
        // The key is the URI that is declared as a property further down; both come from
        // StateKeyOf and so stay equal. The state text goes in as one escaped string.
        files->presets += " ;\n\tstate:state [\n\t\t" + Ref(StateKeyOf(uri)) + " " + TurtleString(preset.state) +
                          "\n\t]";
      }
      files->presets += " .\n\n";
    }

    // The groups and the state property are statements of their own and have to be finished before
    // the plug-in's begins. From its URI below to the end of DescribePorts everything belongs to
    // one statement, whose parts end in " ;".
    DescribeGroups(*process, uri, &files->plugin);
    std::string& s = files->plugin;
    s += Ref(StateKeyOf(uri)) + "\n\ta rdf:Property ;\n\trdfs:label \"State\" ;\n" +
         "\trdfs:comment \"The plug-in's whole state, the XML text of its state chunk.\" ;\n\trdfs:range xsd:string .\n\n";
    s += Ref(uri) + "\n\ta lv2:Plugin, doap:Project" + ClassOf(group.GetPluginKind()) + " ;\n";
    // The names come as one text with a line break between entries, and the first entry is taken.
    // With no line break find gives npos, and substr then takes the whole text.
    s += "\tdoap:name " + TurtleString(names.substr(0, names.find('\n'))) + " ;\n";
    s += "\tdoap:maintainer [\n\t\tfoaf:name " + TurtleString(makers.substr(0, makers.find('\n'))) + "\n\t] ;\n";
    // The standard marks a release by an even minor version.
    s += "\tlv2:minorVersion " + std::to_string(2 * group.GetVersion()) + " ;\n\tlv2:microVersion 0 ;\n";
    // A host that lacks a required feature must not run the plug-in, so moving a name from the
    // optional list to this one shuts such hosts out.
    s += "\tlv2:requiredFeature urid:map ;\n";
    s += "\tlv2:optionalFeature lv2:hardRTCapable, log:log, opts:options ;\n";
    s += "\topts:supportedOption bufsz:maxBlockLength ;\n";
    s += "\tlv2:extensionData state:interface ;\n";
    // Types with an editor all point at the one UI named after the first URI, even if the first
    // type has no editor itself. That UI is described once, after the loop.
    if (hasEditor) s += "\tui:ui " + Ref(UIURIOf(uris.front())) + " ;\n";
    if (process->GetNumInputs() <= 2) s += "\tpg:mainInput " + Ref(uri + "#in") + " ;\n";
    if (process->GetNumOutputs() <= 2) s += "\tpg:mainOutput " + Ref(uri + "#out") + " ;\n";
    DescribePorts(*process, ports, uri, &s);
    s += "\n";
  }
  // True as soon as one of the types made a view, so a bundle without an editor describes no UI in
  // either text.
  if (editor && !uris.empty()) {
    const std::string ui = Ref(UIURIOf(uris.front()));
    files->manifest += ui + "\n\ta ui:X11UI ;\n\tlv2:binary " + Ref(binary) + " ;\n\trdfs:seeAlso " +
                       Ref(stem + ".ttl") + " .\n\n";
    // It opens in the host's window, reaches its own instance, is turned by
    // the host's idle calls, and tells its size and its gestures where it can;
    // its size is the skin's, which the user does not drag.
    files->plugin += ui + "\n\ta ui:X11UI ;\n\tlv2:binary " + Ref(binary) + " ;\n" +
                     "\tlv2:requiredFeature ui:parent, <http://lv2plug.in/ns/ext/instance-access> ;\n" +
                     "\tlv2:optionalFeature ui:idleInterface, ui:resize, ui:touch, ui:noUserResize ;\n" +
                     "\tlv2:extensionData ui:idleInterface .\n\n";
  }
  return true;
}

// The folder has to exist, as it is not created here. All texts are complete before the first file
// is touched, so a type that makes no instance leaves the old files as they were.
int32_t WriteDescription(const CProcessGroup& group, const std::vector<std::string>& uris, const std::string& folder,
                         const std::string& binary, std::string* error) {
  if (folder.empty() || binary.empty()) {
    *error = "a folder and the bundle's file name are needed";
    return PH_ERR_BAD_ARGUMENT;
  }
  SDescriptionFiles files;
  if (!DescribeBundle(group, uris, binary, &files, error)) return PH_ERR_CREATE_FAILED;
  const std::string stem = binary.size() > 3 && binary.compare(binary.size() - 3, 3, ".so") == 0
                               ? binary.substr(0, binary.size() - 3)
                               : binary;
  // The files are replaced one at a time, the manifest first. The first failure skips the rest,
  // and those already replaced keep their new text.
  if (!WriteWhole(folder + "/manifest.ttl", files.manifest, error) ||
      !WriteWhole(folder + "/" + stem + ".ttl", files.plugin, error) ||
      !WriteWhole(folder + "/presets.ttl", files.presets, error)) {
    return PH_ERR_BAD_ARGUMENT;
  }
  return PH_OK;
}

}  // namespace LV2
}  // namespace PluginHost
