/*
 * Presents each effect type of the bundle's process group to an LV2 host and runs the instances
 * the host makes. The first request for a descriptor stores the factory, builds the group once and
 * fills a static table; a descriptor's place there is its type's index, which is how an instance
 * finds its type. A run takes in changed control ports, checks the audio buffers, opens the MIDI
 * output, reads the MIDI input, renders in pieces and publishes the output controls. Setup settles
 * ports and piece length first, then sizes the vectors a run fills. State travels as one text.
 */
#include "Platform/PluginHost/LV2/LV2Plugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/EffectType.h"
#include "Platform/PluginHost/LV2/LV2ControlReports.h"
#include "Platform/PluginHost/LV2/LV2Description.h"
#include "Platform/PluginHost/LV2/LV2DescriptionABI.h"
#include "Platform/PluginHost/LV2/LV2Ports.h"
#include "Platform/PluginHost/LV2/LV2State.h"
#include "Platform/PluginHost/ProcessAccess.h"
#include "Platform/PluginHost/ProcessGroup.h"
#include "lv2/atom/forge.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/log/logger.h"
#include "lv2/midi/midi.h"
#include "lv2/options/options.h"
#include "lv2/state/state.h"
#include "lv2/urid/urid.h"

namespace PluginHost {
namespace LV2 {

namespace {

// Set by the first GetDescriptor and kept from then on. MakeBundle reads it, so it must be stored
// before TheBundle first runs.
ProcessGroupFactory g_factory = nullptr;

// The loaded bundle's group and the URI of each effect type.
struct SBundle {
  std::unique_ptr<CProcessGroup> group;
  // Runs index for index with the group's effect types; stays empty when the group gives no
  // address.
  std::vector<std::string> uris;
};

// The descriptors in plain storage that exit never destroys: a host may still
// deactivate and free its instances after the bundle's statics are gone.
constexpr size_t kMaxTypes = 8;
// Bytes for one URI with its terminator, so the longest that fits has 511 characters.
constexpr size_t kMaxURI = 512;
struct SDescriptors {
  // Each entry's URI pointer leads into `uris` below, so the struct must stay where it is.
  LV2_Descriptor descriptors[kMaxTypes];
  char uris[kMaxTypes][kMaxURI];
  // Zero until MakeBundle fills the table, so a bundle that could not be made offers no
  // descriptor.
  size_t count;
};
SDescriptors g_descriptors;

SBundle& TheBundle();

// Takes the first line of the names. Without a line break find gives npos, and substr then returns
// the whole text.
std::string ProductName(const CProcessGroup& group) {
  const std::string& names = group.GetPluginNames();
  return names.substr(0, names.find('\n'));
}

// One plug-in instance. The host holds it as a raw handle from Instantiate until Cleanup deletes
// it, and the callbacks given to the process carry its address, so it must not be moved or copied.
class CInstance {
public:
  static LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundlePath,
                                const LV2_Feature* const* features);

  // The host may connect a port again between runs, or connect null. A control's buffer is stored
  // in its SControlPort as well, and both places must change together or a run would use the old
  // address.
  void Connect(uint32_t port, void* data) {
    if (port >= m_connections.size()) return;
    m_connections[port] = data;
    const int32_t control = m_controlOfPort[port];
    if (control >= 0) m_inputControls[size_t(control)].buffer = static_cast<float*>(data);
    // Undoes the coding of m_controlOfPort: the second output control is stored as -3, and -2 -
    // (-3) gives index 1. An audio or MIDI port holds -1 and meets neither condition.
    if (control < -1) m_outputControls[size_t(-2 - control)].buffer = static_cast<float*>(data);
  }
  void Activate();
  void Deactivate() { m_active = false; }
  void Run(uint32_t frames);
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);
  CProcess* GetProcess() const { return m_process.get(); }
  CControlReports& GetReports() { return m_reports; }

private:
  struct SControlPort {
    // The host's buffer, kept here too so that a run reads the controls in one sweep.
    float* buffer;
    uint32_t port;
    // The process's own index, as GetControl and ControlChanged take it; it is not the port
    // number.
    int32_t control;
    // Borrowed from the process, which must outlive this record.
    CPluginControl* object;
    // Marks the port that shows the bypass control the other way round: above 0 on the port is 0
    // in the control.
    bool enabled;
    // Input: the value the host gave last; NaN before the first run takes them all.
    // Output: the port's value, made again only when the control value changes.
    float last;
    // The control value `last` was made from; PublishControlPorts compares against it.
    int32_t controlValue;
  };

