#pragma once
// One plug-in instance as the host sees it: the plug-in internals (product
// filter, parameters, settings, editor) bound to the library's effect process.
//
// Host controls, plug-in inputs and filter parameters are numbered as
// CPluginParamLayout says: control 1 is the master bypass (plug-in input 0),
// then the other inputs, then the outputs ("OUT:" names).
//
// Render, per block: controller messages of the MIDI input onto the input
// parameters (and the last message); the parameters' changes since the last
// block as a straight ramp over this block (two variations), the reached values
// on the block after (one variation), nothing while they stay (none). Two
// kinds of change apply at the block's first sample instead of ramping: every
// value on the first block after the filter was initialised (values set before
// rendering starts, such as a restored state, sound from sample 0), and the
// changes of stepped parameters (switches, enumerations, integers). Then the
// filter through the bypass manager — its tail when the input is silent; at
// the output refresh rate the output values to the host controls (as
// automation when the output's automation setting is on), to the MIDI output
// and to the editor's copies.
//
// Threads: render and everything it calls [audio]; construction, controls,
// initialise, rate, latency, chunks and destruction [main].

#include <cstdint>
#include <memory>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Audio/Plugin/AudioPluginInternals.h"
#include "Nimbal/Audio/Plugin/MIDICCMessage.h"
#include "Nimbal/Audio/Plugin/PluginParamLayout.h"
#include "NimbalExt/RTASPlugin/RTASParamAdapter.h"
#include "NimbalExt/RTASPlugin/RTASPluginView.h"
#include "NimbalExt/RTASPlugin/RTASStateChunk.h"
#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/MIDINode.h"

namespace NimbalExt {
namespace RTASPlugin {

class CRTASEffectProcess : public PluginHost::CEffectProcessMIDI {
public:
  // The largest block the filter sees at once; longer host blocks are run in
  // pieces of this size, the ramp carried on from piece to piece.
  static constexpr int kMaxFilterBlock = 4096;
  // Input samples at or below this magnitude count as silence.
  static constexpr float kSilenceThreshold = Nimbal::Audio::DSP::kSilenceLevel;
  static constexpr int kMIDINodeBufferSize = 8192;

  // Takes filter (initialised) and editor (may be null: no editor, no view).
  // The product's four-character code (the effect type's) names the presets
  // the instance saves and takes; null names none.  [main]
  CRTASEffectProcess(Nimbal::Audio::DSP::IFilter* filter, double outputRefreshRate,
                     Nimbal::Audio::Plugin::IPluginGUI* gui,
                     const Nimbal::DataModel::Objects::IConstProductInfo* productInfo,
                     const char* productCode = nullptr);
  ~CRTASEffectProcess() override;

  int32_t GetChunkSize(uint32_t id, int32_t* size) override;
  int32_t GetChunk(uint32_t id, PluginHost::CChunkRecord& record) override;
  int32_t SetChunk(uint32_t id, const PluginHost::CConstChunkRecord& record) override;
  int32_t CompareChunk(uint32_t id, const PluginHost::CConstChunkRecord& record, bool* equal) override;
  void Initialize() override;
  void SetupControls() override;
  int32_t GetLatency(int32_t* samples) override;
  void RenderAudio(const float* const* inputs, float* const* outputs, int32_t frames) override;
  int32_t UpdateSampleRate(int32_t rate) override;
  int32_t ControlChanged(int32_t index, int32_t value) override;
  // The plug-in model's load outcome and exposed objects.  [main]
  void GetModelReport(std::string* text) override;
  // The filter starts again at the current rate from the adapters' values.  [main]
  void ResetAudio() override;
  // The internals' factory bank, loaded as the editor's Factory Presets menu does.  [main]
  int32_t GetFactoryPresetCount() override;
  bool GetFactoryPresetName(int32_t index, std::string* name) override;
  bool LoadFactoryPreset(int32_t index) override;
  // The editor's view: its size, the library's view of it, the host's view to
  // show it in (null closes it) and the opacity of its window.  [main]
  void GetViewSize(PluginHost::SRect* rect) override;
  PluginHost::CCustomView* CreateCustomView() override;
  void SetViewPort(void* port) override;
  float GetViewOpacity() override;
  // Null when the instance has no editor.
  CRTASPluginViewHelper* GetViewHelper() const { return m_viewHelper.get(); }

