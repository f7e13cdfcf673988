/*
 * Builds a gain and echo effect as a plug-in library process and supplies the group through which
 * the library obtains it. A gain change arrives in ControlChanged, is stored in an atomic and is
 * picked up by the next RenderAudio call. Rendering first drains incoming MIDI, then runs the echo
 * sample by sample and collects the peak that feeds the meter control. The chunk methods share one
 * text form of the gain control, so size, saving and comparison agree. SetupControls has to run
 * before rendering, because it creates the MIDI nodes that rendering uses.
 */
#include "TestEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/PluginHost/ControlValue.h"
#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/MIDINode.h"
#include "Platform/PluginHost/ProcessGroup.h"

#ifdef TEST_EFFECT_LINK_PROBE
#include "Nimbal/Runtime/ObjectFactory.h"
#endif

using namespace PluginHost;

namespace TestEffect {

namespace {

std::atomic<int> g_created{0};
// Atomic because rendering writes it while another thread may read it through LastRenderThread.
std::atomic<std::thread::id> g_renderThread{};

class CGainControl : public CPluginControl {
public:
  explicit CGainControl(int sequence) {
    // The 16-byte name holds even the largest sequence: "Gain 2147483647" is 15 characters plus
    // the terminator.
    std::snprintf(m_name, sizeof(m_name), "Gain %d", sequence);
    // A virtual call inside a constructor resolves to this class's own version, so the stored
    // start value is unity gain.
    StoreValue(GetDefaultValue());
  }
  uint32_t GetID() const override { return uint32_t(kGainControl); }
  int32_t GetDefaultValue() const override { return ToControlValue(1.0, 0.0, kGainMax); }
  int32_t GetNumSteps() const override { return -1; }
  // atof gives 0 for text that does not start with a number, so such text reads as gain 0.
  int32_t GetValueOfText(const char* text) const override { return ToControlValue(std::atof(text), 0.0, kGainMax); }
  void GetNameOfLength(char* name, int32_t capacity) const override { CopyTextOfLength(m_name, name, capacity); }
  bool IsContinuous() const override { return true; }
  void GetValueText(char* text, int32_t capacity, int32_t value) const override {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.2f", FromControlValue(value, 0.0, kGainMax));
    CopyTextOfLength(buffer, text, capacity);
  }

private:
  char m_name[16];
};

// The output peak of the last refresh period in dB.
class CPeakControl : public CPluginControl {
public:
  CPeakControl() { StoreValue(GetDefaultValue()); }
  uint32_t GetID() const override { return uint32_t(kPeakControl); }
  int32_t GetDefaultValue() const override { return ToControlValue(kPeakFloor, kPeakFloor, 0.0); }
  int32_t GetNumSteps() const override { return -1; }
  // Text without a leading number reads as 0 dB, the top of this range, not the floor.
  int32_t GetValueOfText(const char* text) const override { return ToControlValue(std::atof(text), kPeakFloor, 0.0); }
  void GetNameOfLength(char* name, int32_t capacity) const override { CopyTextOfLength("OUT:Peak", name, capacity); }
  bool IsContinuous() const override { return true; }
  void GetValueText(char* text, int32_t capacity, int32_t value) const override {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.1f", FromControlValue(value, kPeakFloor, 0.0));
    CopyTextOfLength(buffer, text, capacity);
  }
  int32_t IsAutomatable(int32_t) const override { return 0; }
};

class CGainProcess : public CEffectProcessMIDI {
public:
  // The counter is incremented before it is read, so the first instance is number 1.
  CGainProcess() : m_sequence(++g_created) { DefineChunk(kChunkID, "Test State", 0); }
  ~CGainProcess() override {
    // The connection is closed while the nodes still exist; only then are they deleted. Both
    // pointers stay null if the connection was never opened, and deleting null does nothing.
    CloseMIDIConnection();
    delete m_input;
    delete m_output;
  }

  void SetupControls() override {
    // The order of the AddControl calls must match kBypassControl, kGainControl and kPeakControl
    // (1, 2, 3), since the rest of the class addresses controls by those numbers.
    AddControl(new CPluginControl_OnOff(FourCharCode("bypa"), "Bypass\nByp", false));
    SetMasterBypassControlIndex(kBypassControl);
    AddControl(new CGainControl(m_sequence));
    AddControl(new CPeakControl);
    if (OpenMIDIConnection() == PH_OK) {
      // The node is given m_events as its buffer; RenderAudio reads the fetched events from that
      // same array.
      m_input = new CEffectMIDIOtherBufferedNode(8192, "Test In", m_events);
      RegisterMIDIInputNode(m_input, 0xFFFF, 1);
      m_output = new CEffectMIDIRTASBufferedOutputNode(8192, "Test Out");
      RegisterMIDIOutputNode(m_output, 0xFFFF);
    }
  }