  CInstance() = default;
  bool Setup(const CEffectType& type, const std::string& uri, double rate, const LV2_Feature* const* features);
  enum ELevel { eNote, eWarning, eError };
  void Log(ELevel level, const char* text);
  static void OnMessage(void* user, int32_t level, const char* text);
  // The plug-in's own changes of its controls, kept for its UI to tell the host.
  static void OnControlSet(void* user, int32_t index, int32_t value);
  static void OnControlTouched(void* user, int32_t index);
  static void OnControlReleased(void* user, int32_t index);
  void ApplyControlPorts();
  void PublishControlPorts();
  void ReadMIDI(uint32_t frames);
  void RenderPiece(uint32_t offset, uint32_t frames, const SMIDIEvent* midi, int32_t midiCount, bool copyInputs);
  void WriteMIDI(uint32_t offset, const SMIDIEvent* events, int32_t count);
  uint32_t ChunkID() const;

  std::unique_ptr<CProcess> m_process;
  // The same object as m_process seen through its MIDI side, not owned; null when the process has
  // none.
  CEffectProcessMIDI* m_midi = nullptr;
  std::string m_name;
  // A port's place here is its LV2 port number. m_connections and m_controlOfPort have the same
  // length and order.
  std::vector<SPort> m_ports;
  CControlReports m_reports;
  std::vector<void*> m_connections;
  std::vector<SControlPort> m_inputControls;
  std::vector<SControlPort> m_outputControls;
  // Per port: the index of its input control, -2 - the index of its output control, or -1.
  std::vector<int32_t> m_controlOfPort;
  std::vector<uint32_t> m_audioInputPorts;
  std::vector<uint32_t> m_audioOutputPorts;
  // Channel pointers of the piece being rendered; RenderPiece sets them anew each time.
  std::vector<const float*> m_inputs;
  std::vector<float*> m_outputs;
  // Copies of the inputs for a host that hands the same buffer in and out.
  std::vector<float> m_inputCopies;
  // Wider than a port number, so that -1 can mean that there is no such port.
  int64_t m_midiInPort = -1;
  int64_t m_midiOutPort = -1;
  std::vector<SMIDIEvent> m_runEvents;
  int32_t m_runEventCount = 0;
  // Its size is also the number of messages one piece can carry.
  std::vector<SMIDIEvent> m_blockIn;
  std::vector<SMIDIEvent> m_blockOut;
  LV2_Atom_Forge m_forge{};
  LV2_Atom_Forge_Frame m_sequenceFrame{};
  // False when no MIDI output is connected or its buffer cannot hold the sequence head; WriteMIDI
  // then drops what the plug-in sends.
  bool m_forging = false;
  LV2_URID m_midiEvent = 0;
  LV2_URID m_atomString = 0;
  LV2_URID m_stateKey = 0;
  LV2_URID_Map* m_map = nullptr;
  LV2_Log_Logger m_logger{};
  // Longest piece in frames, and also the distance between channels in m_inputCopies, so it must
  // not change once Setup has sized that vector.
  int32_t m_piece = kMaxPiece;
  // The next run takes the host's port values as they are: a restored state
  // set the controls, and the ports still hold what the host had before.
  bool m_resync = false;
  bool m_active = false;
  // Whether frames were rendered since the last Activate, which resets the audio only then.
  bool m_rendered = false;
};

// The host's list ends with a null entry. A null list counts as empty.
const LV2_Feature* FindFeature(const LV2_Feature* const* features, const char* uri) {
  for (const LV2_Feature* const* f = features; f && *f; ++f) {
    if (std::strcmp((*f)->URI, uri) == 0) return *f;
  }
  return nullptr;
}

// For failures before there is an instance to log through: goes to the host's log, or to stderr
// when the host gives none.
void ReportWithoutInstance(LV2_Log_Logger* logger, const std::string& text) {
  if (logger && logger->log) {
    lv2_log_error(logger, "%s\n", text.c_str());
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

LV2_Handle CInstance::Instantiate(const LV2_Descriptor* descriptor, double rate, const char*,
                                  const LV2_Feature* const* features) {
  SBundle& bundle = TheBundle();
  // The host hands back the pointer GetDescriptor gave it, so its distance from the start of the
  // table is the effect type's index.
  const size_t index = size_t(descriptor - g_descriptors.descriptors);
  if (!bundle.group || index >= g_descriptors.count || index >= bundle.uris.size()) return nullptr;
  const CEffectType* type = bundle.group->GetEffectType(int32_t(index));
  const std::string name = ProductName(*bundle.group);
  const LV2_Feature* mapFeature = FindFeature(features, LV2_URID__map);
  const LV2_Feature* logFeature = FindFeature(features, LV2_LOG__log);
  LV2_Log_Logger logger{};
  LV2_URID_Map* map = mapFeature ? static_cast<LV2_URID_Map*>(mapFeature->data) : nullptr;
  lv2_log_logger_init(&logger, map, logFeature ? static_cast<LV2_Log_Log*>(logFeature->data) : nullptr);
  if (!map) {
    ReportWithoutInstance(&logger, name + ": the host gives no URID map, which the plug-in needs");
    return nullptr;
  }
  // Written as a negated range so that NaN is refused too. It also keeps the later rounding to
  // int32_t within range.
  if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate)) {
    char text[160];
    std::snprintf(text, sizeof(text), ": a sample rate of %.0f Hz is outside the 1000 to 768000 Hz it runs at", rate);
    ReportWithoutInstance(&logger, name + text);
    return nullptr;
  }
  std::unique_ptr<CInstance> instance(new (std::nothrow) CInstance);
  if (!instance || !type) return nullptr;
  // Logger, map and name go in before Setup, which maps its URIs through the map and may log while
  // it creates the process.
  instance->m_logger = logger;
  instance->m_map = map;
  instance->m_name = name;
  if (!instance->Setup(*type, bundle.uris[index], rate, features)) {
    ReportWithoutInstance(&logger, name + ": the plug-in could not make an instance");
    return nullptr;
  }
  return instance.release();
}

// Creates the process, then derives from it everything a run needs. Returns false only when no
// process could be made; Instantiate then destroys the half-built instance.
bool CInstance::Setup(const CEffectType& type, const std::string& uri, double rate,
                      const LV2_Feature* const* features) {
  PH_HostCallbacks host{};
  host.user = this;
  host.message = &CInstance::OnMessage;
  host.control_set = &CInstance::OnControlSet;
  host.control_touched = &CInstance::OnControlTouched;
  host.control_released = &CInstance::OnControlReleased;
  m_process.reset(SProcessAccess::Create(type, &host));
  if (!m_process) return false;
  m_process->UpdateSampleRate(int32_t(std::lround(rate)));
  m_midi = dynamic_cast<CEffectProcessMIDI*>(m_process.get());

  LV2_URID_Map* map = m_map;
  m_midiEvent = map->map(map->handle, LV2_MIDI__MidiEvent);
  m_atomString = map->map(map->handle, LV2_ATOM__String);
  // The key comes from the plug-in's own URI, and Save and Restore must use the same one for old
  // sessions to load.
  m_stateKey = map->map(map->handle, StateKeyOf(uri).c_str());
  lv2_atom_forge_init(&m_forge, map);

  // The host's largest block, when it tells: pieces need be no longer.
  if (const LV2_Feature* feature = FindFeature(features, LV2_OPTIONS__options)) {
    const LV2_URID maxBlock = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID atomInt = map->map(map->handle, LV2_ATOM__Int);
    // The option array ends at an entry whose key is 0. An entry counts only if key, type and size
    // all fit, since its value is read as an int32_t.
    for (const LV2_Options_Option* o = static_cast<const LV2_Options_Option*>(feature->data); o && o->key; ++o) {
      if (o->key == maxBlock && o->type == atomInt && o->size == sizeof(int32_t) && o->value) {
        const int32_t largest = *static_cast<const int32_t*>(o->value);
        // The host can only shorten a piece: 512 gives pieces of 512, while 8192 leaves 4096. Zero
        // and negative values are ignored.
        if (largest > 0 && largest < m_piece) m_piece = largest;
      }
    }
  }

  m_ports = BuildPorts(*m_process);
  m_reports.Setup(*m_process, m_ports);
  m_connections.assign(m_ports.size(), nullptr);
  m_controlOfPort.assign(m_ports.size(), -1);
  for (uint32_t p = 0; p < m_ports.size(); ++p) {
    const SPort& port = m_ports[p];
    switch (port.type) {
      case SPort::eAudioInput:
        m_audioInputPorts.push_back(p);
        break;
      case SPort::eAudioOutput:
        m_audioOutputPorts.push_back(p);
        break;
      case SPort::eMIDIInput:
        m_midiInPort = p;
        break;
      case SPort::eMIDIOutput:
        m_midiOutPort = p;
        break;
      case SPort::eControlInput:
      case SPort::eControlOutput: {
        CPluginControl* object = m_process->GetControl(port.control);
        const int32_t value = object->GetValue();
        // NaN equals nothing, so the first run passes each connected input value on, even one that
        // matches the control's present value.
        SControlPort control{nullptr, p, port.control, object, port.enabled, std::nanf(""), value};
        if (port.type == SPort::eControlOutput) {
          // Filled here because PublishControlPorts converts only on a change; without it the
          // first run would write NaN.
          control.last = float(object->NumberOfControlValue(value));
          m_controlOfPort[p] = -2 - int32_t(m_outputControls.size());
          m_outputControls.push_back(control);
        } else {
          m_controlOfPort[p] = int32_t(m_inputControls.size());
          m_inputControls.push_back(control);
        }
        break;
      }
    }
  }
  m_inputs.assign(m_audioInputPorts.size(), nullptr);
  m_outputs.assign(m_audioOutputPorts.size(), nullptr);
  // One stretch of m_piece samples per input channel, end to end. This must follow the option loop
  // above, which may lower m_piece.
  m_inputCopies.assign(m_audioInputPorts.size() * size_t(m_piece), 0.0f);
  m_runEvents.assign(kMaxRunEvents, SMIDIEvent{});
  m_blockIn.assign(kMaxMIDIEventsPerBlock, SMIDIEvent{});
  m_blockOut.assign(kMaxMIDIEventsPerBlock, SMIDIEvent{});

  // A plug-in whose data could not be read runs on its defaults; the user hears why.
  std::string report;
  m_process->GetModelReport(&report);
  // Goes through the report line by line. A line that starts as a model line but does not end in "
  // loaded" becomes a warning; other lines are passed over.
  for (size_t at = 0; at < report.size();) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(at, end - at);
    const bool model = line.compare(0, 7, "model: ") == 0 || line.compare(0, 14, "shared model: ") == 0;
    const bool loaded = line.size() >= 7 && line.compare(line.size() - 7, 7, " loaded") == 0;
    if (model && !loaded) Log(eWarning, (m_name + ": " + line + "; it runs on its defaults").c_str());
    at = end + 1;
  }
  return true;
}