  Nimbal::Audio::Plugin::CAudioPluginInternals& GetInternals() { return m_internals; }
  CRTASParamsAdapter& GetInputAdapters() { return m_inputs; }
  CConstRTASParamsAdapter& GetOutputAdapters() { return m_outputs; }
  // The variations the filter was given for the last block.  [audio]
  const Nimbal::Audio::DSP::CDynamicParamsVariations& GetVariations() const { return m_variations; }
  const Nimbal::Audio::DSP::CParamsValues& GetCurrentValues() const { return m_current; }

private:
  void ReadMIDIInput(int frames);
  // `start`: the first block after the filter was initialised.
  void BuildVariations(int frames, bool start);
  void BindStreams(const float* const* inputs, float* const* outputs, int frames);
  bool IsInputSilent(const float* const* inputs, int frames) const;
  void RunFilter(bool tail, int frames);
  void PublishOutputs();
  // [main] Before any block, after the filter's Init.
  void PublishRestingOutputs();
  void SendMIDIOutput(int index, float value);

  Nimbal::Audio::Plugin::CAudioPluginInternals m_internals;
  const Nimbal::Audio::Plugin::CPluginParamLayout m_layout;
  CRTASParamsAdapter m_inputs;
  CConstRTASParamsAdapter m_outputs;
  CXmlPluginStateText m_stateText;
  CRTASStateChunk m_chunk;
  int m_filterInputs;
  int m_filterOutputs;
  std::unique_ptr<Nimbal::Audio::DSP::CAudioStream[]> m_inputStreams;
  std::unique_ptr<Nimbal::Audio::DSP::CAudioStream[]> m_outputStreams;
  Nimbal::Audio::DSP::CAudioStreams m_inputStreamsView;
  Nimbal::Audio::DSP::CAudioStreams m_outputStreamsView;
  Nimbal::Audio::DSP::CDynamicParamsVariations m_variations;
  Nimbal::Audio::DSP::CParamsValues m_current;
  Nimbal::Audio::DSP::CParamsValues m_targets;
  // Filter parameters that step (switches, enumerations, integers) rather than glide.
  std::unique_ptr<bool[]> m_stepped;
  bool m_ramp;
  // The inputs' change count when a block last took their values.
  uint32_t m_takenChanges = 0;
  // The next block starts at the adapters' values instead of ramping to them.
  bool m_startAtTargets;
  float m_silentSample;
  float m_scratchSample;
  std::unique_ptr<PluginHost::CEffectMIDIOtherBufferedNode> m_midiIn;
  std::unique_ptr<PluginHost::CEffectMIDIRTASBufferedOutputNode> m_midiOut;
  bool m_midiNodesCreated;
  Nimbal::Audio::Plugin::CMIDICCMessage m_blockMessage;
  PluginHost::SMIDIEvent m_midiEvents[PluginHost::kMaxMIDIEventsPerBlock];
  // Goes before the internals, which own the editor.
  std::unique_ptr<CRTASPluginViewHelper> m_viewHelper;
};

// The process-creation callback's work: initialises the filter at 44100 Hz and
// builds the instance, which takes filter and editor.  [main]
PluginHost::CProcess* CreateRTASEffectProcess(Nimbal::Audio::DSP::IFilter* filter, double outputRefreshRate,
                                              Nimbal::Audio::Plugin::IPluginGUI* gui,
                                              const Nimbal::DataModel::Objects::IConstProductInfo& productInfo,
                                              const char* productCode = nullptr);

}  // namespace RTASPlugin
}  // namespace NimbalExt
