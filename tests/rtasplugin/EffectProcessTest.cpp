// The effect process driven through the plug-in library in-process, over a
// probe filter that records what it is given: parameter ramps, tail or normal
// processing, the streams of missing channels; outputs published to host
// controls and MIDI; MIDI controller input; the master bypass.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/Audio/Plugin/MIDICCMessage.h"
#include "Nimbal/Audio/Plugin/PluginParamLayout.h"
#include "Nimbal/Containers/Vector.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "NimbalExt/RTASPlugin/RTASEffectProcess.h"
#include "NimbalExt/RTASPlugin/RTASStateChunk.h"
#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/EffectType.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Platform/PluginHost/ProcessGroup.h"
#include "support/AllocationCounter.h"
#include "support/FakeTimerProvider.h"
#include "support/TempFolder.h"

using Nimbal::Audio::DSP::CProcessContext;
using Nimbal::DataModel::Objects::CParamInfo;
using NimbalExt::RTASPlugin::CRTASEffectProcess;

namespace {

const bool g_preferences = NimbalTest::RedirectUserPreferences();

// The values of the probe's one built-in preset.
float g_presetValues[3] = {0.0f, 0.5f, 4.0f};

// Parameters "A" (0 … 10, default 0), "B" (0 … 1, default 0.5) and the
// integer "Steps" (1 … 7, default 4); one output
// "Level" (-60 … 0 dB) whose value the test sets; `inputs` inputs, one output;
// one built-in preset of g_presetValues. Process copies input 0 to the output;
// the tail writes 0.25.
class CProbeFilter : public Nimbal::Audio::DSP::CBaseCoreDSPFilter {
public:
  struct SBlock {
    bool tail;
    int samples;
    std::vector<std::vector<float>> variations;
    std::vector<int> inputStrides;
    std::vector<float> lastInput;  // the last sample of each input
  };

  explicit CProbeFilter(int inputs) : m_process(inputs, 1) {
    m_paramsInfo.m_vector.Resize(3);
    m_paramsInfo.m_vector[0] = CParamInfo(2, 0.0f, 10.0f, 0.0f, "A");
    m_paramsInfo.m_vector[1] = CParamInfo(2, 0.0f, 1.0f, 0.5f, "B");
    m_paramsInfo.m_vector[2] = CParamInfo(1, 1.0f, 7.0f, 4.0f, "Steps");
    m_outputParamsInfo.m_vector.Resize(1);
    m_outputParamsInfo.m_vector[0] = CParamInfo(2, -60.0f, 0.0f, -60.0f, "Level");
  }
  IFilter* Clone() const override { return nullptr; }
  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override { return m_product; }
  const Nimbal::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_process; }
  const Nimbal::Containers::IConstValueVector<float>& GetOutputParamsValues() const override { return m_levels; }
  const Nimbal::Audio::DSP::ILegacyPresets& GetLegacyPresets() const override { return m_presets; }

  void Process(const CProcessContext& context) override { Record(context, false, 1.0f); }
  bool ProcessTail(const CProcessContext& context) override {
    Record(context, true, 0.0f);
    return true;
  }

  std::vector<SBlock> blocks;
  bool recording = true;  // off: processes without keeping the blocks (which allocates)
  struct SLevels : Nimbal::Containers::IConstValueVector<float> {
    float level = -60.0f;
    int GetCount() const override { return 1; }
    float GetValue(int) const override { return level; }
  } m_levels;

private:
  void Record(const CProcessContext& context, bool tail, float gain) {
    if (!recording) {
      Write(context, tail, gain);
      return;
    }
    SBlock block{tail, context.samplesCount, {}, {}, {}};
    if (context.variations != nullptr) {
      for (int v = 0; v < context.variations->GetCount(); ++v) {
        const auto& entry = context.variations->GetAt(v);
        std::vector<float> values;
        for (int i = 0; i < entry.GetCount(); ++i) values.push_back(entry.GetValue(i));
        block.variations.push_back(values);
      }
    }
    if (context.inputs != nullptr) {
      for (int k = 0; k < context.inputs->GetCount(); ++k) {
        const auto& stream = context.inputs->GetAt(k);
        block.inputStrides.push_back(stream.GetStride());
        block.lastInput.push_back(context.samplesCount > 0
                                      ? stream.GetSamples()[(context.samplesCount - 1) * stream.GetStride()]
                                      : 0.0f);
      }
    }
    Write(context, tail, gain);
    blocks.push_back(block);
  }
  static void Write(const CProcessContext& context, bool tail, float gain) {
    if (context.outputs == nullptr || context.outputs->GetCount() == 0) return;
    auto& out = context.outputs->GetAt(0);
    const auto* in = context.inputs != nullptr && context.inputs->GetCount() > 0 ? &context.inputs->GetAt(0) : nullptr;
    for (int s = 0; s < context.samplesCount; ++s) {
      out.GetSamples()[s * out.GetStride()] =
          tail ? 0.25f : gain * (in != nullptr ? in->GetSamples()[s * in->GetStride()] : 0.0f);
    }
  }

