/*
 * Wraps one plug-in handle and forwards the host's calls through the bundle's C table, turning
 * result codes into bools, defaults or error texts. The object exists before the handle, so that
 * its callbacks can be given to the plug-in; Attach then stores the handle, makes the per-control
 * counters and sets the rate, and must come before the calls that use the handle. Render packs its
 * arguments into an SBlock, which the audio thread unpacks for RenderHere. Reports from the
 * plug-in arrive in static callbacks that find the object through `user`.
 */
#include "Platform/PluginHost/Host/Instance.h"

#include <cstring>
#include <vector>

#include "Platform/PluginHost/Host/Bundle.h"

namespace PluginHost {
namespace Host {

// The arguments of one Render call, carried through the job's single void pointer. It lives on
// Render's stack, which works because Run returns only after the job has finished; midiOutCount
// brings the result back.
struct CInstance::SBlock {
  CInstance* instance;
  const float* const* inputs;
  int32_t inputCount;
  float* const* outputs;
  int32_t outputCount;
  int32_t frames;
  const PH_MidiEvent* midiIn;
  int32_t midiInCount;
  int32_t midiOutCount;
};

// m_table is read through m_bundle because the parameter has been moved from by then; this relies
// on m_bundle being declared before m_table.
CInstance::CInstance(std::shared_ptr<CBundle> bundle) : m_bundle(std::move(bundle)), m_table(m_bundle->GetTable()) {
  m_callbacks.user = this;
  m_callbacks.control_set = &OnControlSet;
  m_callbacks.control_touched = &OnControlTouched;
  m_callbacks.control_released = &OnControlReleased;
  m_callbacks.message = &OnMessage;
}

CInstance::~CInstance() {
  // Runs while the members still exist, so a callback made during destruction finds its counters
  // and message list. The handle is null when create_instance failed.
  if (m_instance) m_table.destroy_instance(m_instance);
}

void CInstance::Attach(PH_Instance* instance, int32_t sampleRate) {
  m_instance = instance;
  m_table.get_channel_counts(instance, &m_inputs, &m_outputs);
  m_controlCount = m_table.get_control_count(instance);
  m_states.reset(new SControlState[size_t(m_controlCount > 0 ? m_controlCount : 0)]);
  // Published after the array, with release order that pairs with the acquire in StateOf: a
  // callback that sees the count also sees the array. Until then the count is 0 and control
  // reports are dropped.
  m_stateCount.store(m_controlCount, std::memory_order_release);
  // Reserves a full block's events now, so the resize in Render does not have to allocate.
  m_midiOut.reserve(PH_MAX_MIDI_EVENTS_PER_BLOCK);
  if (sampleRate > 0) SetSampleRate(sampleRate);
}

bool CInstance::SetSampleRate(int32_t rate) {
  if (m_table.set_sample_rate(m_instance, rate) != PH_OK) return false;
  // Stored only once the plug-in accepts, so GetSampleRate keeps the last accepted rate after a
  // refusal.
  m_sampleRate = rate;
  return true;
}

int32_t CInstance::GetLatency() const {
  int32_t samples = 0;
  return m_table.get_latency(m_instance, &samples) == PH_OK ? samples : 0;
}

bool CInstance::GetControlInfo(int32_t index, SControlInfo* info) const {
  PH_ControlInfo raw{};
  if (!info || m_table.get_control_info(m_instance, index, &raw) != PH_OK) return false;
  info->index = index;
  info->id = raw.id;
  info->defaultValue = raw.default_value;
  info->steps = raw.steps;
  info->continuous = raw.continuous != 0;
  info->automatable = raw.automatable != 0;
  info->enabled = raw.enabled != 0;
  return true;
}

std::string CInstance::GetControlName(int32_t index, int32_t capacity) const {
  // The capacity includes the terminator, so below 1 there is no room even for an empty text.
  if (capacity < 1) return std::string();
  std::vector<char> text(size_t(capacity), 0);
  if (m_table.get_control_name(m_instance, index, text.data(), capacity) != PH_OK) return std::string();
  // Built from the pointer alone, so the string ends at the first zero byte and not at `capacity`
  // bytes.
  return std::string(text.data());
}

std::string CInstance::GetValueText(int32_t index, int32_t value, int32_t capacity) const {
  if (capacity < 1) return std::string();
  std::vector<char> text(size_t(capacity), 0);
  if (m_table.get_control_value_text(m_instance, index, value, text.data(), capacity) != PH_OK) return std::string();
  return std::string(text.data());
}

bool CInstance::GetValueOfText(int32_t index, const char* text, int32_t* value) const {
  return m_table.get_control_value_of_text(m_instance, index, text, value) == PH_OK;
}

bool CInstance::SetControlValue(int32_t index, int32_t value) {
  return m_table.set_control_value(m_instance, index, value) == PH_OK;
}

CInstance::SControlState* CInstance::StateOf(int32_t index) const {
  // Controls count from 1 and slots from 0: with 3 controls, index 3 gives slot 2, while 0 and 4
  // give null, which the getters report as 0 and the callbacks ignore.
  if (index < 1 || index > m_stateCount.load(std::memory_order_acquire)) return nullptr;
  return &m_states[size_t(index - 1)];
}

int32_t CInstance::GetPluginSetCount(int32_t index) const {
  SControlState* state = StateOf(index);
  return state ? state->sets.load() : 0;
}

int32_t CInstance::GetPluginSetValue(int32_t index) const {
  SControlState* state = StateOf(index);
  return state ? state->lastSet.load() : 0;
}

int32_t CInstance::GetTouchCount(int32_t index) const {
  SControlState* state = StateOf(index);
  return state ? state->touches.load() : 0;
}

int32_t CInstance::GetReleaseCount(int32_t index) const {
  SControlState* state = StateOf(index);
  return state ? state->releases.load() : 0;
}

// The plug-in's reports may come during its creation (before the states exist)
// and from the audio thread: they only touch atomics.
void CInstance::OnControlSet(void* user, int32_t index, int32_t value) {
  if (SControlState* state = static_cast<CInstance*>(user)->StateOf(index)) {
    // The value is stored before the count rises, so a reader that sees the new count and then
    // reads the value gets this one or a later one.
    state->lastSet.store(value);
    state->sets.fetch_add(1);
  }
}

void CInstance::OnControlTouched(void* user, int32_t index) {
  if (SControlState* state = static_cast<CInstance*>(user)->StateOf(index)) state->touches.fetch_add(1);
}

void CInstance::OnControlReleased(void* user, int32_t index) {
  if (SControlState* state = static_cast<CInstance*>(user)->StateOf(index)) state->releases.fetch_add(1);
}

void CInstance::OnMessage(void* user, int32_t level, const char* text) {
  CInstance& instance = *static_cast<CInstance*>(user);
  std::lock_guard<std::mutex> lock(instance.m_messagesLock);
  // Any level other than PH_MESSAGE_ERROR is labelled a warning. The text is copied, so the
  // plug-in's buffer need not outlive the call.
  instance.m_messages.push_back((level == PH_MESSAGE_ERROR ? "error: " : "warning: ") + std::string(text));
}

std::vector<std::string> CInstance::TakeMessages() {
  std::lock_guard<std::mutex> lock(m_messagesLock);
  std::vector<std::string> messages;
  // Swapping with an empty list takes and clears the messages under one lock, so none is lost or
  // returned twice.
  messages.swap(m_messages);
  return messages;
}

void CInstance::RenderOnAudioThread(void* argument) {
  SBlock& block = *static_cast<SBlock*>(argument);
  CInstance& self = *block.instance;
  // m_midiOut was sized before the hand-over, so its size serves as the capacity here and the
  // vector does not grow on the audio thread.
  self.RenderHere(block.inputs, block.inputCount, block.outputs, block.outputCount, block.frames, block.midiIn,
                  block.midiInCount, self.m_midiOut.data(), int32_t(self.m_midiOut.size()), &block.midiOutCount);
}

void CInstance::RenderHere(const float* const* inputs, int32_t inputCount, float* const* outputs,
                           int32_t outputCount, int32_t frames, const PH_MidiEvent* midiIn, int32_t midiInCount,
                           PH_MidiEvent* midiOut, int32_t midiOutCapacity, int32_t* midiOutCount) {
  // The two watch calls enclose nothing but the plug-in's render, so the host's own work around it
  // is not counted against the plug-in.
  if (m_watch) m_watch(m_watchUser, true);
  m_table.render(m_instance, inputs, inputCount, outputs, outputCount, frames, midiIn, midiInCount, midiOut,
                 midiOutCapacity, midiOutCount);
  if (m_watch) m_watch(m_watchUser, false);
}

void CInstance::Render(const float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                       int32_t frames, const std::vector<PH_MidiEvent>* midiIn, std::vector<PH_MidiEvent>* midiOut) {
  // Restores the full size as writable space; how many events are valid comes back separately in
  // midiOutCount.
  m_midiOut.resize(PH_MAX_MIDI_EVENTS_PER_BLOCK);
  SBlock block{this,
               inputs,
               inputCount,
               outputs,
               outputCount,
               frames,
               midiIn && !midiIn->empty() ? midiIn->data() : nullptr,
               midiIn ? int32_t(midiIn->size()) : 0,
               0};
  m_audio.Run(&RenderOnAudioThread, &block);
  // Copies just the reported events: a count of 2 takes the first two, and 0 empties *midiOut.
  if (midiOut) midiOut->assign(m_midiOut.begin(), m_midiOut.begin() + block.midiOutCount);
}

std::vector<SChunkInfo> CInstance::GetChunks() const {
  std::vector<SChunkInfo> chunks;
  int32_t count = m_table.get_chunk_count(m_instance);
  for (int32_t i = 0; i < count; ++i) {
    PH_ChunkInfo info{};
    // A chunk whose info cannot be read is left out, so the list may be shorter than `count`.
    if (m_table.get_chunk_info(m_instance, i, &info) == PH_OK) {
      chunks.push_back(SChunkInfo{info.id, info.name ? info.name : ""});
    }
  }
  return chunks;
}

bool CInstance::SaveChunk(uint32_t id, std::vector<uint8_t>* record, std::string* error) const {
  // Asks for the size first, then for the contents in a buffer of that size. *record changes only
  // at the very end, so a failure leaves the caller's bytes as they were.
  int32_t size = 0;
  int32_t result = m_table.get_chunk_size(m_instance, id, &size);
  if (result != PH_OK) {
    if (error) *error = "the plug-in has no chunk \"" + FourCharText(id) + "\" (" + std::to_string(result) + ")";
    return false;
  }
  // Also stops a negative size, which the conversion to size_t below would turn into a huge
  // allocation.
  if (size < PH_CHUNK_HEADER_SIZE) {
    if (error) *error = "the plug-in gave chunk \"" + FourCharText(id) + "\" an impossible size " + std::to_string(size);
    return false;
  }
  std::vector<uint8_t> bytes(size_t(size), 0);
  result = m_table.get_chunk(m_instance, id, bytes.data(), size);
  if (result != PH_OK) {
    if (error) *error = "the plug-in could not fill chunk \"" + FourCharText(id) + "\" (" + std::to_string(result) + ")";
    return false;
  }
  int32_t used = 0;
  // Copied with memcpy because a byte buffer cannot portably be read through an int32_t pointer.
  std::memcpy(&used, bytes.data() + PH_CHUNK_SIZE_OFFSET, sizeof(used));
  // The size field is the plug-in's claim; the record holds only what was asked for.
  if (used < PH_CHUNK_HEADER_SIZE || used > size) {
    if (error) {
      *error = "the plug-in's chunk \"" + FourCharText(id) + "\" claims " + std::to_string(used) + " bytes of " +
               std::to_string(size);
    }
    return false;
  }
  // Drops the unused tail: a valid size field of 80 in a buffer of 100 leaves 80 bytes.
  bytes.resize(size_t(used));
  if (record) record->swap(bytes);
  return true;
}

bool CInstance::RestoreChunk(uint32_t id, const std::vector<uint8_t>& record, std::string* error) {
  int32_t result = m_table.set_chunk(m_instance, id, record.data(), int32_t(record.size()));
  if (result != PH_OK && error) {
    *error = "the plug-in refused chunk \"" + FourCharText(id) + "\" (" + std::to_string(result) + ")";
  }
  return result == PH_OK;
}

bool CInstance::CompareChunk(uint32_t id, const std::vector<uint8_t>& record, bool* equal) const {
  int32_t same = 0;
  int32_t result = m_table.compare_chunk(m_instance, id, record.data(), int32_t(record.size()), &same);
  // A failed comparison also gives false, so only the return value tells "different" from "could
  // not compare".
  if (equal) *equal = result == PH_OK && same != 0;
  return result == PH_OK;
}

std::string CInstance::GetMIDIInputName() const {
  char input[256] = {0};
  char output[256] = {0};
  // One call fills both names under one capacity, so both buffers have the same size and the
  // unwanted name is discarded. Zeroed buffers give "" when nothing is written.
  m_table.get_midi_node_names(m_instance, input, output, int32_t(sizeof(input)));
  return input;
}

std::string CInstance::GetMIDIOutputName() const {
  char input[256] = {0};
  char output[256] = {0};
  m_table.get_midi_node_names(m_instance, input, output, int32_t(sizeof(output)));
  return output;
}

void CInstance::GetViewSize(int32_t* width, int32_t* height) const {
  int32_t w = 0;
  int32_t h = 0;
  m_table.get_view_size(m_instance, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

int32_t CInstance::OpenView(void* parentView, const PH_ViewCallbacks* callbacks) {
  return m_table.open_view(m_instance, parentView, callbacks);
}

void CInstance::CloseView() { m_table.close_view(m_instance); }

float CInstance::GetViewOpacity() const {
  float opacity = 1.0f;
  // Returns the constant, not the variable, so a value written by a failing call is not used.
  if (m_table.get_view_opacity(m_instance, &opacity) != PH_OK) return 1.0f;
  return opacity;
}

std::string CInstance::GetModelReport() const {
  int32_t length = 0;
  // The first call, without a buffer, only measures. The second gets one byte more for the
  // terminator: a length of 5 makes a buffer of 6.
  if (m_table.get_model_report(m_instance, nullptr, 0, &length) != PH_OK || length <= 0) return std::string();
  std::vector<char> text(size_t(length) + 1);
  m_table.get_model_report(m_instance, text.data(), int32_t(text.size()), nullptr);
  return std::string(text.data());
}

}  // namespace Host
}  // namespace PluginHost