// Silent when the host gave no log, unlike ReportWithoutInstance. The text goes in as an argument
// to "%s", so a percent sign in it is not read as a format.
void CInstance::Log(ELevel level, const char* text) {
  if (!m_logger.log) return;
  if (level == eError) {
    lv2_log_error(&m_logger, "%s\n", text);
  } else if (level == eWarning) {
    lv2_log_warning(&m_logger, "%s\n", text);
  } else {
    lv2_log_note(&m_logger, "%s\n", text);
  }
}

// Called by the process with the instance as `user`. Each level other than PH_MESSAGE_ERROR is
// logged as a warning, and a null text as an empty one.
void CInstance::OnMessage(void* user, int32_t level, const char* text) {
  CInstance* instance = static_cast<CInstance*>(user);
  instance->Log(level == PH_MESSAGE_ERROR ? eError : eWarning, (instance->m_name + ": " + (text ? text : "")).c_str());
}

void CInstance::OnControlSet(void* user, int32_t index, int32_t value) {
  static_cast<CInstance*>(user)->m_reports.Set(index, value);
}

void CInstance::OnControlTouched(void* user, int32_t index) { static_cast<CInstance*>(user)->m_reports.Touch(index); }

void CInstance::OnControlReleased(void* user, int32_t index) {
  static_cast<CInstance*>(user)->m_reports.Release(index);
}

