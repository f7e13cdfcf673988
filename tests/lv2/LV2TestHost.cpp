/*
 * Plays the host for one plug-in instance through lilv, with all memory for its ports held by the
 * CLV2Plugin object. The constructor builds the feature list, instantiates, connects audio,
 * control and atom ports, then activates. Render cuts a signal into blocks, fills the input
 * buffers and the MIDI sequence, calls Run and collects the output. State passes through the
 * plug-in's own save and restore calls, with Store and Retrieve as the host's callbacks. The lilv
 * world from World() and the URID map from URIDs() are shared across instances, so a number mapped
 * by a test means the same to the plug-in.
 */
#include "LV2TestHost.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lv2/atom/atom.h"
#include "lv2/atom/util.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/midi/midi.h"

namespace NimbalTest {

const char* const kMonoURI = "https://www.vornhal-audio.example/plugins/TarnixMono";
const char* const kDualURI = "https://www.vornhal-audio.example/plugins/TarnixDual";
const char* const kStereoURI = "https://www.vornhal-audio.example/plugins/TarnixStereo";

std::string PluginURI(const std::string& product) { return "https://www.vornhal-audio.example/plugins/" + product; }

namespace {

constexpr size_t kSequenceWords = 8192;

// One state property on its way between plug-in and test. key and type have no initial value, so
// readers test stored first.
struct SStateText {
  LV2_URID key;
  LV2_URID type;
  std::string value;
  bool stored = false;
};

// The bytes are copied because the plug-in's pointer need not outlive the call. A further property
// would replace the one before it.
LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                       uint32_t) {
  SStateText* state = static_cast<SStateText*>(handle);
  state->key = key;
  state->type = type;
  state->value.assign(static_cast<const char*>(value), size);
  state->stored = true;
  return LV2_STATE_SUCCESS;
}

// The returned pointer leads into the SStateText itself, which therefore has to live until the
// plug-in's restore returns.
const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
  const SStateText* state = static_cast<const SStateText*>(handle);
  // A state filed under a different key looks to the plug-in just like no state at all.
  if (!state->stored || key != state->key) return nullptr;
  *size = state->value.size();
  *type = state->type;
  *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
  return state->value.data();
}

}  // namespace

// The C callbacks find their way back through the handle, which is this object's address, so the
// map must stay where it was built.
CURIDMap::CURIDMap() {
  m_map.handle = this;
  m_map.map = [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<CURIDMap*>(h)->Map(uri); };
  m_unmap.handle = this;
  m_unmap.unmap = [](LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<CURIDMap*>(h)->Unmap(urid); };
}

// A URID is the URI's position in m_uris plus one, because LV2 reserves 0 for "not mapped". The
// first URI gets 1 and Unmap(1) reads m_uris[0]. Mapping a URI again returns its old number.
LV2_URID CURIDMap::Map(const char* uri) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto found = m_ids.find(uri);
  if (found != m_ids.end()) return found->second;
  // Each string is its own heap object, so pointers handed out by Unmap survive the growth of
  // m_uris.
  m_uris.emplace_back(new std::string(uri));
  return m_ids[uri] = LV2_URID(m_uris.size());
}

const char* CURIDMap::Unmap(LV2_URID urid) {
  std::lock_guard<std::mutex> lock(m_lock);
  return urid >= 1 && urid <= m_uris.size() ? m_uris[urid - 1]->c_str() : nullptr;
}

LilvWorld* World() {
  static LilvWorld* world = [] {
    // Has to come before lilv_world_load_all, which searches the folders named by this variable.
    setenv("LV2_PATH", NIMBAL_LV2_PATH, 1);
    LilvWorld* made = lilv_world_new();
    lilv_world_load_all(made);
    return made;
  }();
  return world;
}

CURIDMap& URIDs() {
  static CURIDMap map;
  return map;
}

// Gives null for an unknown URI. The result belongs to the shared world and is not freed by the
// caller.
const LilvPlugin* FindPlugin(const std::string& uri) {
  LilvNode* node = lilv_new_uri(World(), uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(World()), node);
  lilv_node_free(node);
  return plugin;
}

CLV2Plugin::CLV2Plugin(const std::string& uri, double rate, SHostFeatures features)
    : CLV2Plugin(World(), FindPlugin(uri), rate, features) {}