  Nimbal::DataModel::Objects::CProductInfo m_product{"Probe"};
  Nimbal::Audio::DSP::CProcessInfo m_process;
  const Nimbal::Audio::DSP::CLegacyPreset m_preset{0, "Probe preset", nullptr, 3, g_presetValues};
  const Nimbal::Audio::DSP::CLegacyPresets m_presets{1, &m_preset};
};

// An editor whose part of the state writes a value and then fails.
class CFailingGUI : public Nimbal::Audio::Plugin::CNullPluginGUI {
public:
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override {
    stream.WriteInt("zoom", zoom);
    return false;
  }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override {
    stream.ReadInt("zoom", &zoom);
    return true;
  }
  int zoom = 100;
};

int g_filterInputs = 1;
bool g_failingGUI = false;
CRTASEffectProcess* g_process = nullptr;

class CProbeGroup : public PluginHost::CEffectGroupMIDI {
public:
  int32_t CreateEffectTypes() override {
    auto* type = new PluginHost::CEffectTypeRTAS(0, 0, 0);
    type->SetProcessCreator(
        []() -> PluginHost::CProcess* {
          static const Nimbal::DataModel::Objects::CProductInfo product("Probe", "1.0");
          g_process = static_cast<CRTASEffectProcess*>(NimbalExt::RTASPlugin::CreateRTASEffectProcess(
              new CProbeFilter(g_filterInputs), 50.0,
              g_failingGUI ? new CFailingGUI : new Nimbal::Audio::Plugin::CNullPluginGUI, product));
          return g_process;
        },
        0);
    type->SetStemFormats(0, 0, 0);  // the host: mono in, mono out
    return AddEffectType(type);
  }
};

// Host controls: 1 bypass, 2 "A", 3 "B", 4 "Steps", 5 "OUT:Level".
constexpr int32_t kBypassControl = 1;
constexpr int32_t kLevelControl = 5;
// At 44.1 kHz and 50 Hz the outputs are due every 882 samples: each block of
// this size publishes them once.
constexpr int kPublishingBlock = 1024;

class EffectProcess : public ::testing::Test {
protected:
  void Create(int filterInputs = 1, bool failingGUI = false) {
    g_filterInputs = filterInputs;
    g_failingGUI = failingGUI;
    std::string error;
    bundle = PluginHost::Host::CBundle::FromTable(
        PluginHost::GetBundleTable(PLUGINHOST_ABI_VERSION, []() -> PluginHost::CProcessGroup* { return new CProbeGroup; }),
        &error);
    ASSERT_TRUE(bundle) << error;
    instance = bundle->CreateInstance(0, 44100, &error);
    ASSERT_TRUE(instance) << error;
    process = g_process;
    probe = dynamic_cast<CProbeFilter*>(process->GetInternals().GetFilter());
  }
  void SetUp() override { Create(); }

  // One block of `frames` samples of `value`; the output in `out`.
  void Render(int frames, float value = 0.5f, const std::vector<PH_MidiEvent>* midiIn = nullptr,
              std::vector<PH_MidiEvent>* midiOut = nullptr) {
    std::vector<float> in(size_t(frames) + 1, value);
    out.assign(size_t(frames) + 1, -1.0f);
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    instance->Render(inputs, 1, outputs, 1, frames, midiIn, midiOut);
  }
  const CProbeFilter::SBlock& LastBlock() { return probe->blocks.back(); }
  NimbalExt::RTASPlugin::CRTASParamAdapter& Input(int k) { return process->GetInputAdapters().GetAdapter(k); }
  Nimbal::Audio::Plugin::CMIDIController& Controller() { return process->GetInternals().GetMIDIController(); }

  std::shared_ptr<PluginHost::Host::CBundle> bundle;
  std::unique_ptr<PluginHost::Host::CInstance> instance;
  CRTASEffectProcess* process = nullptr;
  CProbeFilter* probe = nullptr;
  std::vector<float> out;
};

PH_MidiEvent Event(uint8_t status, uint8_t data1, uint8_t data2) { return PH_MidiEvent{0, 3, {status, data1, data2, 0}, 0}; }