void CInstance::Activate() {
  // Starting again after a pause: what the filters heard before is forgotten.
  if (m_rendered) m_process->ResetAudio();
  m_rendered = false;
  m_active = true;
}

// Passes on only the ports whose value differs from the one seen last. A change the plug-in made
// itself therefore stays until the host moves that port.
void CInstance::ApplyControlPorts() {
  for (SControlPort& control : m_inputControls) {
    const float* port = control.buffer;
    // An unconnected control port leaves the plug-in's own value alone.
    if (!port) continue;
    const float value = *port;
    // After a restore the value is noted but not applied; otherwise an old port value would
    // overwrite the control just restored.
    if (m_resync) {
      control.last = value;
      continue;
    }
    // A NaN from the host is skipped without being remembered, so the last real value still serves
    // for the comparison.
    if (std::isnan(value) || value == control.last) continue;
    control.last = value;
    // The enabled port turns into the bypass number: 1 on the port gives 0, bypass off, and 0 or
    // less gives 1.
    const double number = control.enabled ? (value > 0.0f ? 0.0 : 1.0) : double(value);
    m_process->ControlChanged(control.control, control.object->ControlValueOfNumber(number));
  }
  m_resync = false;
}

// Called after rendering, so the host sees the values this run left behind. The number is made
// again only on a change, but is written on each call because the buffer belongs to the host and
// may be a new one.
void CInstance::PublishControlPorts() {
  for (SControlPort& control : m_outputControls) {
    const int32_t value = control.object->GetValue();
    if (value != control.controlValue) {
      control.controlValue = value;
      control.last = float(control.object->NumberOfControlValue(value));
    }
    if (control.buffer) *control.buffer = control.last;
  }
}