CLV2Plugin::CLV2Plugin(LilvWorld* world, const LilvPlugin* plugin, double rate, SHostFeatures features)
    : m_world(world), m_plugin(plugin), m_wanted(features) {
  // Fails the running test but does not stop it; no instance is made.
  if (!m_plugin) {
    ADD_FAILURE() << "the plug-in is not in the world";
    return;
  }
  Instantiate(rate);
}

// The deactivation pairs with the activation that ends Instantiate, so a test that deactivates the
// instance itself has to activate it again before this runs.
CLV2Plugin::~CLV2Plugin() {
  if (m_instance) {
    lilv_instance_deactivate(m_instance);
    lilv_instance_free(m_instance);
  }
}

// The features, the options and the log struct are members, not locals, because the plug-in may
// keep pointers to them for as long as it lives.
void CLV2Plugin::Instantiate(double rate) {
  CURIDMap& urids = URIDs();
  // Mapped here: mapping takes a lock and may allocate, which a run must not.
  m_sequence = urids.Map(LV2_ATOM__Sequence);
  m_chunk = urids.Map(LV2_ATOM__Chunk);
  m_midiEvent = urids.Map(LV2_MIDI__MidiEvent);
  m_log.handle = this;
  m_log.printf = &CLV2Plugin::Print;
  m_log.vprintf = &CLV2Plugin::VPrint;
  m_mapFeature = LV2_Feature{LV2_URID__map, urids.GetMap()};
  m_logFeature = LV2_Feature{LV2_LOG__log, &m_log};
  if (m_wanted.map) m_features.push_back(&m_mapFeature);
  if (m_wanted.log) m_features.push_back(&m_logFeature);
  // A bound of 256 is announced as an option; with 0 the plug-in gets no options feature and hears
  // of no limit.
  if (m_wanted.maxBlock > 0) {
    m_maxBlock = m_wanted.maxBlock;
    m_options[0] = LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, urids.Map(LV2_BUF_SIZE__maxBlockLength),
                                      sizeof(int32_t), urids.Map(LV2_ATOM__Int), &m_maxBlock};
    // The zeroed entry ends the option array, as the null pointer below ends the feature list.
    m_options[1] = LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    m_optionsFeature = LV2_Feature{LV2_OPTIONS__options, m_options};
    m_features.push_back(&m_optionsFeature);
  }
  m_features.push_back(nullptr);
  m_instance = lilv_plugin_instantiate(m_plugin, rate, m_features.data());
  // After a refusal no port is connected and m_controls stays empty, so controls and blocks may be
  // used only on a valid instance.
  if (!m_instance) return;

  LilvWorld* world = m_world;
  LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
  LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
  LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
  LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
  const uint32_t count = lilv_plugin_get_num_ports(m_plugin);
  // Indexed by port number, with unused entries for other kinds of port. It gets its full size
  // before any connection, since the plug-in keeps the addresses of its elements.
  m_controls.assign(count, 0.0f);
  std::vector<float> defaults(count, 0.0f);
  lilv_plugin_get_port_ranges_float(m_plugin, nullptr, nullptr, defaults.data());
  // The zeros also mark the sequence as not yet set up: Run looks for an atom type of 0.
  m_midiInBuffer.assign(kSequenceWords, 0);
  m_midiOutBuffer.assign(kSequenceWords, 0);
  for (uint32_t p = 0; p < count; ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(m_plugin, p);
    m_symbols[lilv_node_as_string(lilv_port_get_symbol(m_plugin, port))] = p;
    const bool in = lilv_port_is_a(m_plugin, port, input);
    if (lilv_port_is_a(m_plugin, port, audio)) {
      auto& list = in ? m_audioIn : m_audioOut;
      // A block given to Run or Render must not exceed kMaxFrames, the length of these buffers.
      list.emplace_back(p, std::vector<float>(kMaxFrames, 0.0f));
      lilv_instance_connect_port(m_instance, p, list.back().second.data());
    } else if (lilv_port_is_a(m_plugin, port, control)) {
      m_controls[p] = defaults[p];
      lilv_instance_connect_port(m_instance, p, &m_controls[p]);
    } else if (lilv_port_is_a(m_plugin, port, atom)) {
      (in ? m_midiIn : m_midiOut) = p;
      lilv_instance_connect_port(m_instance, p, in ? m_midiInBuffer.data() : m_midiOutBuffer.data());
    }
  }
  // The vectors of audio buffers do not move once every port is connected.
  for (auto& port : m_audioIn) lilv_instance_connect_port(m_instance, port.first, port.second.data());
  for (auto& port : m_audioOut) lilv_instance_connect_port(m_instance, port.first, port.second.data());
  lilv_node_free(audio);
  lilv_node_free(control);
  lilv_node_free(atom);
  lilv_node_free(input);
  lilv_instance_activate(m_instance);
}