TEST_F(EffectProcess, RampsAChangeOverOneBlockThenDeliversTheReachedValuesThenNothing) {
  Render(64);
  Render(64);
  ASSERT_TRUE(LastBlock().variations.empty());
  Input(1).SetValue(6.4f);  // filter parameter 0

  Render(64);
  ASSERT_EQ(2u, LastBlock().variations.size());
  EXPECT_EQ(0.0f, LastBlock().variations[0][0]);  // starts where it stood
  EXPECT_FLOAT_EQ(6.4f / 64, LastBlock().variations[1][0]);
  EXPECT_EQ(0.5f, LastBlock().variations[0][1]);  // the unchanged parameter holds
  EXPECT_EQ(0.0f, LastBlock().variations[1][1]);

  Render(64);
  ASSERT_EQ(1u, LastBlock().variations.size());
  EXPECT_EQ(6.4f, LastBlock().variations[0][0]);

  Render(64);
  EXPECT_TRUE(LastBlock().variations.empty());
}

TEST_F(EffectProcess, ABlockOfNoSamplesLeavesTheChangeToTheNextBlock) {
  Render(64);
  Render(64);
  Input(2).SetValue(1.0f);
  Render(0);
  EXPECT_EQ(0.5f, process->GetCurrentValues().GetValue(1));
  EXPECT_GT(2u, LastBlock().variations.size());  // no increment

  Render(64);
  ASSERT_EQ(2u, LastBlock().variations.size());
  EXPECT_EQ(0.5f, LastBlock().variations[0][1]);
  EXPECT_FLOAT_EQ(0.5f / 64, LastBlock().variations[1][1]);
  EXPECT_EQ(1.0f, process->GetCurrentValues().GetValue(1));
}

TEST_F(EffectProcess, ALongBlockRampsStraightAcrossItsPieces) {
  Render(64);
  Input(1).SetValue(10.0f);
  const int frames = CRTASEffectProcess::kMaxFilterBlock + 100;
  probe->blocks.clear();
  Render(frames);
  ASSERT_EQ(2u, probe->blocks.size());
  EXPECT_EQ(CRTASEffectProcess::kMaxFilterBlock, probe->blocks[0].samples);
  EXPECT_EQ(100, probe->blocks[1].samples);
  const float step = probe->blocks[0].variations[1][0];
  EXPECT_FLOAT_EQ(10.0f / frames, step);
  EXPECT_FLOAT_EQ(step * CRTASEffectProcess::kMaxFilterBlock, probe->blocks[1].variations[0][0]);
}

TEST_F(EffectProcess, SilentInputRunsTheTail) {
  struct SCase {
    float input;
    bool tail;
  } cases[] = {{0.0f, true}, {1e-10f, true}, {-1e-10f, true}, {2e-10f, false}, {0.5f, false}};
  for (const SCase& c : cases) {
    Render(32, c.input);
    EXPECT_EQ(c.tail, LastBlock().tail) << c.input;
    EXPECT_EQ(c.tail ? 0.25f : c.input, out[31]) << c.input;
  }
}

TEST_F(EffectProcess, FilterInputsTheHostDoesNotSupplyReadZeros) {
  Create(2);
  Render(16, 0.5f);
  ASSERT_EQ(2u, LastBlock().inputStrides.size());
  EXPECT_EQ(1, LastBlock().inputStrides[0]);
  EXPECT_EQ(0, LastBlock().inputStrides[1]);
  EXPECT_EQ(0.0f, LastBlock().lastInput[1]);
  EXPECT_FALSE(LastBlock().tail);
  // Only the host's channel decides on silence.
  Render(16, 0.0f);
  EXPECT_TRUE(LastBlock().tail);
}

TEST_F(EffectProcess, MapsControllerMessagesOntoInputParameters) {
  struct SCase {
    const char* what;
    int settingChannel;
    PH_MidiEvent event;
    float expected;
  } cases[] = {
      {"any channel", 0, Event(0xB2, 7, 127), 0.8f},
      {"its channel", 3, Event(0xB2, 7, 0), 0.2f},
      {"another channel", 2, Event(0xB2, 7, 127), 0.5f},
      {"another controller", 0, Event(0xB2, 8, 127), 0.5f},
      {"a note", 0, Event(0x92, 7, 127), 0.5f},
  };
  for (const SCase& c : cases) {
    Create();
    auto& setting = Controller().GetInputSettings().GetAt(2);  // "B"
    setting.SetEnabled(true);
    setting.SetChannel(c.settingChannel);
    setting.SetNumber(7);
    setting.SetMin(0.2f);
    setting.SetMax(0.8f);
    std::vector<PH_MidiEvent> midi{c.event};
    Render(32, 0.5f, &midi);
    EXPECT_FLOAT_EQ(c.expected, Input(2).GetValue()) << c.what;
  }
}

