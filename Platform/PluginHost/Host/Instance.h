#pragma once
// One effect instance driven by the host: sample rate, controls, render on the
// instance's own audio thread, chunks and MIDI. Every operation runs on the
// host's main thread; Render hands the block to the audio thread and waits for
// it, so the plug-in never sees the two threads at once.
//
// What the plug-in tells the host about its controls (values it sets, touches
// and releases) is counted per control, lock-free, for the caller to inspect.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PluginHost/Host/AudioThread.h"
#include "Platform/PluginHost/PluginABI.h"

namespace PluginHost {
namespace Host {

class CBundle;

struct SControlInfo {
  int32_t index = 0;
  uint32_t id = 0;
  int32_t defaultValue = 0;
  int32_t steps = 0;
  bool continuous = false;
  bool automatable = true;
  bool enabled = true;
};

struct SChunkInfo {
  uint32_t id = 0;
  std::string name;
};

class CInstance {
public:
  // Made by CBundle::CreateInstance.
  CInstance(std::shared_ptr<CBundle> bundle);
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;
  // Destroys the plug-in instance (on the main thread), then the audio thread.
  ~CInstance();

  int32_t GetInputCount() const { return m_inputs; }
  int32_t GetOutputCount() const { return m_outputs; }
  int32_t GetSampleRate() const { return m_sampleRate; }
  bool SetSampleRate(int32_t rate);
  int32_t GetLatency() const;

  // Controls are numbered from 1.
  int32_t GetControlCount() const { return m_controlCount; }
  bool GetControlInfo(int32_t index, SControlInfo* info) const;
  // The name fitted into `capacity` bytes (terminator included).
  std::string GetControlName(int32_t index, int32_t capacity = 32) const;
  std::string GetValueText(int32_t index, int32_t value, int32_t capacity = 32) const;
  bool GetValueOfText(int32_t index, const char* text, int32_t* value) const;
  int32_t GetControlValue(int32_t index) const {
    int32_t value = 0;
    m_table.get_control_value(m_instance, index, &value);
    return value;
  }
  // values[i] for indices[i], in one call into the plug-in; false (the rest
  // left as they were) at an index that names no control.  [any]
  bool GetControlValues(const int32_t* indices, int32_t count, int32_t* values) const {
    return m_table.get_control_values(m_instance, indices, count, values) == PH_OK;
  }
  // The host's change of a control (user or automation).
  bool SetControlValue(int32_t index, int32_t value);

  // What the plug-in did to control `index` so far: SetControlValue calls (and
  // the last value), touches and releases.
  int32_t GetPluginSetCount(int32_t index) const;
  int32_t GetPluginSetValue(int32_t index) const;
  int32_t GetTouchCount(int32_t index) const;
  int32_t GetReleaseCount(int32_t index) const;
  // The messages the plug-in sent for the host's log since the last call, each
  // "warning: " or "error: " and its text, oldest first.
  std::vector<std::string> TakeMessages();

  // One block of `frames` samples on the audio thread. MIDI in (in frame order,
  // at most PH_MAX_MIDI_EVENTS_PER_BLOCK used) goes to the plug-in; its MIDI out
  // replaces *midiOut when given.
  void Render(const float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
              int32_t frames, const std::vector<PH_MidiEvent>* midiIn = nullptr,
              std::vector<PH_MidiEvent>* midiOut = nullptr);
  // A function the audio thread calls right before (begin = true) and right
  // after (begin = false) each render of the plug-in, for hosts that watch what
  // the plug-in does on that thread (allocations, locks). Null removes it.
  using RenderWatch = void (*)(void* user, bool begin);
  void SetRenderWatch(RenderWatch watch, void* user) {
    m_watch = watch;
    m_watchUser = user;
  }
  // Runs job(argument) on this instance's audio thread, for hosts that watch
  // what happens there.
  void RunOnAudioThread(CAudioThread::Job job, void* argument) { m_audio.Run(job, argument); }
  // The same without waiting, for a host whose render loop runs on the audio
  // thread while it reads and writes blocks ahead and behind: no other call
  // of the instance until FinishOnAudioThread, but those the ABI allows on any
  // thread.  [main]
  void StartOnAudioThread(CAudioThread::Job job, void* argument) { m_audio.Start(job, argument); }
  void FinishOnAudioThread() { m_audio.Wait(); }
  // One block rendered on the calling thread, which is this instance's audio
  // thread (inside a job given to it), with the render watch around it.
  // MIDI out goes into midiOut (at most midiOutCapacity events).  [audio]
  void RenderHere(const float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                  int32_t frames, const PH_MidiEvent* midiIn, int32_t midiInCount, PH_MidiEvent* midiOut,
                  int32_t midiOutCapacity, int32_t* midiOutCount);
  std::thread::id GetAudioThreadID() const { return m_audio.GetID(); }

  std::vector<SChunkInfo> GetChunks() const;
  // The whole record (header included) as the plug-in fills it, cut to its size
  // field; a size field outside the header and the size asked for is an error.
  bool SaveChunk(uint32_t id, std::vector<uint8_t>* record, std::string* error) const;
  bool RestoreChunk(uint32_t id, const std::vector<uint8_t>& record, std::string* error);
  bool CompareChunk(uint32_t id, const std::vector<uint8_t>& record, bool* equal) const;

  std::string GetMIDIInputName() const;
  std::string GetMIDIOutputName() const;
  // Width and height of the editor view; 0, 0 without one.
  void GetViewSize(int32_t* width, int32_t* height) const;
  // The plug-in's account of its data model ("" without one).
  std::string GetModelReport() const;
  // Opens the editor inside a view of the native layer; the callbacks (may be
  // null, copied by the plug-in) hear of its size, opacity and unused keys.
  // The plug-in's result (PH_ERR_NOT_SUPPORTED without a view).
  int32_t OpenView(void* parentView, const PH_ViewCallbacks* callbacks);
  void CloseView();
  float GetViewOpacity() const;  // 1 without a view

  // For CBundle: takes the plug-in instance made with the callbacks of GetCallbacks.
  const PH_HostCallbacks* GetCallbacks() const { return &m_callbacks; }
  void Attach(PH_Instance* instance, int32_t sampleRate);

private:
  struct SControlState {
    std::atomic<int32_t> sets{0};
    std::atomic<int32_t> lastSet{0};
    std::atomic<int32_t> touches{0};
    std::atomic<int32_t> releases{0};
  };
  struct SBlock;

  static void OnControlSet(void* user, int32_t index, int32_t value);
  static void OnControlTouched(void* user, int32_t index);
  static void OnControlReleased(void* user, int32_t index);
  static void OnMessage(void* user, int32_t level, const char* text);
  static void RenderOnAudioThread(void* block);
  SControlState* StateOf(int32_t index) const;

  std::shared_ptr<CBundle> m_bundle;
  const PH_BundleTable& m_table;
  PH_Instance* m_instance = nullptr;
  PH_HostCallbacks m_callbacks;
  int32_t m_inputs = 0;
  int32_t m_outputs = 0;
  int32_t m_sampleRate = 0;
  int32_t m_controlCount = 0;
  std::unique_ptr<SControlState[]> m_states;
  std::atomic<int32_t> m_stateCount{0};
  std::vector<PH_MidiEvent> m_midiOut;
  std::mutex m_messagesLock;
  std::vector<std::string> m_messages;
  RenderWatch m_watch = nullptr;
  void* m_watchUser = nullptr;
  CAudioThread m_audio;
};

}  // namespace Host
}  // namespace PluginHost
