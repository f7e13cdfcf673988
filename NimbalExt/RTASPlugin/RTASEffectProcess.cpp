/*
 * Connects a filter to a plug-in host: host controls, MIDI input and saved states write to input
 * adapters, and each audio block turns the adapters' values into parameter variations for the
 * filter. RenderAudio leads the audio path: it reads MIDI, builds the variations, binds the host's
 * buffers, runs the filter in pieces and, when the output sync says so, publishes the filter's
 * output values to adapters and MIDI. Initialize, a changed sample rate and ResetAudio all raise
 * m_startAtTargets, which makes the next non-empty block begin at the current values instead of
 * ramping to them.
 */
#include "NimbalExt/RTASPlugin/RTASEffectProcess.h"

#include <cmath>
#include <cstring>

#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/MIDIControllerInput.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/TransformPair.h"
#include "NimbalExt/RTASPlugin/RTASPluginControl.h"
#include "NimbalExt/RTASPlugin/RTASProcessGroup.h"

namespace NimbalExt {
namespace RTASPlugin {

using Nimbal::Audio::DSP::CAudioStream;
using Nimbal::Audio::DSP::CProcessContext;
using Nimbal::Audio::DSP::IFilter;
using Layout = Nimbal::Audio::Plugin::CPluginParamLayout;

namespace {

int FilterParamsCount(IFilter* filter) { return filter->GetParamsInfo().GetCount(); }

// A stream of stride 0 stands on a single sample member, so moving its offset would point it past
// that sample; only its span follows the piece.
void SetPiece(CAudioStream& stream, int offset, int samples) {
  if (stream.GetStride() != 0) stream.SetOffset(offset);
  stream.SetSpan(samples);
}

}  // namespace

// Stream and parameter counts are read from the filter once here and size every array, so they
// must not change during the life of this object. The spare element in m_stepped keeps the array
// non-empty for a filter without parameters.
CRTASEffectProcess::CRTASEffectProcess(IFilter* filter, double outputRefreshRate,
                                       Nimbal::Audio::Plugin::IPluginGUI* gui,
                                       const Nimbal::DataModel::Objects::IConstProductInfo* productInfo,
                                       const char* productCode)
    : m_internals(filter, outputRefreshRate, gui, productInfo),
      m_layout(m_internals.GetInputInfos().GetCount(), m_internals.GetOutputInfos().GetCount()),
      m_stateText(m_internals),
      m_chunk(m_stateText, this),
      m_filterInputs(filter->GetProcessInfo().GetInputs().GetCount()),
      m_filterOutputs(filter->GetProcessInfo().GetOutputs().GetCount()),
      m_inputStreams(m_filterInputs > 0 ? new CAudioStream[size_t(m_filterInputs)] : nullptr),
      m_outputStreams(m_filterOutputs > 0 ? new CAudioStream[size_t(m_filterOutputs)] : nullptr),
      m_inputStreamsView(m_filterInputs, m_inputStreams.get(), false),
      m_outputStreamsView(m_filterOutputs, m_outputStreams.get(), false),
      m_variations(2, FilterParamsCount(filter)),
      m_current(FilterParamsCount(filter)),
      m_targets(FilterParamsCount(filter)),
      m_stepped(new bool[size_t(FilterParamsCount(filter)) + 1]()),
      m_ramp(true),
      m_startAtTargets(true),
      m_silentSample(0.0f),
      m_scratchSample(0.0f),
      m_midiNodesCreated(false) {
  std::memset(m_midiEvents, 0, sizeof(m_midiEvents));
  // Presets name the product by the codes the host knows it by, as saved states do.
  if (productCode != nullptr) {
    m_internals.SetPresetProduct(Nimbal::Audio::Plugin::CPresetProduct(kManufacturerCode, productCode));
  }
  CRTASStateChunk::Declare(*this);
  m_inputs.Setup(this, m_internals.GetInputInfos(), Layout::ControlOfInput(0));
  m_outputs.Setup(this, m_internals.GetOutputInfos(), m_layout.ControlOfOutput(0));
  m_internals.ConnectDSP(&m_inputs, &m_outputs);
  const auto& params = filter->GetParamsInfo();
  for (int i = 0; i < params.GetCount(); ++i) {
    // Everything but a float counts as stepped; BuildVariations lets such values jump instead of
    // ramping them.
    m_stepped[i] = params.GetAt(i).GetType() != Nimbal::DataModel::Objects::eParamTypeFloat;
  }
  // The bypass cross-fade works in streams of its own: sized here, never on the audio thread.
  m_internals.GetBypassManager().Prepare(*filter, kMaxFilterBlock);
  // Without an editor the instance has no view (the library base answers an empty size).
  if (gui != nullptr) m_viewHelper.reset(new CRTASPluginViewHelper(*m_internals.GetGUI(), *this));
}

// The MIDI nodes are released here only once the connection has closed, and the view helper, which
// was built on the GUI object, goes before the GUI is disconnected.
CRTASEffectProcess::~CRTASEffectProcess() {
  if (m_midiNodesCreated && CloseMIDIConnection() == PH_OK) {
    m_midiIn.reset();
    m_midiOut.reset();
  }
  m_viewHelper.reset();
  m_internals.DisconnectGUI();
}

void CRTASEffectProcess::GetViewSize(PluginHost::SRect* rect) {
  if (m_viewHelper && rect != nullptr)
    m_viewHelper->GetViewSize(rect);
  else
    CEffectProcessMIDI::GetViewSize(rect);
}

PluginHost::CCustomView* CRTASEffectProcess::CreateCustomView() {
  return m_viewHelper ? new CRTASPluginView(m_internals.GetGUI()) : nullptr;
}

void CRTASEffectProcess::SetViewPort(void* port) {
  CEffectProcessMIDI::SetViewPort(port);
  if (m_viewHelper) m_viewHelper->Attach(port);
}

float CRTASEffectProcess::GetViewOpacity() {
  return m_viewHelper ? m_internals.GetGUI()->GetOpacity() : CEffectProcessMIDI::GetViewOpacity();
}

// The chunk calls share one pattern: identifiers that belong to the state chunk are answered by
// m_chunk, the rest by the library base.
int32_t CRTASEffectProcess::GetChunkSize(uint32_t id, int32_t* size) {
  return CRTASStateChunk::IsOwnChunk(id) ? m_chunk.GetSize(size) : CEffectProcessMIDI::GetChunkSize(id, size);
}

int32_t CRTASEffectProcess::GetChunk(uint32_t id, PluginHost::CChunkRecord& record) {
  return CRTASStateChunk::IsOwnChunk(id) ? m_chunk.Fill(record) : CEffectProcessMIDI::GetChunk(id, record);
}

// Both restores run whatever the other returns, so the base sees the plug-in's own chunk as well.
// An error from the own chunk takes precedence over the base's result.
int32_t CRTASEffectProcess::SetChunk(uint32_t id, const PluginHost::CConstChunkRecord& record) {
  const int32_t own = m_chunk.Restore(id, record);
  const int32_t base = CEffectProcessMIDI::SetChunk(id, record);
  return own != PH_OK ? own : base;
}

// The own comparison comes second so that the base cannot overwrite what it writes to equal; the
// returned code is the base's alone.
int32_t CRTASEffectProcess::CompareChunk(uint32_t id, const PluginHost::CConstChunkRecord& record, bool* equal) {
  const int32_t result = CEffectProcessMIDI::CompareChunk(id, record, equal);
  m_chunk.Compare(record, equal);
  return result;
}

// The order of the AddControl calls must agree with the layout's index arithmetic, by which
// ControlChanged finds an adapter: first the bypass, then the remaining inputs, then the outputs.
// A control inserted in between would shift every later one onto the wrong parameter.
void CRTASEffectProcess::SetupControls() {
  CEffectProcessMIDI::SetupControls();
  AddControl(new PluginHost::CPluginControl_OnOff(PluginHost::FourCharCode("bypa"), "Bypass\nByp", false, true));
  SetMasterBypassControlIndex(Layout::ControlOfInput(Layout::kBypassInput));
  const auto& inputInfos = m_internals.GetInputInfos();
  const auto& outputInfos = m_internals.GetOutputInfos();
  for (int k = Layout::kBypassOffset; k < m_layout.GetInputCount(); ++k) {
    AddControl(new CRTASPluginControl(&inputInfos.GetAt(k), Layout::ControlOfInput(k), false));
  }
  for (int j = 0; j < m_layout.GetOutputCount(); ++j) {
    AddControl(new CRTASPluginControl(&outputInfos.GetAt(j), m_layout.ControlOfOutput(j), true));
  }

  // Without a MIDI connection the controls stay usable: both nodes remain null, which the MIDI
  // methods test for, and the destructor has no connection to close.
  if (OpenMIDIConnection() != PH_OK) return;
  m_midiNodesCreated = true;
  const char* product = m_internals.GetProductInfo().GetName();
  if (product == nullptr) product = "";
  // The node is given m_midiEvents as its buffer, and ReadMIDIInput reads the fetched events from
  // there. A node that fails to register is dropped at once, which turns MIDI input off without
  // failing the set-up.
  m_midiIn.reset(new PluginHost::CEffectMIDIOtherBufferedNode(kMIDINodeBufferSize, product, m_midiEvents));
  if (RegisterMIDIInputNode(m_midiIn.get(), 0xFFFF, 1) != PH_OK) m_midiIn.reset();
  // Only output parameters are sent as MIDI, so a filter without them gets no output node.
  if (m_outputs.GetCount() > 0) {
    Nimbal::Core::CCharString outName(product);
    outName += " Out";
    m_midiOut.reset(new PluginHost::CEffectMIDIRTASBufferedOutputNode(kMIDINodeBufferSize, outName.GetString()));
    if (RegisterMIDIOutputNode(m_midiOut.get(), 0xFFFF) != PH_OK) m_midiOut.reset();
  }
}

// Runs in a fixed order: the adapters get their defaults, then the sample rate is set, then the
// filter's resting outputs replace the output defaults. Last, m_current copies the inputs so that
// the first block has no difference left over from an earlier state.
void CRTASEffectProcess::Initialize() {
  CEffectProcessMIDI::Initialize();
  for (int k = 0; k < m_inputs.GetCount(); ++k) {
    m_inputs.GetAdapter(k).SetValue(m_internals.GetInputInfos().GetAt(k).GetDefault());
  }
  for (int j = 0; j < m_outputs.GetCount(); ++j) {
    m_outputs.GetAdapter(j).SetValue(m_internals.GetOutputInfos().GetAt(j).GetDefault());
  }
  bool ok = true;
  m_internals.SetSampleRate(double(GetSampleRate()), ok);
  PublishRestingOutputs();
  // Filter parameters are numbered apart from the inputs, which also hold entries of the plug-in
  // itself, such as the bypass; InputOfFilterParam translates, and the second bound stops at the
  // last adapter.
  for (int i = 0; i < m_current.GetCount() && Layout::InputOfFilterParam(i) < m_inputs.GetCount(); ++i) {
    m_current.SetValue(i, m_inputs.GetAdapter(Layout::InputOfFilterParam(i)).GetValue());
  }
  m_startAtTargets = true;
}

int32_t CRTASEffectProcess::GetLatency(int32_t* samples) {
  if (samples != nullptr) *samples = m_internals.GetFilter()->GetLatency();
  return PH_OK;
}

int32_t CRTASEffectProcess::UpdateSampleRate(int32_t rate) {
  const int32_t previous = GetSampleRate();
  const int32_t result = CEffectProcessMIDI::UpdateSampleRate(rate);
  // The old rate was read before the base call, which may replace it. An unchanged rate leaves the
  // filter and its running sound alone.
  if (rate != previous) {
    bool ok = false;
    m_internals.SetSampleRate(double(rate), ok);
    // The filter starts again from the adapters' values.
    m_startAtTargets = true;
  }
  return result;
}

// The tests are deliberately not exclusive: the bypass switches the host's master bypass and,
// where the layout counts it as an input control, also stores its value in an adapter. The
// adapters are up to date before the base handles the change.
int32_t CRTASEffectProcess::ControlChanged(int32_t index, int32_t value) {
  if (index == Layout::ControlOfInput(Layout::kBypassInput)) SetMasterBypassed(value > 0);
  if (m_layout.IsInputControl(index)) m_inputs.GetAdapter(Layout::InputOfControl(index)).SetControlValue(value);
  if (m_layout.IsOutputControl(index)) m_outputs.GetAdapter(m_layout.OutputOfControl(index)).SetControlValue(value);
  return CEffectProcessMIDI::ControlChanged(index, value);
}

void CRTASEffectProcess::GetModelReport(std::string* text) {
  Nimbal::Core::CCharString report;
  m_internals.GetModel().GetReport(report);
  text->assign(report.GetString());
}

// Setting the same rate again serves as the reset; the next non-empty block then starts at the
// current parameter values without a ramp.
void CRTASEffectProcess::ResetAudio() {
  bool ok = false;
  m_internals.SetSampleRate(double(GetSampleRate()), ok);
  m_startAtTargets = true;
}

int32_t CRTASEffectProcess::GetFactoryPresetCount() { return m_internals.GetPresets().GetCount(); }

bool CRTASEffectProcess::GetFactoryPresetName(int32_t index, std::string* name) {
  if (index < 0 || index >= GetFactoryPresetCount() || name == nullptr) return false;
  const char* text = m_internals.GetPresets().GetAt(index).GetName();
  name->assign(text != nullptr ? text : "");
  return true;
}

bool CRTASEffectProcess::LoadFactoryPreset(int32_t index) {
  if (index < 0 || index >= GetFactoryPresetCount()) return false;
  return m_internals.GetPresets().GetAt(index).Load();
}

// Runs before BuildVariations, so a controller received with a block already shapes that block's
// variations. Event positions within the block are not used: the values go to the adapters, and
// the last one stored for a parameter counts.
void CRTASEffectProcess::ReadMIDIInput(int frames) {
  if (!m_midiIn) return;
  if (m_midiIn->GetBinding() != GetMIDIInputBinding()) m_midiIn->Bind(GetMIDIInputBinding());
  int32_t count = 0;
  if (m_midiIn->FetchEvents(frames, &count) != PH_OK || count <= 0) return;
  // m_midiEvents is read up to this limit at most, whatever count the node reports.
  if (count > PluginHost::kMaxMIDIEventsPerBlock) count = PluginHost::kMaxMIDIEventsPerBlock;
  auto& settings = m_internals.GetMIDIController().GetInputSettings();
  bool seen = false;
  for (int32_t e = 0; e < count; ++e) {
    const uint8_t* bytes = m_midiEvents[e].bytes;
    if (!Nimbal::Audio::Plugin::ApplyMIDIControllerInput(settings, m_inputs, bytes[0], bytes[1], bytes[2])) continue;
    // Status 0xB2 has channel bits 2 and is shown as channel 3. Later events overwrite the
    // message, so only the last one that was applied is published after the loop, once per block.
    m_blockMessage.SetChannel((bytes[0] & 0x0F) + 1);
    m_blockMessage.SetNumber(bytes[1] & 0x7F);
    m_blockMessage.SetValue(bytes[2] & 0x7F);
    seen = true;
  }
  if (seen) m_internals.GetMIDIController().GetLastMessage().Set(m_blockMessage, true);
}

// Leaves m_variations with two entries for a ramp (start values and change per sample), one for
// constant values, or none when there is nothing new. A float moved during playback thus typically
// brings two entries in its block, one in the next and none after that.
void CRTASEffectProcess::BuildVariations(int frames, bool start) {
  // No value stored since the last block that took them all, and no ramp to
  // close: the filter holds what it has, and the block brings no entry.
  const uint32_t changes = m_inputs.GetChangeCount();
  // The change count was read before the values. A change counted while they are being read still
  // differs in the next block and causes another pass.
  if (!start && !m_ramp && changes == m_takenChanges) {
    m_variations.Resize(0);
    return;
  }
  // An empty block leaves its change to the next one.
  if (frames > 0) m_takenChanges = changes;
  const int count = m_targets.GetCount();
  bool jumped = false;
  for (int i = 0; i < count; ++i) {
    const int input = Layout::InputOfFilterParam(i);
    const float target = input < m_inputs.GetCount() ? m_inputs.GetAdapter(input).GetValue() : 0.0f;
    m_targets.SetValue(i, target);
    // Values set before the first block, and every change of a switch, an
    // enumeration or an integer, take effect at the block's first sample: a
    // ramp through their steps would only delay them by a block.
    const float current = m_current.GetValue(i);
    // The pair of comparisons is false for a NaN, where an inequality test would be true, so a NaN
    // never counts as a jump. An empty block must not move m_current, or the next real block would
    // miss the jump.
    if (frames > 0 && (start || m_stepped[i]) && (target < current || target > current)) {
      m_current.SetValue(i, target);
      jumped = true;
    }
  }
  m_variations.Resize(2);
  // Parameters that jumped above already have equal current and target values, so they add no
  // slope; only the remaining floats can make this a ramp.
  m_variations.SetRamp(m_current, m_targets, frames);
  m_variations.TrimTrailingZeroVariations();
  if (m_variations.GetCount() == 2) {
    m_ramp = true;
    return;
  }
  // The block after a ramp delivers the reached values, as does a block with
  // values that jumped; then nothing until the next change. The first block
  // always delivers every value.
  m_variations.Resize(m_ramp || jumped || start ? 1 : 0);
  // Clearing this after the closing entry lets the early return at the top apply until a value
  // changes again.
  m_ramp = false;
}

// Gives each filter stream a buffer even when the host offers fewer channels or null pointers.
// Missing inputs read one silent sample over and over at stride 0; missing outputs all write to
// the same scratch sample, whose content is never used.
void CRTASEffectProcess::BindStreams(const float* const* inputs, float* const* outputs, int frames) {
  const int hostInputs = inputs != nullptr ? GetNumInputs() : 0;
  const int hostOutputs = outputs != nullptr ? GetNumOutputs() : 0;
  for (int k = 0; k < m_filterInputs; ++k) {
    if (k < hostInputs && inputs[k] != nullptr) {
      // The cast only satisfies the stream type, which serves inputs and outputs alike.
      m_inputStreams[k].Set(const_cast<float*>(inputs[k]), frames, 1);
    } else {
      m_inputStreams[k].Set(&m_silentSample, frames, 0);
    }
  }
  for (int k = 0; k < m_filterOutputs; ++k) {
    if (k < hostOutputs && outputs[k] != nullptr) {
      m_outputStreams[k].Set(outputs[k], frames, 1);
    } else {
      m_outputStreams[k].Set(&m_scratchSample, frames, 0);
    }
  }
}

// Looks only at channels that both the host and the filter have. Null channels are skipped because
// BindStreams feeds silence in their place, and with no channel at all the answer is true.
bool CRTASEffectProcess::IsInputSilent(const float* const* inputs, int frames) const {
  const int channels = inputs != nullptr ? (GetNumInputs() < m_filterInputs ? GetNumInputs() : m_filterInputs) : 0;
  for (int c = 0; c < channels; ++c) {
    const float* samples = inputs[c];
    if (samples == nullptr) continue;
    for (int s = 0; s < frames; ++s) {
      if (std::fabs(samples[s]) > kSilenceThreshold) return false;
    }
  }
  return true;
}

// Splits the block so that no piece exceeds kMaxFilterBlock, the size the bypass manager was
// prepared for: twice that size plus 10 samples runs as two full pieces and one of 10. The loop
// tests at its end, so an empty block still makes one call with zero samples and the filter can
// take up its variations.
void CRTASEffectProcess::RunFilter(bool tail, int frames) {
  IFilter& filter = *m_internals.GetFilter();
  auto& bypass = m_internals.GetBypassManager();
  CProcessContext context;
  context.inputs = m_filterInputs > 0 ? &m_inputStreamsView : nullptr;
  context.outputs = m_filterOutputs > 0 ? &m_outputStreamsView : nullptr;
  context.variations = &m_variations;
  int done = 0;
  do {
    const int piece = frames - done > kMaxFilterBlock ? kMaxFilterBlock : frames - done;
    context.samplesCount = piece;
    // Strides are 1 (a host buffer) or 0 (the silent or scratch sample): the span is the piece either way.
    for (int k = 0; k < m_filterInputs; ++k) SetPiece(m_inputStreams[k], done, piece);
    for (int k = 0; k < m_filterOutputs; ++k) SetPiece(m_outputStreams[k], done, piece);
    if (tail) {
      bypass.ProcessTail(filter, context);
    } else {
      bypass.Process(filter, context);
    }
    done += piece;
    // A ramp longer than one piece goes on where the piece ended.
    if (done < frames && m_variations.GetCount() == 2) {
      auto& start = m_variations.GetAt(0);
      const auto& step = m_variations.GetAt(1);
      for (int i = 0; i < start.GetCount(); ++i) {
        // The slope stays and only the start moves: a start of 0.5 with a step of 0.001 goes on at
        // 0.756 after a piece of 256 samples. Without this every piece would repeat the beginning
        // of the ramp.
        start.GetBuffer()[i] = float(double(start.GetValue(i)) + double(step.GetValue(i)) * piece);
      }
    } else if (done < frames && m_variations.GetCount() == 1) {
      // The reached values were delivered with the first piece.
      m_variations.Resize(0);
    }
  } while (done < frames);
}

// The order matters: MIDI input precedes the variations, the bypass state is set before the filter
// runs, and the streams are bound before RunFilter divides them.
void CRTASEffectProcess::RenderAudio(const float* const* inputs, float* const* outputs, int32_t frames) {
  if (frames < 0) frames = 0;
  // An empty block does not use up the start flag; it stays raised until a block with samples
  // arrives.
  const bool start = m_startAtTargets && frames > 0;
  m_startAtTargets = m_startAtTargets && !start;
  ReadMIDIInput(frames);
  BuildVariations(frames, start);
  m_internals.GetBypassManager().SetBypass(IsMasterBypassed());
  // A bypass set before the first block has no sound to fade from.
  if (start) m_internals.GetBypassManager().Settle();
  BindStreams(inputs, outputs, frames);
  // Measured before the filter runs, since a host may pass the same buffers for input and output
  // and the filter would then have overwritten the input.
  const bool silent = IsInputSilent(inputs, frames);
  // A filter without audio inputs is never treated as being in its tail: IsInputSilent answers
  // true for it, although it may well be producing sound.
  RunFilter(silent && m_filterInputs > 0, frames);
  m_internals.CountProcessedSamples(frames);

  // A filter without audio outputs writes nothing to the host's buffers, so the input is passed
  // through here and channels without an input are cleared. memmove allows input and output to be
  // the same memory.
  if (m_filterOutputs == 0 && outputs != nullptr) {
    const int hostInputs = inputs != nullptr ? GetNumInputs() : 0;
    for (int c = 0; c < GetNumOutputs(); ++c) {
      if (outputs[c] == nullptr) continue;
      if (c < hostInputs && inputs[c] != nullptr) {
        std::memmove(outputs[c], inputs[c], sizeof(float) * size_t(frames));
      } else {
        std::memset(outputs[c], 0, sizeof(float) * size_t(frames));
      }
    }
  }

  Nimbal::Audio::DSP::IOutputDataSync* sync = m_internals.GetOutputDataSync();
  if (sync != nullptr && sync->IsTimeToUpdate()) {
    sync->Reset();
    PublishOutputs();
  }
}

// Runs within RenderAudio, at the pace of the output sync rather than in every block. The filter
// may report a different number of values than there are adapters, so the smaller count limits the
// loop.
void CRTASEffectProcess::PublishOutputs() {
  IFilter& filter = *m_internals.GetFilter();
  filter.UpdateOutputs();
  const auto& values = filter.GetOutputParamsValues();
  auto& automation = m_internals.GetMIDIController().GetAutomationSettings();
  int count = values.GetCount();
  if (count > m_outputs.GetCount()) count = m_outputs.GetCount();
  for (int i = 0; i < count; ++i) {
    const float v = values.GetValue(i);
    CRTASParamAdapter& adapter = m_outputs.GetAdapter(i);
    // The automation settings may be fewer than the outputs; an output beyond their end is treated
    // as not automated.
    if (i < automation.GetCount() && automation.GetAt(i).IsEnabled()) {
      adapter.SetValue(v);
    } else {
      adapter.UpdateFromDSP(v);
    }
    SendMIDIOutput(i, v);
  }
  m_internals.UpdateOutputCaptures();
}

void CRTASEffectProcess::PublishRestingOutputs() {
  // The filter's Init published its outputs at rest (a meter at its floor),
  // which need not be the records' defaults; readers see those until a block.
  IFilter& filter = *m_internals.GetFilter();
  filter.UpdateOutputs();
  const auto& values = filter.GetOutputParamsValues();
  const int count = values.GetCount() < m_outputs.GetCount() ? values.GetCount() : m_outputs.GetCount();
  // Unlike PublishOutputs, this stores all values with SetValue, whatever the automation settings,
  // and sends no MIDI.
  for (int i = 0; i < count; ++i) m_outputs.GetAdapter(i).SetValue(values.GetValue(i));
  m_internals.UpdateOutputCaptures();
}

// Maps the value from the setting's range to 0..1, bends it by the chosen curve and scales it to
// 0..127. With a range of -60 to 0 and no curve, -30 gives 0.5, then 64.0, and controller value 64
// is sent.
void CRTASEffectProcess::SendMIDIOutput(int index, float value) {
  if (!m_midiOut) return;
  auto& settings = m_internals.GetMIDIController().GetOutputSettings();
  if (index >= settings.GetCount()) return;
  const Nimbal::Audio::Plugin::IMIDICCSetting& setting = settings.GetAt(index);
  if (!setting.IsEnabled()) return;
  // A controller message needs a real channel and controller number; anything
  // else would come out as some other kind of message.
  const int channel = setting.GetChannel(), number = setting.GetNumber();
  if (channel < 1 || channel > 16 || number < 0 || number > 127) return;
  const float min = setting.GetMin(), max = setting.GetMax();
  float x = value - min;
  // Equal limits skip the division, which would be by zero; the plain difference is then clamped.
  // A reversed range works too: from 0 to -60, a value of -15 gives 0.25.
  if (min != max) x = x / (max - min);
  if (!(x > 0.0f)) x = 0.0f;  // also a NaN
  if (x > 1.0f) x = 1.0f;
  Nimbal::Math::IFunction* forward = nullptr;
  Nimbal::Math::IFunction* inverse = nullptr;
  Nimbal::Math::SelectTransformPair(setting.GetCurve(), forward, inverse);
  float y = forward != nullptr ? forward->Evaluate(x) : x;
  // The curve's result is clamped again, because a NaN or a value out of range must not reach the
  // conversion to an integer below. The added 0.5 makes that conversion round instead of truncate.
  if (!(y > 0.0f)) y = 0.0f;
  float scaled = y * 127.0f + 0.5f;
  if (scaled > 127.0f) scaled = 127.0f;
  PluginHost::SMIDIEvent event{};
  event.frame = 0;
  event.length = 3;
  // Channels count from 1 in the settings and from 0 in the status byte: channel 1 gives 0xB0 and
  // channel 16 gives 0xBF. The range check above keeps the sum inside the controller messages.
  event.bytes[0] = uint8_t(0xB0 + channel - 1);
  event.bytes[1] = uint8_t(number);
  event.bytes[2] = uint8_t(int(scaled));
  m_midiOut->SendMIDI(&event, 1);
}

PluginHost::CProcess* CreateRTASEffectProcess(IFilter* filter, double outputRefreshRate,
                                              Nimbal::Audio::Plugin::IPluginGUI* gui,
                                              const Nimbal::DataModel::Objects::IConstProductInfo& productInfo,
                                              const char* productCode) {
  bool ok = true;
  // Init comes before the constructor, which already reads the filter's counts and prepares the
  // bypass with it. The rate here is provisional: Initialize later sets the one the host reports.
  filter->Init(44100.0, ok);
  return new CRTASEffectProcess(filter, outputRefreshRate, gui, &productInfo, productCode);
}

}  // namespace RTASPlugin
}  // namespace NimbalExt