TEST_F(EffectProcess, KeepsTheLastControllerMessageOfTheBlock) {
  auto& last = Controller().GetLastMessage();
  std::vector<PH_MidiEvent> midi{Event(0x92, 7, 127)};  // a note is no controller message
  Render(32, 0.5f, &midi);
  EXPECT_FALSE(last.IsReceived());
  midi = {Event(0xB2, 7, 127), Event(0x90, 60, 100)};
  Render(32, 0.5f, &midi);
  EXPECT_TRUE(last.IsReceived());
  EXPECT_EQ(3, last.GetChannel());
  EXPECT_EQ(7, last.GetNumber());
  EXPECT_EQ(127, last.GetValue());
  midi = {Event(0x91, 9, 9)};  // no controller change: the record stays
  Render(32, 0.5f, &midi);
  EXPECT_EQ(3, last.GetChannel());
  midi = {Event(0xBF, 0x87, 0xFF), Event(0xB0, 1, 2)};  // data bytes masked; the last one wins
  Render(32, 0.5f, &midi);
  EXPECT_EQ(1, last.GetChannel());
  EXPECT_EQ(1, last.GetNumber());
  EXPECT_EQ(2, last.GetValue());
}

TEST_F(EffectProcess, PublishesOutputsAsAutomationOnlyWhenItsSettingIsOn) {
  auto& automation = Controller().GetAutomationSettings().GetAt(0);
  automation.SetEnabled(false);
  probe->m_levels.level = -30.0f;
  Render(kPublishingBlock);
  EXPECT_EQ(-30.0f, process->GetOutputAdapters().GetAdapter(0).GetValue());
  EXPECT_EQ(0, instance->GetPluginSetCount(kLevelControl));
  EXPECT_EQ(NimbalExt::RTASPlugin::ToControlValue(process->GetInternals().GetOutputInfos().GetAt(0), -30.0f),
            instance->GetControlValue(kLevelControl));

  automation.SetEnabled(true);
  probe->m_levels.level = -20.0f;
  Render(kPublishingBlock);
  EXPECT_EQ(1, instance->GetPluginSetCount(kLevelControl));
  EXPECT_EQ(-20.0f, process->GetOutputAdapters().GetAdapter(0).GetValue());
}

TEST_F(EffectProcess, SendsOutputsAsControllerMessagesWithinTheirRange) {
  auto& setting = Controller().GetOutputSettings().GetAt(0);
  setting.SetEnabled(true);
  setting.SetMin(-40.0f);
  setting.SetMax(-10.0f);
  struct SCase {
    int channel;
    int number;
    float level;
    std::vector<uint8_t> expected;  // status, data 1, data 2; empty: nothing sent
  } cases[] = {
      {1, 10, -50.0f, {0xB0, 10, 0}},
      {16, 127, -5.0f, {0xBF, 127, 127}},
      {3, 0, -25.0f, {0xB2, 0, 64}},
      {0, 10, -25.0f, {}},  // "any channel" is no channel to send on
      {17, 10, -25.0f, {}},
      {1, 128, -25.0f, {}},
      {1, -1, -25.0f, {}},
  };
  for (const SCase& c : cases) {
    setting.SetChannel(c.channel);
    setting.SetNumber(c.number);
    probe->m_levels.level = c.level;
    std::vector<PH_MidiEvent> midiOut;
    Render(kPublishingBlock, 0.5f, nullptr, &midiOut);
    if (c.expected.empty()) {
      EXPECT_TRUE(midiOut.empty()) << c.channel << " " << c.number;
      continue;
    }
    ASSERT_EQ(1u, midiOut.size()) << c.channel << " " << c.number;
    EXPECT_EQ(3, midiOut[0].length);
    EXPECT_EQ(c.expected, std::vector<uint8_t>(midiOut[0].bytes, midiOut[0].bytes + 3));
  }
}

