#pragma once
// One plug-in instance as the library drives it. The plug-in derives from
// CEffectProcessMIDI (or CProcess without MIDI) and overrides what it needs; the
// library calls, in this order: the process creator of the effect type,
// SetupControls, Initialize, UpdateSampleRate, then RenderAudio once per block
// and the control, chunk and view operations in between; finally the virtual
// destructor. The process owns its controls and its view.
//
// Threads: RenderAudio and the MIDI node calls run on the host's audio thread;
// SetControlValue, TouchControl, ReleaseControl, ControlChanged and the master
// bypass flag may be used on any thread and never block; everything else runs
// on the host's main thread, never during RenderAudio.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PluginHost/CustomView.h"
#include "Platform/PluginHost/PluginABI.h"
#include "Platform/PluginHost/PluginControl.h"
#include "Platform/PluginHost/PluginTypes.h"

namespace PluginHost {

class CEffectType;
struct SProcessAccess;

class CProcess {
public:
  CProcess();
  CProcess(const CProcess&) = delete;
  CProcess& operator=(const CProcess&) = delete;
  virtual ~CProcess();

  // --- Operations the plug-in overrides; the base is the library's handling.

  // Chunks declared with DefineChunk: the base answers with an empty record
  // (the header alone) and accepts restores; other identifiers give
  // PH_ERR_UNKNOWN_CHUNK.  [main]
  virtual int32_t GetChunkSize(uint32_t id, int32_t* size);
  // The library has written the identifier and a size field of 56 before the call.  [main]
  virtual int32_t GetChunk(uint32_t id, CChunkRecord& record);
  virtual int32_t SetChunk(uint32_t id, const CConstChunkRecord& record);  // [main]
  // The base sets *equal to true for declared chunks.  [main]
  virtual int32_t CompareChunk(uint32_t id, const CConstChunkRecord& record, bool* equal);
  // The base answers an empty rectangle.  [main]
  virtual void GetViewSize(SRect* rect);
  // A new view for the editor, or null (the base: none).  [main]
  virtual CCustomView* CreateCustomView() { return nullptr; }
  // The host's window port for the view, null when the host closes it.  [main]
  virtual void SetViewPort(void* port) { m_viewPort = port; }
  // The opacity the host should give the editor's window (the base: opaque).  [main]
  virtual float GetViewOpacity() { return 1.0f; }
  // The base stores every control's default value without notifying.  [main]
  virtual void Initialize();
  // The plug-in adds its controls here (the base adds none).  [main]
  virtual void SetupControls() {}
  virtual int32_t GetLatency(int32_t* samples);  // [main]
  // The base copies inputs to outputs and clears outputs without an input.  [audio]
  virtual void RenderAudio(const float* const* inputs, float* const* outputs, int32_t frames);
  // The base stores the rate.  [main]
  virtual int32_t UpdateSampleRate(int32_t rate);
  // A control's value changed (by the host or by SetControlValue); the base
  // stores it in the control.  [any]
  virtual int32_t ControlChanged(int32_t index, int32_t value);
  // For tools: what the plug-in tells about its own data model, as lines of
  // text (the base: nothing).  [main]
  virtual void GetModelReport(std::string* text) { text->clear(); }
  // The host starts the audio again after a pause: the plug-in forgets what
  // it heard (filter memories, tails) and keeps its settings (the base: nothing).  [main]
  virtual void ResetAudio() {}
  // The plug-in's factory presets, by index: their number, the name of one
  // and loading it as the editor's menu does (false when it was refused). The
  // base has none.  [main]
  virtual int32_t GetFactoryPresetCount() { return 0; }
  virtual bool GetFactoryPresetName(int32_t index, std::string* name) { return false; }
  virtual bool LoadFactoryPreset(int32_t index) { return false; }

  // --- The library's own operations.

  // Takes ownership; the control's index is the number of controls after the
  // call (controls are numbered from 1).  [main]
  int32_t AddControl(CPluginControl* control);
  int32_t GetNumControls() const { return int32_t(m_controls.size()); }  // [any]
  // Null outside 1 … GetNumControls().  [any]
  CPluginControl* GetControl(int32_t index) const {
    return index < 1 || index > GetNumControls() ? nullptr : m_controls[size_t(index - 1)].get();
  }
  // Which control is the host's master bypass (0: none).  [main]
  void SetMasterBypassControlIndex(int32_t index) { m_masterBypassIndex = index; }
  int32_t GetMasterBypassControlIndex() const { return m_masterBypassIndex; }
  void SetMasterBypassed(bool bypassed) { m_masterBypassed.store(bypassed, std::memory_order_relaxed); }  // [any]
  bool IsMasterBypassed() const { return m_masterBypassed.load(std::memory_order_relaxed); }       // [any]