  // Mirrors the new value into the state that rendering reads, then passes it to the base class.
  // The peak index matches neither test, so PublishPeak's calls go straight through.
  int32_t ControlChanged(int32_t index, int32_t value) override {
    if (index == kBypassControl) SetMasterBypassed(value > 0);
    if (index == kGainControl) m_gain.store(float(FromControlValue(value, 0.0, kGainMax)));
    return CEffectProcessMIDI::ControlChanged(index, value);
  }

  void RenderAudio(const float* const* inputs, float* const* outputs, int32_t frames) override {
    g_renderThread.store(std::this_thread::get_id());
    // Binds again only when the library's binding differs from the one the node holds.
    if (m_input->GetBinding() != GetMIDIInputBinding()) m_input->Bind(GetMIDIInputBinding());
    int32_t count = 0;
    if (m_input->FetchEvents(frames, &count) == PH_OK) {
      for (int32_t i = 0; i < count; ++i) HandleMIDI(m_events[i]);
    }
    const bool bypassed = IsMasterBypassed();
    // Read once, after the MIDI events, so one gain applies to the whole block.
    float gain = m_gain.load();
#ifdef TEST_EFFECT_FAULTS
    std::vector<float> scratch(size_t(frames) + 1);  // allocates on the audio thread
    std::lock_guard<std::mutex> lock(m_renderMutex);  // and locks there
    if (gain >= kGainMax) gain = std::nanf("");
    const float feedback = 1.0f;
    const float bypassGain = 0.5f;
#else
    const float feedback = 0.5f;
    const float bypassGain = 1.0f;
#endif
    for (int32_t s = 0; s < frames; ++s) {
      // This slot was last written kEchoDelay samples ago, so it is read as the delayed output
      // before being overwritten. With feedback 0.5 and gain 1, a single input sample of 1.0 comes
      // out as 1.0, then 0.5 after 256 samples and 0.25 after 512.
      float* echo = m_echo[m_echoPosition];
      for (int32_t c = 0; c < GetNumOutputs() && c < kChannels; ++c) {
        float y = inputs[c][s] * gain + echo[c] * feedback;
        // The echo is stored even during bypass, so the delay line is current when bypass ends.
        echo[c] = y;
        outputs[c][s] = bypassed ? inputs[c][s] * bypassGain : y;
        // Measures what is really put out, bypassed or not. A NaN sample fails the comparison
        // inside std::max and leaves the peak unchanged.
        m_peak = std::max(m_peak, std::fabs(outputs[c][s]));
      }
      m_echoPosition = (m_echoPosition + 1) % kEchoDelay;
      // The count carries over between blocks, so the refresh does not depend on block size: at
      // 44100 Hz it falls due every 882 samples.
      if (++m_sinceRefresh >= GetSampleRate() / 50) PublishPeak();
    }
  }

  int32_t GetChunkSize(uint32_t id, int32_t* size) override {
    // Header, text and terminating zero; GetChunk computes the same sum, and the two must stay in
    // step.
    if (id != kChunkID) return CEffectProcessMIDI::GetChunkSize(id, size);
    *size = kChunkHeaderSize + int32_t(std::strlen(StateText())) + 1;
    return PH_OK;
  }

  int32_t GetChunk(uint32_t id, CChunkRecord& record) override {
    if (id != kChunkID) return CEffectProcessMIDI::GetChunk(id, record);
    const char* text = StateText();
    int32_t size = kChunkHeaderSize + int32_t(std::strlen(text)) + 1;
    // Checked before anything is copied, so a record that is too small is left untouched.
    if (size > record.GetCapacity()) return PH_ERR_BAD_CHUNK;
    std::memcpy(record.GetBytes() + kChunkHeaderSize, text, std::strlen(text) + 1);
    record.SetSize(size);
    return PH_OK;
  }

  int32_t SetChunk(uint32_t id, const CConstChunkRecord& record) override {
    if (id == kChunkID && record.GetDataLength() > 0) {
      // The copy guarantees a terminating zero, so the number parser cannot run past the record's
      // data.
      std::string text(reinterpret_cast<const char*>(record.GetData()), size_t(record.GetDataLength()));
#ifdef TEST_EFFECT_FAULTS
      SetControlValue(kGainControl, ToControlValue(std::atof(text.c_str()), 0.0, kGainMax));
#else
      SetControlValue(kGainControl, int32_t(std::atol(text.c_str())));
#endif
    }
    // Reached for this chunk as well as for foreign ids, so the base class sees every record,
    // including an empty one that leaves the gain alone.
    return CEffectProcessMIDI::SetChunk(id, record);
  }