// An unknown symbol fails the test, yet the caller goes on with port 0.
uint32_t CLV2Plugin::PortOf(const std::string& symbol) const {
  auto found = m_symbols.find(symbol);
  EXPECT_NE(found, m_symbols.end()) << "no port " << symbol;
  return found == m_symbols.end() ? 0 : found->second;
}

// Writes the memory the port is connected to, so the plug-in sees the value at its next run. There
// is no lock: while a thread is running blocks, set controls from that thread.
void CLV2Plugin::SetControl(const std::string& symbol, float value) { m_controls[PortOf(symbol)] = value; }

// For an input this is the host's own value, which restoring a state leaves alone; for an output
// it is what the plug-in last wrote.
float CLV2Plugin::GetControl(const std::string& symbol) const { return m_controls[PortOf(symbol)]; }

// Points output c at the buffer of input c. Results are then read from the input buffers after
// Run; Render still copies from m_audioOut, which those channels no longer write. An output
// without a matching input keeps its own buffer.
void CLV2Plugin::ProcessInPlace() {
  for (size_t c = 0; c < m_audioOut.size() && c < m_audioIn.size(); ++c) {
    lilv_instance_connect_port(m_instance, m_audioOut[c].first, m_audioIn[c].second.data());
  }
}

void CLV2Plugin::Run(uint32_t frames) {
  auto* in = reinterpret_cast<LV2_Atom_Sequence*>(m_midiInBuffer.data());
  // A test may call Run without Render, so a sequence never filled before becomes a valid empty
  // one. The size leaves out the atom header and counts the sequence body alone.
  if (in->atom.type == 0) {
    in->atom.type = m_sequence;
    in->atom.size = sizeof(LV2_Atom_Sequence_Body);
  }
  auto* out = reinterpret_cast<LV2_Atom_Sequence*>(m_midiOutBuffer.data());
  // By LV2 convention an output sequence arrives as a chunk whose size is the room available: 8192
  // * 8 bytes less the 8-byte header, 65528. The plug-in overwrites both fields, so they are set
  // anew before each run.
  out->atom.type = m_chunk;
  out->atom.size = uint32_t(kSequenceWords * sizeof(uint64_t) - sizeof(LV2_Atom));
  lilv_instance_run(m_instance, frames);
  // Drops the events just played, or a following direct Run would play them again.
  in->atom.size = sizeof(LV2_Atom_Sequence_Body);
}

// The first channel sets the length, and other channels used must be at least as long. block must
// be above 0, or the loop would not advance. Messages must be sorted by frame, counted from the
// start of the signal.
std::vector<std::vector<float>> CLV2Plugin::Render(const std::vector<std::vector<float>>& input, uint32_t block,
                                                   const std::vector<SMIDIMessage>& midi) {
  const size_t length = input.empty() ? 0 : input[0].size();
  std::vector<std::vector<float>> output(m_audioOut.size(), std::vector<float>(length, 0.0f));
  size_t next = 0;
  for (size_t start = 0; start < length; start += block) {
    // The last block may be short: 1000 samples in blocks of 256 run as 256, 256, 256 and 232.
    const uint32_t frames = uint32_t(length - start < block ? length - start : block);
    for (size_t c = 0; c < m_audioIn.size(); ++c) {
      // A plug-in input beyond the given channels hears channel 0, so a mono signal can feed a
      // stereo product. Surplus channels are ignored.
      std::memcpy(m_audioIn[c].second.data(), input[c < input.size() ? c : 0].data() + start,
                  frames * sizeof(float));
    }
    auto* in = reinterpret_cast<LV2_Atom_Sequence*>(m_midiInBuffer.data());
    in->atom.type = m_sequence;
    in->atom.size = sizeof(LV2_Atom_Sequence_Body);
    // Unit 0 means that event times are in audio frames.
    in->body.unit = 0;
    in->body.pad = 0;
    // next carries over from block to block. In blocks of 64, a message at frame 70 waits for the
    // second block and gets time 6 there. One at or past the signal's end is not sent.
    for (; next < midi.size() && midi[next].frame < start + frames; ++next) {
      // The size counts from the start of the body, so it is also the offset of the next free
      // byte.
      auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&in->body) + in->atom.size);
      event->time.frames = int64_t(midi[next].frame - start);
      event->body.type = m_midiEvent;
      event->body.size = 3;
      std::memcpy(event + 1, midi[next].bytes, 3);
      // Events start on 8-byte boundaries: 16 bytes of header and 3 of MIDI take 24, so the size
      // goes from 8 to 32 to 56.
      in->atom.size += uint32_t(lv2_atom_pad_size(sizeof(LV2_Atom_Event) + 3));
    }
    Run(frames);
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(m_midiOutBuffer.data());
    // If the type is still the chunk set by Run, the plug-in wrote no sequence and there is
    // nothing to read.
    if (m_midiOut >= 0 && out->atom.type == m_sequence) {
      LV2_ATOM_SEQUENCE_FOREACH(out, event) {
        if (event->body.type != m_midiEvent || event->body.size != 3) continue;
        // Back to signal time: an event at 10 in the block starting at 256 is recorded at 266.
        SMIDIMessage message{uint32_t(start + size_t(event->time.frames)), {0, 0, 0}};
        std::memcpy(message.bytes, LV2_ATOM_BODY_CONST(&event->body), 3);
        m_midiSent.push_back(message);
      }
    }
    for (size_t c = 0; c < m_audioOut.size(); ++c) {
      std::memcpy(output[c].data() + start, m_audioOut[c].second.data(), frames * sizeof(float));
    }
  }
  return output;
}