// Every optional path of the render at once: a controller mapped onto an input
// on a bent curve, an output sent as a controller and published as
// automation, and an editor's proxies listening to both parameters and to the
// last controller message. The audio thread allocates nothing on any of them,
// from the very first block.
TEST_F(EffectProcess, RendersWithoutAllocatingOnEveryPath) {
  probe->recording = false;
  auto& input = Controller().GetInputSettings().GetAt(2);  // "B"
  input.SetEnabled(true);
  input.SetChannel(0);
  input.SetNumber(7);
  input.SetCurve(Nimbal::DataModel::Objects::eParamValueCurveExp2);
  auto& output = Controller().GetOutputSettings().GetAt(0);
  output.SetEnabled(true);
  output.SetChannel(1);
  output.SetNumber(10);
  output.SetMin(-60.0f);
  output.SetMax(0.0f);
  output.SetCurve(Nimbal::DataModel::Objects::eParamValueCurveLog3);
  Controller().GetAutomationSettings().GetAt(0).SetEnabled(true);
  NimbalTest::CFakeTimerProvider timers;
  Nimbal::DataModel::Objects::CConstCaptureParamTimerProxy level(process->GetOutputAdapters().GetAdapter(0), &timers);
  Nimbal::DataModel::Objects::CCaptureParamTimerProxy b(Input(2), &timers);
  Nimbal::Audio::Plugin::CConstMIDICCMessageTimerProxy last(Controller().GetLastMessage(), timers);

  struct SWatch {
    long start = 0;
    long allocations = 0;
  } watch;
  instance->SetRenderWatch(
      [](void* user, bool begin) {
        auto& w = *static_cast<SWatch*>(user);
        if (begin) {
          PluginHost::Host::BeginCountingAllocations();
          w.start = NimbalTest::GetThreadAllocationCount();
          return;
        }
        w.allocations += NimbalTest::GetThreadAllocationCount() - w.start;
        PluginHost::Host::EndCountingAllocations();
      },
      &watch);
  std::vector<PH_MidiEvent> midiIn{Event(0xB4, 7, 0)};
  std::vector<PH_MidiEvent> midiOut;
  int sent = 0;
  for (int k = 0; k < 4; ++k) {
    midiIn[0].bytes[2] = uint8_t(40 * k);
    probe->m_levels.level = -15.0f * float(k);
    Render(kPublishingBlock, 0.5f, &midiIn, &midiOut);
    sent += int(midiOut.size());
  }
  instance->SetRenderWatch(nullptr, nullptr);
  EXPECT_EQ(0, watch.allocations);
  // The paths really ran.
  EXPECT_EQ(4, sent);
  EXPECT_EQ(4, instance->GetPluginSetCount(kLevelControl));
  EXPECT_EQ(5, last.GetChannel());
  EXPECT_EQ(120, last.GetValue());
  EXPECT_NE(0.5f, b.GetValue());
}

TEST_F(EffectProcess, BypassesThroughTheFirstControl) {
  Render(32);
  EXPECT_FALSE(process->GetInternals().GetBypassManager().IsBypassed());
  instance->SetControlValue(kBypassControl, INT32_MAX);
  EXPECT_TRUE(process->IsMasterBypassed());
  EXPECT_EQ(1.0f, Input(0).GetValue());
  Render(32);
  EXPECT_TRUE(process->GetInternals().GetBypassManager().IsBypassed());
  instance->SetControlValue(kBypassControl, INT32_MIN);
  Render(32);
  EXPECT_FALSE(process->GetInternals().GetBypassManager().IsBypassed());
}

TEST_F(EffectProcess, ReportsTheFilterLatencyAndTellsTheFilterANewRate) {
  EXPECT_EQ(0, instance->GetLatency());
  ASSERT_TRUE(instance->SetSampleRate(48000));
  EXPECT_EQ(48000.0, process->GetInternals().GetBypassManager().GetSampleRate());
}

