/*
 * Puts a plug-in's C++ process group and its processes behind a table of plain functions that a
 * host calls with opaque handles. GetBundleTable stores the factory, CreateGroup runs it, and
 * CreateInstance makes a process from one of the group's effect types; the remaining functions
 * work on one of those two handles. Null handles are answered here with an error code, a zero or
 * nothing done, before any object behind them is touched. Audio passes through Render, which
 * checks the host's buffers and brackets the process's work with the MIDI events of the block.
 */
#include "Platform/PluginHost/BundleTable.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/EffectType.h"
#include "Platform/PluginHost/MIDINode.h"
#include "Platform/PluginHost/ProcessAccess.h"
#include "Platform/PluginHost/ProcessGroup.h"

struct PH_Group {
  std::unique_ptr<PluginHost::CProcessGroup> group;
};

struct PH_Instance {
  std::unique_ptr<PluginHost::CProcess> process;
  // The same object as `process` seen as its MIDI class, not a second owner; null when the process
  // is not of that class.
  PluginHost::CEffectProcessMIDI* midi = nullptr;
};

namespace PluginHost {

namespace {

// Null until GetBundleTable has accepted a host; CreateGroup answers null while it is.
ProcessGroupFactory g_factory = nullptr;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

PH_Group* CreateGroup() {
  if (!g_factory) return nullptr;
  CProcessGroup* group = g_factory();
  if (!group) return nullptr;
  // The types are made before the handle goes out, so a host can count and index them from its
  // first call.
  group->CreateEffectTypes();
  // A failed allocation must reach the host as null, not as an exception. The group has no owner
  // yet at this point, hence the delete by hand.
  PH_Group* handle = new (std::nothrow) PH_Group;
  if (!handle) {
    delete group;
    return nullptr;
  }
  handle->group.reset(group);
  return handle;
}

void DestroyGroup(PH_Group* group) { delete group; }

int32_t GetIdentity(PH_Group* group, PH_Identity* identity) {
  if (!group || !identity) return PH_ERR_BAD_ARGUMENT;
  identity->manufacturer_id = group->group->GetManufacturerID();
  identity->version = group->group->GetVersion();
  identity->manufacturer_names = group->group->GetManufacturerNames().c_str();
  identity->plugin_names = group->group->GetPluginNames().c_str();
  return PH_OK;
}

int32_t GetEffectTypeCount(PH_Group* group) { return group ? group->group->GetEffectTypeCount() : 0; }

int32_t GetEffectType(PH_Group* group, int32_t index, PH_EffectTypeInfo* info) {
  if (!group || !info) return PH_ERR_BAD_ARGUMENT;
  const CEffectType* type = group->group->GetEffectType(index);
  if (!type) return PH_ERR_BAD_INDEX;
  *info = PH_EffectTypeInfo{};
  info->type_id = type->GetTypeID();
  info->product_id = type->GetProductID();
  info->attribute = type->GetTypeAttribute();
  info->input_format = type->GetInputFormat();
  info->output_format = type->GetOutputFormat();
  info->input_channels = ChannelsOfStemFormat(type->GetInputFormat());
  info->output_channels = ChannelsOfStemFormat(type->GetOutputFormat());
  const std::vector<int32_t>& capabilities = type->GetCapabilities();
  // The count is the full number even when the array below holds only the first
  // PH_MAX_CAPABILITIES, so a reader has to bound its loop by both.
  info->capability_count = int32_t(capabilities.size());
  for (size_t i = 0; i < capabilities.size() && i < PH_MAX_CAPABILITIES; ++i) info->capabilities[i] = capabilities[i];
  info->type_names = type->GetTypeNames().c_str();
  return PH_OK;
}

PH_Instance* CreateInstance(PH_Group* group, int32_t index, const PH_HostCallbacks* callbacks) {
  if (!group) return nullptr;
  const CEffectType* type = group->group->GetEffectType(index);
  if (!type) return nullptr;
  // Owned from the start, so the process is freed when allocating the handle fails.
  std::unique_ptr<CProcess> process(SProcessAccess::Create(*type, callbacks));
  if (!process) return nullptr;
  PH_Instance* instance = new (std::nothrow) PH_Instance;
  if (!instance) return nullptr;
  // Looked up once here, so Render needs no cast per block. It has to come before the move, which
  // leaves `process` null.
  instance->midi = dynamic_cast<CEffectProcessMIDI*>(process.get());
  instance->process = std::move(process);
  return instance;
}

void DestroyInstance(PH_Instance* instance) { delete instance; }

int32_t SetSampleRate(PH_Instance* instance, int32_t rate) {
  if (!instance || rate <= 0) return PH_ERR_BAD_ARGUMENT;
  return instance->process->UpdateSampleRate(rate);
}

int32_t GetLatency(PH_Instance* instance, int32_t* samples) {
  if (!instance || !samples) return PH_ERR_BAD_ARGUMENT;
  *samples = 0;
  return instance->process->GetLatency(samples);
}

// Each out pointer may be null on its own, and a null instance counts as having no channels.
void GetChannelCounts(PH_Instance* instance, int32_t* inputs, int32_t* outputs) {
  if (inputs) *inputs = instance ? instance->process->GetNumInputs() : 0;
  if (outputs) *outputs = instance ? instance->process->GetNumOutputs() : 0;
}

int32_t GetControlCount(PH_Instance* instance) { return instance ? instance->process->GetNumControls() : 0; }

// Null for a null instance as well as for an index the process has no control for, so the callers
// below report both as PH_ERR_BAD_INDEX.
CPluginControl* ControlOf(PH_Instance* instance, int32_t index) {
  return instance ? instance->process->GetControl(index) : nullptr;
}

int32_t GetControlInfo(PH_Instance* instance, int32_t index, PH_ControlInfo* info) {
  CPluginControl* control = ControlOf(instance, index);
  // A missing control is reported ahead of a null `info`, when both are wrong.
  if (!control || !info) return control ? PH_ERR_BAD_ARGUMENT : PH_ERR_BAD_INDEX;
  info->id = control->GetID();
  info->default_value = control->GetDefaultValue();
  info->steps = control->GetNumSteps();
  info->continuous = control->IsContinuous() ? 1 : 0;
  info->automatable = control->IsAutomatable(0) ? 1 : 0;
  info->enabled = control->IsEnabled() ? 1 : 0;
  info->orientation = control->GetOrientation();
  info->group = control->GetGroup();
  return PH_OK;
}

int32_t GetControlName(PH_Instance* instance, int32_t index, char* text, int32_t capacity) {
  CPluginControl* control = ControlOf(instance, index);
  if (!control) return PH_ERR_BAD_INDEX;
  if (!text || capacity < 1) return PH_ERR_BAD_ARGUMENT;
  // Terminated before and after the call: a control that writes nothing leaves an empty string,
  // and one that fills the buffer is cut at its last byte. A capacity of 1 thus gives an empty
  // string.
  text[0] = 0;
  control->GetNameOfLength(text, capacity);
  text[capacity - 1] = 0;
  return PH_OK;
}

// Formats the value passed in, not the control's current one, so a host can label values it has
// not set.
int32_t GetControlValueText(PH_Instance* instance, int32_t index, int32_t value, char* text, int32_t capacity) {
  CPluginControl* control = ControlOf(instance, index);
  if (!control) return PH_ERR_BAD_INDEX;
  if (!text || capacity < 1) return PH_ERR_BAD_ARGUMENT;
  text[0] = 0;
  control->GetValueText(text, capacity, value);
  text[capacity - 1] = 0;
  return PH_OK;
}

// Only converts: the result goes to the caller, who passes it to SetControlValue to apply it.
int32_t GetControlValueOfText(PH_Instance* instance, int32_t index, const char* text, int32_t* value) {
  CPluginControl* control = ControlOf(instance, index);
  if (!control) return PH_ERR_BAD_INDEX;
  if (!text || !value) return PH_ERR_BAD_ARGUMENT;
  *value = control->GetValueOfText(text);
  return PH_OK;
}

int32_t GetControlValue(PH_Instance* instance, int32_t index, int32_t* value) {
  CPluginControl* control = ControlOf(instance, index);
  if (!control) return PH_ERR_BAD_INDEX;
  if (!value) return PH_ERR_BAD_ARGUMENT;
  *value = control->GetValue();
  return PH_OK;
}

// Reads many values in one call. It stops at the first unknown index with the earlier values
// already written: for {0, 99, 1} with no control 99, only values[0] is filled. A count of 0
// succeeds even with null arrays.
int32_t GetControlValues(PH_Instance* instance, const int32_t* indices, int32_t count, int32_t* values) {
  if (!instance || count < 0 || (count > 0 && (!indices || !values))) return PH_ERR_BAD_ARGUMENT;
  const CProcess& process = *instance->process;
  for (int32_t i = 0; i < count; ++i) {
    const CPluginControl* control = process.GetControl(indices[i]);
    if (!control) return PH_ERR_BAD_INDEX;
    values[i] = control->GetValue();
  }
  return PH_OK;
}

// The change goes through the process rather than straight to the control; the lookup only rejects
// unknown indices first.
int32_t SetControlValue(PH_Instance* instance, int32_t index, int32_t value) {
  if (!ControlOf(instance, index)) return PH_ERR_BAD_INDEX;
  return instance->process->ControlChanged(index, value);
}

// Runs one block: checks the buffers, opens the MIDI block if the instance has one, renders, then
// closes it to learn how many events came out. Has no return code, so an unusable call shows only
// as cleared outputs and a MIDI count of 0.
void Render(PH_Instance* instance, const float* const* inputs, int32_t inputCount, float* const* outputs,
            int32_t outputCount, int32_t frames, const PH_MidiEvent* midiIn, int32_t midiInCount,
            PH_MidiEvent* midiOut, int32_t midiOutCapacity, int32_t* midiOutCount) {
  // Set ahead of every return, so a skipped block never leaves the host with an old count.
  if (midiOutCount) *midiOutCount = 0;
  if (!instance) return;
  CProcess& process = *instance->process;
  // A negative length becomes an empty block, which still goes through the render and MIDI calls
  // below.
  if (frames < 0) frames = 0;
  // A host that hands over fewer buffers than the instance has channels gets
  // its outputs cleared and the block skipped: the plug-in never sees null.
  bool complete = inputs && outputs && inputCount >= process.GetNumInputs() && outputCount >= process.GetNumOutputs();
  // `complete` in the loop condition does two jobs: it stops at the first null buffer, and it
  // keeps the arrays unread when they are null or too short.
  for (int32_t c = 0; complete && c < process.GetNumInputs(); ++c) complete = inputs[c] != nullptr;
  for (int32_t c = 0; complete && c < process.GetNumOutputs(); ++c) complete = outputs[c] != nullptr;
  if (!complete) {
    // Goes by the host's own count, not the instance's: given one buffer where two are needed,
    // that one is zeroed and nothing past it is touched.
    for (int32_t c = 0; outputs && c < outputCount; ++c) {
      if (outputs[c] && frames > 0) std::memset(outputs[c], 0, size_t(frames) * sizeof(float));
    }
    return;
  }
  if (instance->midi) {
    // Must precede the render, and EndBlock must follow it. The counts are forced into range, so
    // -3 becomes 0 and an oversized count becomes the per-block maximum.
    SProcessAccess::BeginBlock(*instance->midi, midiIn, Clamp(midiInCount, 0, PH_MAX_MIDI_EVENTS_PER_BLOCK), midiOut,
                               Clamp(midiOutCapacity, 0, PH_MAX_MIDI_EVENTS_PER_BLOCK));
  }
  process.RenderAudio(inputs, outputs, frames);
  if (instance->midi) {
    int32_t count = SProcessAccess::EndBlock(*instance->midi);
    if (midiOutCount) *midiOutCount = count;
  }
}

int32_t GetChunkCount(PH_Instance* instance) { return instance ? instance->process->GetChunkCount() : 0; }

int32_t GetChunkInfo(PH_Instance* instance, int32_t index, PH_ChunkInfo* info) {
  if (!instance || !info) return PH_ERR_BAD_ARGUMENT;
  const auto& chunks = SProcessAccess::Chunks(*instance->process);
  // The vector's own indexing checks nothing, so the range is tested here.
  if (index < 0 || index >= int32_t(chunks.size())) return PH_ERR_BAD_INDEX;
  info->id = chunks[size_t(index)].id;
  info->name = chunks[size_t(index)].name.c_str();
  return PH_OK;
}

int32_t GetChunkSize(PH_Instance* instance, uint32_t id, int32_t* size) {
  if (!instance || !size) return PH_ERR_BAD_ARGUMENT;
  *size = 0;
  int32_t result = instance->process->GetChunkSize(id, size);
  // GetChunk refuses a capacity below the header size, so a smaller answer is raised to one it
  // accepts.
  if (result == PH_OK && *size < PH_CHUNK_HEADER_SIZE) *size = PH_CHUNK_HEADER_SIZE;
  return result;
}

int32_t GetChunk(PH_Instance* instance, uint32_t id, uint8_t* record, int32_t capacity) {
  if (!instance || !record) return PH_ERR_BAD_ARGUMENT;
  if (capacity < PH_CHUNK_HEADER_SIZE) return PH_ERR_BAD_CHUNK;
  // The header is filled in before the process sees it: a process that only returns PH_OK yields a
  // valid record with the requested identifier and no data after the header.
  std::memset(record, 0, PH_CHUNK_HEADER_SIZE);
  CChunkRecord chunk(record, capacity);
  chunk.SetIdentifier(id);
  chunk.SetSize(PH_CHUNK_HEADER_SIZE);
  int32_t result = instance->process->GetChunk(id, chunk);
  if (result != PH_OK) return result;
  // A size field the record cannot hold would send the host reading past it.
  int32_t size = chunk.GetSize();
  if (size < PH_CHUNK_HEADER_SIZE || size > capacity) return PH_ERR_BAD_CHUNK;
  return PH_OK;
}

int32_t SetChunk(PH_Instance* instance, uint32_t id, const uint8_t* record, int32_t length) {
  if (!instance || !record) return PH_ERR_BAD_ARGUMENT;
  // The record must at least hold its header before it is wrapped for reading; SetChunk and
  // CompareChunk both insist on this.
  if (length < PH_CHUNK_HEADER_SIZE) return PH_ERR_BAD_CHUNK;
  return instance->process->SetChunk(id, CConstChunkRecord(record, length));
}

int32_t CompareChunk(PH_Instance* instance, uint32_t id, const uint8_t* record, int32_t length, int32_t* equal) {
  if (!instance || !record || !equal) return PH_ERR_BAD_ARGUMENT;
  *equal = 0;
  if (length < PH_CHUNK_HEADER_SIZE) return PH_ERR_BAD_CHUNK;
  // Starts as false, so a process that fails without answering reports the chunks as different.
  bool same = false;
  int32_t result = instance->process->CompareChunk(id, CConstChunkRecord(record, length), &same);
  *equal = same ? 1 : 0;
  return result;
}

// An instance without MIDI, or without one of the nodes, gets an empty name for it and still
// PH_OK.
int32_t GetMIDINodeNames(PH_Instance* instance, char* inputName, char* outputName, int32_t capacity) {
  if (!instance) return PH_ERR_BAD_ARGUMENT;
  CEffectProcessMIDI* midi = instance->midi;
  CopyTextOfLength(midi && midi->GetMIDIInputNode() ? midi->GetMIDIInputNode()->GetName().c_str() : "", inputName,
                   capacity);
  CopyTextOfLength(midi && midi->GetMIDIOutputNode() ? midi->GetMIDIOutputNode()->GetName().c_str() : "",
                   outputName, capacity);
  return PH_OK;
}

int32_t GetViewSize(PH_Instance* instance, int32_t* width, int32_t* height) {
  if (!instance || !width || !height) return PH_ERR_BAD_ARGUMENT;
  // An empty or inverted rectangle gives 0 rather than a negative size: left 10 and right 4 make a
  // width of 0, not -6.
  SRect rect;
  instance->process->GetViewSize(&rect);
  *width = rect.right > rect.left ? rect.right - rect.left : 0;
  *height = rect.bottom > rect.top ? rect.bottom - rect.top : 0;
  return PH_OK;
}

int32_t GetModelReport(PH_Instance* instance, char* text, int32_t capacity, int32_t* length) {
  if (!instance || capacity < 0 || (capacity > 0 && !text)) return PH_ERR_BAD_ARGUMENT;
  std::string report;
  instance->process->GetModelReport(&report);
  // The length is that of the whole report, whatever the capacity: 300 characters asked for with a
  // capacity of 100 still answer 300. A capacity of 0 with null text is accepted, so a host can
  // ask for the length first.
  if (length) *length = report.size() > size_t(INT32_MAX) ? INT32_MAX : int32_t(report.size());
  CopyTextOfLength(report.c_str(), text, capacity);
  return PH_OK;
}

int32_t OpenView(PH_Instance* instance, void* parentView, const PH_ViewCallbacks* callbacks) {
  if (!instance || !parentView) return PH_ERR_BAD_ARGUMENT;
  return instance->process->OpenView(parentView, callbacks);
}

int32_t CloseView(PH_Instance* instance) {
  if (!instance) return PH_ERR_BAD_ARGUMENT;
  instance->process->CloseView();
  return PH_OK;
}

int32_t GetViewOpacity(PH_Instance* instance, float* opacity) {
  if (!instance || !opacity) return PH_ERR_BAD_ARGUMENT;
  *opacity = instance->process->GetViewOpacity();
  return PH_OK;
}

// Filled by position, so the entries must stand in the order of the fields of PH_BundleTable; two
// of the same signature swapped would compile and call the wrong function. The leading version and
// size describe the table to the host.
const PH_BundleTable kTable = {
    PLUGINHOST_ABI_VERSION, sizeof(PH_BundleTable),
    CreateGroup,            DestroyGroup,
    GetIdentity,            GetEffectTypeCount,
    GetEffectType,          CreateInstance,
    DestroyInstance,        SetSampleRate,
    GetLatency,             GetChannelCounts,
    GetControlCount,        GetControlInfo,
    GetControlName,         GetControlValueText,
    GetControlValueOfText,  GetControlValue,
    SetControlValue,        Render,
    GetChunkCount,          GetChunkInfo,
    GetChunkSize,           GetChunk,
    SetChunk,               CompareChunk,
    GetMIDINodeNames,       GetViewSize,
    GetModelReport,         OpenView,
    CloseView,              GetViewOpacity,
    GetControlValues,
};

}  // namespace

// Only an exact version match gets the table, and a refused call leaves the factory as it was. A
// later accepted call replaces the factory for groups still to be created; existing ones keep
// their objects.
const PH_BundleTable* GetBundleTable(uint32_t hostAbiVersion, ProcessGroupFactory factory) {
  if (hostAbiVersion != PLUGINHOST_ABI_VERSION) return nullptr;
  g_factory = factory;
  return &kTable;
}

}  // namespace PluginHost