// Without a state interface the status is LV2_STATE_ERR_UNKNOWN and the text empty. On the host's
// side this uses a local and the locked URID map, not the port buffers, so a test can save while
// another thread renders.
std::string CLV2Plugin::SaveState(LV2_State_Status* status) {
  const auto* state = static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(m_instance,
                                                                                             LV2_STATE__interface));
  SStateText text;
  const LV2_State_Status result =
      state ? state->save(lilv_instance_get_handle(m_instance), Store, &text, 0, nullptr) : LV2_STATE_ERR_UNKNOWN;
  if (status) *status = result;
  EXPECT_TRUE(!text.stored || text.type == URIDs().Map(LV2_ATOM__String));
  // A text property holds its terminator.
  if (!text.value.empty() && text.value.back() == '\0') text.value.pop_back();
  return text.value;
}

// Null text offers no property at all, which differs from an empty text. An empty key stands for
// the plug-in's URI with "#state", and type 0, no valid URID, for a string.
LV2_State_Status CLV2Plugin::RestoreState(const std::string* text, const std::string& key, LV2_URID type) {
  const auto* state = static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(m_instance,
                                                                                             LV2_STATE__interface));
  if (!state) return LV2_STATE_ERR_UNKNOWN;
  SStateText stored;
  stored.stored = text != nullptr;
  stored.key = URIDs().Map((key.empty() ? std::string(lilv_node_as_uri(lilv_plugin_get_uri(m_plugin))) + "#state"
                                        : key)
                               .c_str());
  stored.type = type ? type : URIDs().Map(LV2_ATOM__String);
  // The terminator counts in the stored size, so "abc" is offered as 4 bytes; SaveState takes it
  // off again.
  if (text) stored.value = *text + '\0';
  return state->restore(lilv_instance_get_handle(m_instance), Retrieve, &stored, 0, nullptr);
}

// The swap leaves the log empty, so the next call returns just the lines written since. Tests also
// call it to discard earlier lines.
std::vector<std::string> CLV2Plugin::TakeLog() {
  std::lock_guard<std::mutex> lock(m_logLock);
  std::vector<std::string> lines;
  lines.swap(m_logLines);
  return lines;
}

int CLV2Plugin::Print(LV2_Log_Handle handle, LV2_URID type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = VPrint(handle, type, format, args);
  va_end(args);
  return written;
}

// The stored line is cut at 1023 characters, while the return value is the full length vsnprintf
// reports. The lock is needed because the plug-in may log from a different thread than the one in
// TakeLog.
int CLV2Plugin::VPrint(LV2_Log_Handle handle, LV2_URID, const char* format, va_list args) {
  char line[1024];
  const int written = std::vsnprintf(line, sizeof(line), format, args);
  CLV2Plugin* plugin = static_cast<CLV2Plugin*>(handle);
  std::lock_guard<std::mutex> lock(plugin->m_logLock);
  plugin->m_logLines.emplace_back(line);
  return written;
}

}  // namespace NimbalTest