// Copies the host's MIDI messages of one to three bytes into m_runEvents, with frames that never
// decrease. Run relies on that order when it splits the block.
void CInstance::ReadMIDI(uint32_t frames) {
  m_runEventCount = 0;
  const LV2_Atom_Sequence* sequence =
      m_midiInPort >= 0 ? static_cast<const LV2_Atom_Sequence*>(m_connections[size_t(m_midiInPort)]) : nullptr;
  if (!sequence) return;
  // Read byte-wise: some hosts hand over sequences on addresses of 4 bytes.
  const uint8_t* body = reinterpret_cast<const uint8_t*>(&sequence->body);
  const uint32_t size = sequence->atom.size;
  int64_t previous = 0;
  // Offsets count from the sequence body, whose own 8-byte header comes first. The first event
  // therefore starts at 8 and its data at 24.
  for (uint32_t offset = sizeof(LV2_Atom_Sequence_Body); offset + sizeof(LV2_Atom_Event) <= size;) {
    LV2_Atom_Event event;
    std::memcpy(&event, body + offset, sizeof(event));
    const uint32_t data = offset + uint32_t(sizeof(LV2_Atom_Event));
    // Event data is padded to 8 bytes: a message of 3 bytes at 24 puts the next event at 32. The
    // offset moves on before the checks below, so that `continue` goes to the next event.
    offset = data + ((event.body.size + 7u) & ~7u);
    if (event.body.type != m_midiEvent || event.body.size < 1 || event.body.size > 3 || data + event.body.size > size) {
      continue;
    }
    if (m_runEventCount >= kMaxRunEvents) break;
    // Events keep their order; one outside the block goes to its nearer end.
    int64_t frame = event.time.frames;
    // An event earlier than the one before takes that one's frame; in a block of 512, frame 600
    // becomes 511.
    if (frame < previous) frame = previous;
    if (frames > 0 && frame > int64_t(frames) - 1) frame = int64_t(frames) - 1;
    if (frames == 0) frame = 0;
    previous = frame;
    SMIDIEvent& record = m_runEvents[size_t(m_runEventCount++)];
    record = SMIDIEvent{};
    record.frame = int32_t(frame);
    record.length = int32_t(event.body.size);
    std::memcpy(record.bytes, body + data, event.body.size);
  }
}