// One layout numbers the plug-in's inputs, the filter's parameters and the
// host's controls; the instance declares its controls and adapters by it.
TEST_F(EffectProcess, NumbersInputsFilterParametersAndControlsByOneLayout) {
  using Layout = Nimbal::Audio::Plugin::CPluginParamLayout;
  const Layout layout(4, 1);
  struct SRow {
    int filterParam;  // -1: the plug-in bypass
    int input;
    int control;
    const char* name;
  } rows[] = {{-1, 0, 1, "Bypass"}, {0, 1, 2, "A"}, {1, 2, 3, "B"}, {2, 3, 4, "Steps"}};
  for (const SRow& row : rows) {
    EXPECT_EQ(row.input, Layout::InputOfFilterParam(row.filterParam)) << row.name;
    EXPECT_EQ(row.filterParam, Layout::FilterParamOfInput(row.input)) << row.name;
    EXPECT_EQ(row.control, Layout::ControlOfInput(row.input)) << row.name;
    EXPECT_EQ(row.input, Layout::InputOfControl(row.control)) << row.name;
    EXPECT_TRUE(layout.IsInputControl(row.control)) << row.name;
    EXPECT_FALSE(layout.IsOutputControl(row.control)) << row.name;
    EXPECT_EQ(row.control, Input(row.input).GetControlIndex()) << row.name;
    EXPECT_EQ(row.name, instance->GetControlName(row.control));
  }
  EXPECT_EQ(kLevelControl, layout.ControlOfOutput(0));
  EXPECT_EQ(0, layout.OutputOfControl(kLevelControl));
  EXPECT_TRUE(layout.IsOutputControl(kLevelControl));
  EXPECT_EQ(kLevelControl, process->GetOutputAdapters().GetAdapter(0).GetControlIndex());
  EXPECT_EQ("OUT:Level", instance->GetControlName(kLevelControl));
  for (int control : {0, kLevelControl + 1}) {
    EXPECT_FALSE(layout.IsInputControl(control) || layout.IsOutputControl(control)) << control;
  }
  EXPECT_EQ(3, Layout::FilterParamCount(4));
  EXPECT_EQ(0, Layout::FilterParamCount(0));
}

const float kInf = std::numeric_limits<float>::infinity();
const uint32_t kStateChunk = NimbalExt::RTASPlugin::CRTASStateChunk::kChunkID;
using NimbalExt::RTASPlugin::ToControlValue;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A state text holding `value` for "B" (filter parameter 1); the rest missing.
std::vector<uint8_t> StateRecordWithB(float value) {
  struct SParams : Nimbal::Serialization::ISerialize {
    float b = 0.0f;
    bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override {
      return stream.WriteInt("paramCount", 3) && stream.WriteFloat("param0", 0.0f) && stream.WriteFloat("param1", b) &&
             stream.WriteFloat("param2", 4.0f);
    }
  } params;
  params.b = value;
  Nimbal::Serialization::CXmlDataObject data("Preset");
  data.WriteInt("version", 2);
  data.WriteObject("inputParams", params);
  char* text = nullptr;
  EXPECT_TRUE(data.WriteToString(&text));
  std::vector<uint8_t> record(56, 0);
  record.insert(record.end(), text, text + std::strlen(text) + 1);
  delete[] text;
  const int32_t size = int32_t(record.size());
  const uint32_t id = kStateChunk;
  std::memcpy(record.data(), &size, sizeof(size));
  std::memcpy(record.data() + 20, &id, sizeof(id));
  return record;
}

// The value of filter parameter `param` in a saved state record; NaN when it has none.
float SavedParam(const std::vector<uint8_t>& record, int param) {
  struct SReader : Nimbal::Serialization::IDeSerialize {
    std::string name;
    float value = std::numeric_limits<float>::quiet_NaN();
    bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override {
      return stream.ReadFloat(name.c_str(), &value);
    }
  } reader;
  reader.name = "param" + std::to_string(param);
  Nimbal::Serialization::CXmlDataObject data("Preset");
  if (record.size() <= 56 || !data.LoadFromMemory(reinterpret_cast<const char*>(record.data()) + 56,
                                                  int(record.size() - 56))) {
    return reader.value;
  }
  data.ReadObject("inputParams", reader);
  return reader.value;
}

// The value of filter parameter `param` the probe ran at the end of its last block.
float RanValue(const CProbeFilter& probe, int param) {
  float value = kNaN;
  for (const CProbeFilter::SBlock& block : probe.blocks) {
    for (const auto& variation : block.variations) {
      for (float v : variation) EXPECT_TRUE(std::isfinite(v)) << "the filter was handed " << v;
    }
    if (block.variations.empty()) continue;
    value = block.variations[0][size_t(param)];
    if (block.variations.size() > 1) value += block.variations[1][size_t(param)] * float(block.samples);
  }
  return value;
}