  // The plug-in changes a control: the host is told (and may record it), then
  // the change comes back through ControlChanged.  [any]
  int32_t SetControlValue(int32_t index, int32_t value);
  // The user starts and ends a gesture on a control; the host is told.  [any]
  void TouchControl(int32_t index);
  void ReleaseControl(int32_t index);
  // Something for the host's log (PH_MESSAGE_WARNING, PH_MESSAGE_ERROR), while
  // answering one of the host's calls.  [main]
  void ReportMessage(int32_t level, const char* text);

  int32_t GetSampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }  // [any]
  // The host's channel counts of this instance (its effect type's formats).  [any]
  int32_t GetNumInputs() const { return m_inputs; }
  int32_t GetNumOutputs() const { return m_outputs; }

  // Declares a chunk the plug-in stores its state in; the third value is kept
  // for the library.  [main]
  void DefineChunk(uint32_t id, const char* name, int32_t reserved);
  bool IsChunkDefined(uint32_t id) const;
  int32_t GetChunkCount() const { return int32_t(m_chunks.size()); }  // [main]

  // The view created for the host, or null.  [main]
  CPlugInView* GetPlugInView() const { return m_view.get(); }
  void* GetViewPort() const { return m_viewPort; }

  // The host shows the editor in its view `parent`: the plug-in's view is made
  // on first use, sized, and the port handed on; PH_ERR_NOT_SUPPORTED when the
  // plug-in has none. CloseView takes the port away and forgets the callbacks.  [main]
  int32_t OpenView(void* parent, const PH_ViewCallbacks* callbacks);
  void CloseView();
  // What the plug-in tells the host of its view; nothing while it is closed.  [main]
  void ReportViewSize(int32_t width, int32_t height);
  void ReportViewOpacity(float opacity);
  void ReportUnusedKey(const char* characters, uint32_t modifiers, uint32_t keyCode);

private:
  friend struct SProcessAccess;

  struct SChunk {
    uint32_t id;
    std::string name;
  };

  std::vector<std::unique_ptr<CPluginControl>> m_controls;
  int32_t m_masterBypassIndex = 0;
  std::atomic<bool> m_masterBypassed{false};
  std::atomic<int32_t> m_sampleRate{44100};
  int32_t m_inputs = 0;
  int32_t m_outputs = 0;
  std::vector<SChunk> m_chunks;
  PH_HostCallbacks m_host{};
  std::unique_ptr<CPlugInView> m_view;
  void* m_viewPort = nullptr;
  PH_ViewCallbacks m_viewHost{};
};

class CEffectProcess : public CProcess {};

class CEffectMIDIOtherBufferedNode;
class CEffectMIDIRTASBufferedOutputNode;
class CMIDINode;

// An effect instance with MIDI input and output nodes.
class CEffectProcessMIDI : public CEffectProcess {
public:
  CEffectProcessMIDI();
  // Unregisters the nodes still registered (they stay the plug-in's).
  ~CEffectProcessMIDI() override;

  // Opens and closes the instance's MIDI connection; closing unregisters the
  // nodes. Both give PH_OK.  [main]
  int32_t OpenMIDIConnection();
  int32_t CloseMIDIConnection();
  bool IsMIDIConnectionOpen() const { return m_midiOpen; }

  // Register a node (not owned) on the open connection; the channel mask and
  // the further value are kept for the library. One node of each kind; a
  // second replaces the first. PH_ERR_NOT_SUPPORTED without a connection.  [main]
  int32_t RegisterMIDIInputNode(CEffectMIDIOtherBufferedNode* node, int32_t channelMask, int32_t reserved);
  int32_t RegisterMIDIOutputNode(CEffectMIDIRTASBufferedOutputNode* node, int32_t channelMask);
  CEffectMIDIOtherBufferedNode* GetMIDIInputNode() const { return m_inputNode; }
  CEffectMIDIRTASBufferedOutputNode* GetMIDIOutputNode() const { return m_outputNode; }

  // The host MIDI source connected to the instance's input (1 once an input
  // node is registered, 0 before).  [audio]
  int32_t GetMIDIInputBinding() const { return m_inputBinding; }

private:
  friend struct SProcessAccess;
  friend class CEffectMIDIOtherBufferedNode;
  friend class CEffectMIDIRTASBufferedOutputNode;
  friend class CMIDINode;

  void Unregister(CMIDINode* node);

  bool m_midiOpen = false;
  CEffectMIDIOtherBufferedNode* m_inputNode = nullptr;
  CEffectMIDIRTASBufferedOutputNode* m_outputNode = nullptr;
  int32_t m_inputBinding = 0;
  // The current block's MIDI, set by the library around RenderAudio.
  const SMIDIEvent* m_blockIn = nullptr;
  int32_t m_blockInCount = 0;
  SMIDIEvent* m_blockOut = nullptr;
  int32_t m_blockOutCapacity = 0;
  int32_t m_blockOutCount = 0;
};

}  // namespace PluginHost