// Renders `frames` frames starting `offset` into the host's buffers. Run must have found all audio
// ports connected and must keep `frames` within m_piece, the room each channel has in the copies.
void CInstance::RenderPiece(uint32_t offset, uint32_t frames, const SMIDIEvent* midi, int32_t midiCount,
                            bool copyInputs) {
  for (size_t c = 0; c < m_inputs.size(); ++c) {
    const float* source = static_cast<const float*>(m_connections[m_audioInputPorts[c]]) + offset;
    // Copying piece by piece is enough when a buffer serves as both input and output: earlier
    // pieces wrote only their own frames, so this piece's input is still intact.
    if (copyInputs) {
      float* copy = m_inputCopies.data() + c * size_t(m_piece);
      std::memcpy(copy, source, sizeof(float) * frames);
      source = copy;
    }
    m_inputs[c] = source;
  }
  for (size_t c = 0; c < m_outputs.size(); ++c) {
    m_outputs[c] = static_cast<float*>(m_connections[m_audioOutputPorts[c]]) + offset;
  }
  if (m_midi) {
    // Hands over the piece's messages and the room for outgoing ones. It has to come before
    // RenderAudio, and EndBlock after it, which gives the number of messages to write out.
    SProcessAccess::BeginBlock(*m_midi, midi, midiCount, m_blockOut.data(), int32_t(m_blockOut.size()));
  }
  m_process->RenderAudio(m_inputs.data(), m_outputs.data(), int32_t(frames));
  if (m_midi) WriteMIDI(offset, m_blockOut.data(), SProcessAccess::EndBlock(*m_midi));
}

// Appends the piece's messages to the open sequence. Their frames count from the start of the
// piece, so frame 10 of a piece at offset 4096 is written as 4106. Writing stops once the forge
// reports no room.
void CInstance::WriteMIDI(uint32_t offset, const SMIDIEvent* events, int32_t count) {
  if (!m_forging) return;
  for (int32_t e = 0; e < count; ++e) {
    const SMIDIEvent& event = events[e];
    if (event.length < 1 || event.length > 3) continue;
    if (!lv2_atom_forge_frame_time(&m_forge, int64_t(offset) + event.frame)) return;
    if (!lv2_atom_forge_atom(&m_forge, uint32_t(event.length), m_midiEvent)) return;
    if (!lv2_atom_forge_write(&m_forge, event.bytes, uint32_t(event.length))) return;
  }
}

void CInstance::Run(uint32_t frames) {
  ApplyControlPorts();
  bool complete = true;
  for (uint32_t port : m_audioInputPorts) complete = complete && m_connections[port] != nullptr;
  for (uint32_t port : m_audioOutputPorts) complete = complete && m_connections[port] != nullptr;
  // With an audio port unconnected nothing is rendered, and the outputs that are connected get
  // silence. The control changes above have still reached the plug-in.
  if (!complete) {
    for (uint32_t port : m_audioOutputPorts) {
      if (m_connections[port]) std::memset(m_connections[port], 0, sizeof(float) * frames);
    }
    return;
  }
  // One shared buffer among the ports makes RenderPiece copy all the inputs, since writing any
  // output could overwrite an input that is still to be read.
  bool aliased = false;
  for (uint32_t in : m_audioInputPorts) {
    for (uint32_t out : m_audioOutputPorts) aliased = aliased || m_connections[in] == m_connections[out];
  }

  m_forging = false;
  LV2_Atom_Sequence* out =
      m_midiOutPort >= 0 ? static_cast<LV2_Atom_Sequence*>(m_connections[size_t(m_midiOutPort)]) : nullptr;
  if (out) {
    // On entry the host keeps the buffer's capacity in atom.size. It must be read here, before the
    // sequence head is written over it.
    lv2_atom_forge_set_buffer(&m_forge, reinterpret_cast<uint8_t*>(out), out->atom.size);
    m_forging = lv2_atom_forge_sequence_head(&m_forge, &m_sequenceFrame, 0) != 0;
  }
  ReadMIDI(frames);

  // Each MIDI message goes in the piece that holds its frame, at its frame
  // there. A piece ends before a message it could no longer carry, which then
  // opens the next one; only a burst of more messages at one frame than a
  // piece carries sends its surplus at the next frame.
  uint32_t position = 0;
  int32_t next = 0;
  const int32_t carried = int32_t(m_blockIn.size());
  // The body runs at least once, so a run of 0 frames still makes one render call with no frames.
  do {
    // With pieces of 4096, a block of 10000 frames runs as 4096, 4096 and 1808. Comparing what
    // remains, not position plus piece, keeps the sum from wrapping.
    uint32_t end = frames - position > uint32_t(m_piece) ? position + uint32_t(m_piece) : frames;
    // The message at next + carried is the first that would not fit, so the piece ends at its
    // frame. If that frame is not past `position`, the piece is one frame long, which keeps the
    // loop moving forward.
    if (next + carried < m_runEventCount) {
      const uint32_t at = uint32_t(m_runEvents[size_t(next + carried)].frame);
      if (at < end) end = at > position ? at : position + 1;
    }
    int32_t count = 0;
    while (next < m_runEventCount && uint32_t(m_runEvents[size_t(next)].frame) < end && count < carried) {
      SMIDIEvent& event = m_blockIn[size_t(count++)];
      event = m_runEvents[size_t(next++)];
      // Makes the frame relative to the piece: 5000 in a piece starting at 4096 becomes 904. A
      // message left over from an earlier frame gets 0.
      event.frame = uint32_t(event.frame) > position ? event.frame - int32_t(position) : 0;
    }
    RenderPiece(position, end - position, m_blockIn.data(), count, aliased);
    position = end;
  } while (position < frames);
  m_rendered = m_rendered || frames > 0;

  // Takes the sequence off the forge's stack; every head opened in a run needs this pop before the
  // next run opens another.
  if (m_forging) lv2_atom_forge_pop(&m_forge, &m_sequenceFrame);
  PublishControlPorts();
}