// Every way a parameter is written — the host's control (a text through the
// control's own reading), the editor's parameter object, a restored state, a
// built-in preset and a MIDI controller — ends in one value that the filter
// runs, the host's control shows and a saved state keeps; saving that state
// again after restoring it gives the same bytes. Values beyond the range are
// held to it. Non-finite values: the editor's live edits keep the value for
// a NaN and take the range's ends for ±∞; stored sources (state, preset) and
// the mapped controller values give the default. The host cannot hand over a
// non-finite control value: its reading of "inf" is the range's end and of
// "nan" the range's start.
TEST_F(EffectProcess, EveryWritePathAgreesOnTheValueTheFilterRunsTheHostShowsAndAStateKeeps) {
  enum EPath { eHost, eEditor, eState, ePreset, eMIDI };
  const char* const pathNames[] = {"host", "editor", "state", "preset", "MIDI"};
  const float kBefore = 0.75f;  // "B" before the write (range 0 … 1, default 0.5)
  struct SValue {
    const char* text;
    float value;
    float expected[5];  // by path
  } values[] = {
      {"0.25", 0.25f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {"3", 3.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"-2", -2.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"inf", kInf, {1.0f, 1.0f, 0.5f, 0.5f, 0.5f}},
      {"-inf", -kInf, {0.0f, 0.0f, 0.5f, 0.5f, 0.5f}},
      {"nan", kNaN, {0.0f, kBefore, 0.5f, 0.5f, 0.5f}},
  };
  const int32_t kBControl = 3;
  for (int path = eHost; path <= eMIDI; ++path) {
    for (const SValue& v : values) {
      const std::string what = std::string(pathNames[path]) + " writes " + v.text;
      g_presetValues[1] = v.value;
      Create();
      const auto& info = process->GetInternals().GetInputInfos().GetAt(2);
      Input(2).SetValue(kBefore);
      Render(64);
      std::string error;
      switch (path) {
        case eHost: {
          int32_t control = 0;
          ASSERT_TRUE(instance->GetValueOfText(kBControl, v.text, &control)) << what;
          instance->SetControlValue(kBControl, control);
          break;
        }
        case eEditor:
          Input(2).SetValue(v.value);
          break;
        case eState:
          ASSERT_TRUE(instance->RestoreChunk(kStateChunk, StateRecordWithB(v.value), &error))
              << error;
          break;
        case ePreset:
          process->GetInternals().GetPresets().GetAt(0).Load();
          break;
        case eMIDI: {
          auto& setting = Controller().GetInputSettings().GetAt(2);
          setting.SetEnabled(true);
          setting.SetNumber(7);
          setting.SetMin(std::isnan(v.value) ? kInf : 0.0f);  // ∞ + (∞ − ∞) is the NaN
          setting.SetMax(std::isnan(v.value) ? kInf : v.value);
          std::vector<PH_MidiEvent> midi{Event(0xB0, 7, 127)};
          Render(64, 0.5f, &midi);
          break;
        }
      }
      for (int block = 0; block < 3; ++block) Render(64);
      // The host path arrives through a control value: its expectation is the
      // value that control value stands for.
      float expected = v.expected[path];
      if (path == eHost) expected = NimbalExt::RTASPlugin::FromControlValue(info, ToControlValue(info, expected));
      EXPECT_EQ(expected, Input(2).GetValue()) << what;
      EXPECT_EQ(expected, RanValue(*probe, 1)) << what;
      EXPECT_EQ(ToControlValue(info, expected), instance->GetControlValue(kBControl)) << what;
      std::vector<uint8_t> saved;
      ASSERT_TRUE(instance->SaveChunk(kStateChunk, &saved, &error)) << error;
      EXPECT_EQ(expected, SavedParam(saved, 1)) << what;

      // Save, restore in a new instance, save again: the same bytes.
      std::unique_ptr<PluginHost::Host::CInstance> again = bundle->CreateInstance(0, 44100, &error);
      ASSERT_TRUE(again) << error;
      ASSERT_TRUE(again->RestoreChunk(kStateChunk, saved, &error)) << error;
      std::vector<uint8_t> resaved;
      ASSERT_TRUE(again->SaveChunk(kStateChunk, &resaved, &error)) << error;
      EXPECT_EQ(std::string(saved.begin(), saved.end()), std::string(resaved.begin(), resaved.end())) << what;
      EXPECT_EQ(ToControlValue(info, expected), again->GetControlValue(kBControl)) << what;
    }
  }
  g_presetValues[1] = 0.5f;
}

// A part of the state that cannot be written — a MIDI record whose curve has
// no name, or the editor's own part — is left out or kept as far as it got;
// the host stores everything else and hears a warning naming the part.
TEST_F(EffectProcess, AStateWithAPartThatCannotBeWrittenStillKeepsEveryOtherPart) {
  struct SCase {
    const char* what;
    bool failingGUI;
    const char* part;
  } cases[] = {{"a MIDI record", false, "MIDIInputSettings"}, {"the editor's part", true, "GUI"}};
  for (const SCase& c : cases) {
    Create(1, c.failingGUI);
    Input(1).SetValue(6.5f);
    Input(2).SetValue(0.25f);
    Input(3).SetValue(2.0f);
    process->GetInternals().GetFollowMIDIInputDefaults().SetValue(false);
    auto& settings = Controller().GetInputSettings();
    settings.GetAt(1).SetEnabled(true);
    settings.GetAt(1).SetNumber(11);
    if (!c.failingGUI) settings.GetAt(2).SetCurve(Nimbal::DataModel::Objects::EParamValueCurve(99));
    if (auto* gui = dynamic_cast<CFailingGUI*>(process->GetInternals().GetGUI())) gui->zoom = 150;
    instance->TakeMessages();

    std::vector<uint8_t> saved;
    std::string error;
    ASSERT_TRUE(instance->SaveChunk(kStateChunk, &saved, &error)) << c.what << ": " << error;
    ASSERT_GT(saved.size(), 57u) << c.what;
    const std::vector<std::string> messages = instance->TakeMessages();
    ASSERT_EQ(1u, messages.size()) << c.what;
    EXPECT_EQ(0u, messages[0].find("warning: ")) << messages[0];
    EXPECT_NE(std::string::npos, messages[0].find(c.part)) << messages[0];

    CRTASEffectProcess* first = process;
    Create(1, c.failingGUI);
    ASSERT_NE(first, process);
    ASSERT_TRUE(instance->RestoreChunk(kStateChunk, saved, &error)) << c.what << ": " << error;
    EXPECT_EQ(6.5f, Input(1).GetValue()) << c.what;
    EXPECT_EQ(0.25f, Input(2).GetValue()) << c.what;
    EXPECT_EQ(2.0f, Input(3).GetValue()) << c.what;
    EXPECT_FALSE(process->GetInternals().GetFollowMIDIInputDefaults().GetValue()) << c.what;
    EXPECT_TRUE(Controller().GetInputSettings().GetAt(1).IsEnabled()) << c.what;
    EXPECT_EQ(11, Controller().GetInputSettings().GetAt(1).GetNumber()) << c.what;
    if (auto* gui = dynamic_cast<CFailingGUI*>(process->GetInternals().GetGUI())) {
      EXPECT_EQ(150, gui->zoom) << c.what;  // what it wrote before it failed
    } else {
      // The record that could not be written reads as the global default.
      EXPECT_EQ(int(Nimbal::DataModel::Objects::eParamValueCurveLinear),
                int(Controller().GetInputSettings().GetAt(2).GetCurve()));
    }
  }
}

// Values set before the first block (and after a new rate re-initialised the
// filter) reach it at the block's first sample; later changes ramp.
TEST_F(EffectProcess, ValuesSetBeforeTheFirstBlockApplyFromItsFirstSample) {
  Input(1).SetValue(6.4f);
  Input(2).SetValue(1.0f);
  Render(64);
  ASSERT_EQ(1u, LastBlock().variations.size());
  EXPECT_EQ(6.4f, LastBlock().variations[0][0]);
  EXPECT_EQ(1.0f, LastBlock().variations[0][1]);
  Render(64);
  EXPECT_TRUE(LastBlock().variations.empty());

  Input(1).SetValue(3.2f);
  ASSERT_TRUE(instance->SetSampleRate(48000));
  Render(64);
  ASSERT_EQ(1u, LastBlock().variations.size());
  EXPECT_EQ(3.2f, LastBlock().variations[0][0]);

  Input(1).SetValue(6.4f);
  Render(64);
  EXPECT_EQ(2u, LastBlock().variations.size());  // from now on a change ramps
}

// An integer parameter steps at the first sample of the block after its
// change, beside a float parameter that ramps over the same block.
TEST_F(EffectProcess, SteppedParametersChangeAtTheBlockStartWithoutARamp) {
  Render(64);
  Render(64);
  Input(3).SetValue(7.0f);  // "Steps"
  Render(64);
  ASSERT_EQ(1u, LastBlock().variations.size());
  EXPECT_EQ(7.0f, LastBlock().variations[0][2]);
  Render(64);
  EXPECT_TRUE(LastBlock().variations.empty());

  Input(3).SetValue(2.0f);
  Input(1).SetValue(6.4f);
  Render(64);
  ASSERT_EQ(2u, LastBlock().variations.size());
  EXPECT_EQ(2.0f, LastBlock().variations[0][2]);
  EXPECT_EQ(0.0f, LastBlock().variations[1][2]);
  EXPECT_EQ(0.0f, LastBlock().variations[0][0]);  // the float ramps
  EXPECT_FLOAT_EQ(6.4f / 64, LastBlock().variations[1][0]);
}

}  // namespace