  int32_t CompareChunk(uint32_t id, const CConstChunkRecord& record, bool* equal) override {
    // The base class supplies the return code, but for this chunk its verdict in equal is
    // replaced. The length is compared first, which keeps memcmp within the record.
    int32_t result = CEffectProcessMIDI::CompareChunk(id, record, equal);
    if (id == kChunkID) {
      const char* text = StateText();
      *equal = record.GetDataLength() == int32_t(std::strlen(text)) + 1 &&
               std::memcmp(record.GetData(), text, std::strlen(text) + 1) == 0;
    }
    return result;
  }

private:
  // Returns the shared m_state buffer, so the text is valid only until the next call.
  const char* StateText() {
#ifdef TEST_EFFECT_FAULTS
    std::snprintf(m_state, sizeof(m_state), "%f", FromControlValue(GetControl(kGainControl)->GetValue(), 0.0, kGainMax));
#else
    std::snprintf(m_state, sizeof(m_state), "%d", GetControl(kGainControl)->GetValue());
#endif
    return m_state;
  }

  // An output value reaches the library control without being recorded as automation.
  void PublishPeak() {
    // Silence is mapped to the floor directly, because log10(0) is minus infinity. A peak of 0.5
    // gives about -6 dB, and peaks above 1.0 are held at 0 dB below.
    float db = m_peak > 0.0f ? 20.0f * std::log10(m_peak) : kPeakFloor;
    ControlChanged(kPeakControl, ToControlValue(std::max(kPeakFloor, std::min(0.0f, db)), kPeakFloor, 0.0));
    m_peak = 0.0f;
    m_sinceRefresh = 0;
  }

  void HandleMIDI(const SMIDIEvent& event) {
    // The mask drops the channel, so controller messages on all 16 channels are accepted: 0xB2
    // becomes 0xB0.
    if ((event.bytes[0] & 0xF0) != 0xB0) return;
    if (event.bytes[1] == 7) SetControlValue(kGainControl, ToControlValue(event.bytes[2] / 127.0 * kGainMax, 0.0, kGainMax));
    if (event.bytes[1] == 64) {
      if (event.bytes[2] >= 64) {
        TouchControl(kGainControl);
      } else {
        ReleaseControl(kGainControl);
      }
    }
    SMIDIEvent echo = event;
    // The mask keeps the result a valid data byte: 127 + 1 wraps to 0.
    echo.bytes[2] = uint8_t((event.bytes[2] + 1) & 0x7F);
    m_output->SendMIDI(&echo, 1);
  }

  int m_sequence;
  // Starts at 1.0 to match the gain control's default.
  std::atomic<float> m_gain{1.0f};
  CEffectMIDIOtherBufferedNode* m_input = nullptr;
  CEffectMIDIRTASBufferedOutputNode* m_output = nullptr;
  SMIDIEvent m_events[kMaxMIDIEventsPerBlock];
  char m_state[32];
  static constexpr int32_t kChannels = 2;
  // Zeroed at the start, so nothing sounds before the first input.
  float m_echo[kEchoDelay][kChannels] = {};
  int32_t m_echoPosition = 0;
  float m_peak = 0.0f;
  int32_t m_sinceRefresh = 0;
#ifdef TEST_EFFECT_FAULTS
  std::mutex m_renderMutex;
#endif
};

CProcess* CreateProcess() { return new CGainProcess; }

class CTestGroup : public CEffectGroupMIDI {
public:
  CTestGroup() {
    SetManufacturerNamesAndID("Test Maker\nTM", kManufacturerID);
#ifdef TEST_EFFECT_LINK_PROBE
    // Named after whether a class registered at start-up deep in the bundle's libraries is there.
    const bool registered = Nimbal::Runtime::CObjectsFactory::GetInstance().IsRegistered("LinkProbe", "LinkProbe");
    SetPluginNamesAndVersion(registered ? "Probe registered" : "Probe missing", 3);
#else
    SetPluginNamesAndVersion("Test Gain\nTGain\nTG", 3);
#endif
  }
  int32_t CreateEffectTypes() override {
    CEffectType* type = new CEffectTypeRTAS(0, kProductID, 0);
    type->SetTypeNames("Test Gain\nTGain\nTG");
    type->SetTypeAttribute(6);
    type->AddCapability(8);
    type->SetProcessCreator(&CreateProcess, 0);
    // Stereo in and out, matching the two channels of the delay line.
    type->SetStemFormats(StemFormatOfChannels(2), StemFormatOfChannels(2), 0);
    return AddEffectType(type);
  }
};

}  // namespace

// Before the first render this is the default id, which stands for no thread.
std::thread::id LastRenderThread() { return g_renderThread.load(); }

}  // namespace TestEffect

PluginHost::CProcessGroup* PluginHost::CProcessGroup::CreateProcessGroup() { return new TestEffect::CTestGroup; }