// The id of the process's first chunk, the one that holds the saved state, or 0 when it has none;
// Save and Restore then succeed without doing anything.
uint32_t CInstance::ChunkID() const {
  const auto& chunks = SProcessAccess::Chunks(*m_process);
  return chunks.empty() ? 0 : chunks.front().id;
}

LV2_State_Status CInstance::Save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  const uint32_t id = ChunkID();
  if (id == 0) return LV2_STATE_SUCCESS;
  std::string text;
  if (!ReadStateText(*m_process, id, &text)) {
    Log(eError, (m_name + ": the plug-in could not write its state").c_str());
    return LV2_STATE_ERR_UNKNOWN;
  }
  // The stored size includes the terminator, as the atom String type requires. The flags tell the
  // host that it may copy the bytes and carry them to another machine.
  return LV2_State_Status(
      store(handle, m_stateKey, text.c_str(), text.size() + 1, m_atomString, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
}

LV2_State_Status CInstance::Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
  const uint32_t id = ChunkID();
  if (id == 0) return LV2_STATE_SUCCESS;
  size_t size = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  const void* value = retrieve(handle, m_stateKey, &size, &type, &flags);
  if (!value) {
    // Hosts restore a plug-in's default state (port values alone) as they start it.
    Log(eNote, (m_name + ": the state holds nothing of this plug-in; it keeps its settings").c_str());
    return LV2_STATE_ERR_NO_PROPERTY;
  }
  if (type != m_atomString) {
    Log(eError, (m_name + ": the saved state is not a text; the plug-in keeps its settings").c_str());
    return LV2_STATE_ERR_BAD_TYPE;
  }
  const char* text = static_cast<const char*>(value);
  // strnlen stops at `size`, so a stored text without a terminator is not read past its end.
  if (!WriteStateText(*m_process, id, std::string(text, strnlen(text, size)))) {
    Log(eError, (m_name + ": the saved state could not be read; the plug-in keeps its settings").c_str());
    return LV2_STATE_ERR_UNKNOWN;
  }
  // Set only once the text was taken. After a failed restore the ports go on being compared as
  // before.
  m_resync = true;
  return LV2_STATE_SUCCESS;
}

// The standard's entry points.

LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double rate, const char* bundlePath,
                       const LV2_Feature* const* features) {
  return CInstance::Instantiate(descriptor, rate, bundlePath, features);
}

void ConnectPort(LV2_Handle instance, uint32_t port, void* data) {
  static_cast<CInstance*>(instance)->Connect(port, data);
}

void Activate(LV2_Handle instance) { static_cast<CInstance*>(instance)->Activate(); }

