/*
 * Gives a plug-in instance its default behaviour, so that a plug-in overrides just what differs. A
 * control change made by the plug-in goes to the host first and then through the virtual
 * ControlChanged, which stores it. The editor view is made on the first opening and kept, while
 * the port and callbacks last from OpenView to CloseView. Each host callback is tested for null
 * before it is called, so an instance also works with none set. The MIDI variant links nodes and
 * process by plain pointers in both directions, and Unregister clears both ends.
 */
#include "Platform/PluginHost/EffectProcess.h"

#include <cstring>

#include "Platform/PluginHost/MIDINode.h"

namespace PluginHost {

CProcess::CProcess() {}

// Controls and view go with the library's part of the instance, after the plug-in's part.
CProcess::~CProcess() {}

int32_t CProcess::GetChunkSize(uint32_t id, int32_t* size) {
  if (!IsChunkDefined(id)) return PH_ERR_UNKNOWN_CHUNK;
  if (size) *size = kChunkHeaderSize;
  return PH_OK;
}

int32_t CProcess::GetChunk(uint32_t id, CChunkRecord& record) {
  if (!IsChunkDefined(id)) return PH_ERR_UNKNOWN_CHUNK;
  record.SetSize(kChunkHeaderSize);
  return PH_OK;
}

int32_t CProcess::SetChunk(uint32_t id, const CConstChunkRecord&) {
  return IsChunkDefined(id) ? PH_OK : PH_ERR_UNKNOWN_CHUNK;
}

int32_t CProcess::CompareChunk(uint32_t id, const CConstChunkRecord&, bool* equal) {
  if (!IsChunkDefined(id)) return PH_ERR_UNKNOWN_CHUNK;
  if (equal) *equal = true;
  return PH_OK;
}

void CProcess::GetViewSize(SRect* rect) {
  if (rect) *rect = SRect();
}

int32_t CProcess::OpenView(void* parent, const PH_ViewCallbacks* callbacks) {
  if (parent == nullptr) return PH_ERR_BAD_ARGUMENT;
  // Closing keeps the view, so a second opening reuses it instead of creating another.
  if (!m_view) m_view.reset(CreateCustomView());
  if (!m_view) return PH_ERR_NOT_SUPPORTED;
  // The table is copied before the virtual calls below, so an override of GetViewSize or
  // SetViewPort can already report to the host.
  m_viewHost = callbacks != nullptr ? *callbacks : PH_ViewCallbacks{};
  SRect bounds;
  GetViewSize(&bounds);
  m_view->SetBounds(bounds);
  SetViewPort(parent);
  return PH_OK;
}

void CProcess::CloseView() {
  // An override of SetViewPort must call the base: if m_viewPort stays null, the plug-in is not
  // told of the closing. The callbacks are cleared afterwards, so it can still report while losing
  // its port.
  if (m_viewPort != nullptr) SetViewPort(nullptr);
  m_viewHost = PH_ViewCallbacks{};
}

void CProcess::ReportViewSize(int32_t width, int32_t height) {
  if (m_viewHost.size_changed) m_viewHost.size_changed(m_viewHost.user, width, height);
}

void CProcess::ReportViewOpacity(float opacity) {
  if (m_viewHost.opacity_changed) m_viewHost.opacity_changed(m_viewHost.user, opacity);
}

void CProcess::ReportUnusedKey(const char* characters, uint32_t modifiers, uint32_t keyCode) {
  if (m_viewHost.key_down) m_viewHost.key_down(m_viewHost.user, characters ? characters : "", modifiers, keyCode);
}

void CProcess::Initialize() {
  for (auto& control : m_controls) control->StoreValue(control->GetDefaultValue());
}

int32_t CProcess::GetLatency(int32_t* samples) {
  if (samples) *samples = 0;
  return PH_OK;
}

void CProcess::RenderAudio(const float* const* inputs, float* const* outputs, int32_t frames) {
  for (int32_t c = 0; c < m_outputs; ++c) {
    // A negative count would turn into a huge size_t in the byte counts below.
    if (!outputs || !outputs[c] || frames <= 0) continue;
    if (c < m_inputs && inputs && inputs[c]) {
      // memmove, because the host's input and output may be the same buffer. With 1 input and 2
      // outputs, output 0 gets the copy and output 1 is cleared.
      std::memmove(outputs[c], inputs[c], size_t(frames) * sizeof(float));
    } else {
      std::memset(outputs[c], 0, size_t(frames) * sizeof(float));
    }
  }
}

int32_t CProcess::UpdateSampleRate(int32_t rate) {
  m_sampleRate.store(rate, std::memory_order_relaxed);
  return PH_OK;
}

int32_t CProcess::ControlChanged(int32_t index, int32_t value) {
  CPluginControl* control = GetControl(index);
  if (!control) return PH_ERR_BAD_INDEX;
  control->StoreValue(value);
  return PH_OK;
}

int32_t CProcess::AddControl(CPluginControl* control) {
  if (!control) return PH_ERR_BAD_ARGUMENT;
  m_controls.emplace_back(control);
  return GetNumControls();
}

int32_t CProcess::SetControlValue(int32_t index, int32_t value) {
  // Checked first, so the host never hears of an index without a control; 0 is refused too.
  if (!GetControl(index)) return PH_ERR_BAD_INDEX;
  if (m_host.control_set) m_host.control_set(m_host.user, index, value);
  return ControlChanged(index, value);
}

void CProcess::TouchControl(int32_t index) {
  if (GetControl(index) && m_host.control_touched) m_host.control_touched(m_host.user, index);
}

void CProcess::ReleaseControl(int32_t index) {
  if (GetControl(index) && m_host.control_released) m_host.control_released(m_host.user, index);
}

void CProcess::ReportMessage(int32_t level, const char* text) {
  if (m_host.message) m_host.message(m_host.user, level, text ? text : "");
}

void CProcess::DefineChunk(uint32_t id, const char* name, int32_t) {
  // A repeated identifier keeps its first entry and name.
  if (IsChunkDefined(id)) return;
  m_chunks.push_back(SChunk{id, name ? name : ""});
}

bool CProcess::IsChunkDefined(uint32_t id) const {
  for (const SChunk& chunk : m_chunks) {
    if (chunk.id == id) return true;
  }
  return false;
}

CEffectProcessMIDI::CEffectProcessMIDI() {}

// Nodes may outlive the process, so their back pointers are cleared here.
CEffectProcessMIDI::~CEffectProcessMIDI() { CloseMIDIConnection(); }

int32_t CEffectProcessMIDI::OpenMIDIConnection() {
  m_midiOpen = true;
  return PH_OK;
}

int32_t CEffectProcessMIDI::CloseMIDIConnection() {
  if (m_inputNode) Unregister(m_inputNode);
  if (m_outputNode) Unregister(m_outputNode);
  m_midiOpen = false;
  return PH_OK;
}

int32_t CEffectProcessMIDI::RegisterMIDIInputNode(CEffectMIDIOtherBufferedNode* node, int32_t, int32_t) {
  if (!m_midiOpen || !node) return PH_ERR_NOT_SUPPORTED;
  // Registering the same node again skips this. For a different one, Unregister resets the binding
  // to 0, so the binding has to be set after it.
  if (m_inputNode && m_inputNode != node) Unregister(m_inputNode);
  m_inputNode = node;
  node->m_process = this;
  m_inputBinding = 1;
  return PH_OK;
}

int32_t CEffectProcessMIDI::RegisterMIDIOutputNode(CEffectMIDIRTASBufferedOutputNode* node, int32_t) {
  if (!m_midiOpen || !node) return PH_ERR_NOT_SUPPORTED;
  if (m_outputNode && m_outputNode != node) Unregister(m_outputNode);
  m_outputNode = node;
  node->m_process = this;
  return PH_OK;
}

// The node must not be null. It is compared with both slots, so one function serves both kinds.
void CEffectProcessMIDI::Unregister(CMIDINode* node) {
  if (node == m_inputNode) {
    m_inputNode = nullptr;
    m_inputBinding = 0;
  }
  if (node == m_outputNode) m_outputNode = nullptr;
  node->m_process = nullptr;
}

}  // namespace PluginHost