void Run(LV2_Handle instance, uint32_t frames) { static_cast<CInstance*>(instance)->Run(frames); }

void Deactivate(LV2_Handle instance) { static_cast<CInstance*>(instance)->Deactivate(); }

void Cleanup(LV2_Handle instance) { delete static_cast<CInstance*>(instance); }

LV2_State_Status SaveState(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                           const LV2_Feature* const*) {
  return static_cast<CInstance*>(instance)->Save(store, handle);
}

LV2_State_Status RestoreState(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                              uint32_t, const LV2_Feature* const*) {
  return static_cast<CInstance*>(instance)->Restore(retrieve, handle);
}

// Null folder or binary names are passed on as empty strings. Without a group the result is
// PH_ERR_CREATE_FAILED with a text of its own.
int32_t WriteDescriptionFiles(const char* folder, const char* binary, char* message, int32_t capacity) {
  std::string error;
  SBundle& bundle = TheBundle();
  const int32_t result = bundle.group ? WriteDescription(*bundle.group, bundle.uris, folder ? folder : "",
                                                         binary ? binary : "", &error)
                                      : PH_ERR_CREATE_FAILED;
  if (result != PH_OK && error.empty()) error = "the bundle has no process group";
  CopyTextOfLength(error.c_str(), message, capacity);
  return result;
}

// The tables are static, so the host may keep the pointers after the call. A URI not known here
// gives null, the standard's answer for an unsupported extension.
const void* ExtensionData(const char* uri) {
  static const LV2_State_Interface state = {SaveState, RestoreState};
  static const PH_LV2Description description = {WriteDescriptionFiles};
  if (std::strcmp(uri, LV2_STATE__interface) == 0) return &state;
  if (std::strcmp(uri, PH_LV2_DESCRIPTION_URI) == 0) return &description;
  return nullptr;
}

// Makes the group, then its types, then a URI for each, and last the descriptors. A failure on the
// way returns before the table is filled and leaves its count at 0.
bool MakeBundle(SBundle* bundle) {
  if (!g_factory) return false;
  bundle->group.reset(g_factory());
  if (!bundle->group) return false;
  bundle->group->CreateEffectTypes();
  const std::string& address = bundle->group->GetPluginAddress();
  if (address.empty()) return false;
  for (int32_t t = 0; t < bundle->group->GetEffectTypeCount(); ++t) {
    bundle->uris.push_back(PluginURIOf(address, t));
  }
  g_descriptors.count = 0;
  for (const std::string& uri : bundle->uris) {
    // Stops at the first type that does not fit instead of skipping it: a gap would shift later
    // descriptors away from their type index, and Instantiate would make the wrong effect.
    if (g_descriptors.count == kMaxTypes || uri.size() >= kMaxURI) break;
    // The descriptor points at this copy, not at the string in the bundle, which is destroyed at
    // exit.
    char* text = g_descriptors.uris[g_descriptors.count];
    std::memcpy(text, uri.c_str(), uri.size() + 1);
    g_descriptors.descriptors[g_descriptors.count++] =
        LV2_Descriptor{text, Instantiate, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData};
  }
  return true;
}

// The second static fills the first exactly once, on the first call. A failure is not tried again:
// later calls return the same unfinished bundle, so callers check `group`.
SBundle& TheBundle() {
  static SBundle bundle;
  static const bool made = MakeBundle(&bundle);
  (void)made;
  return bundle;
}

}  // namespace

// The handle must come from this bundle's Instantiate, since the cast checks nothing. Both
// pointers are borrowed and end with the instance at Cleanup.
SInstanceAccess AccessInstance(LV2_Handle instance) {
  SInstanceAccess access;
  if (CInstance* self = static_cast<CInstance*>(instance)) {
    access.process = self->GetProcess();
    access.reports = &self->GetReports();
  }
  return access;
}

// The first factory wins; one given in a later call is ignored. Hosts count `index` up from 0
// until they get null.
const LV2_Descriptor* GetDescriptor(uint32_t index, ProcessGroupFactory factory) {
  if (!g_factory) g_factory = factory;
  TheBundle();
  return index < g_descriptors.count ? &g_descriptors.descriptors[index] : nullptr;
}

}  // namespace LV2
}  // namespace PluginHost
