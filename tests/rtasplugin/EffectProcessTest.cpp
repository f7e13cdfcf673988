// The effect process driven through the plug-in library in-process, over a
// probe filter that records what it is given: parameter ramps, tail or normal
// processing, the streams of missing channels; outputs published to host
// controls and MIDI; MIDI controller input; the master bypass.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/Audio/Plugin/MIDICCMessage.h"
#include "Nimbal/Containers/Vector.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "NimbalExt/RTASPlugin/RTASEffectProcess.h"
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

// Parameters "A" (0 … 10, default 0) and "B" (0 … 1, default 0.5); one output
// "Level" (-60 … 0 dB) whose value the test sets; `inputs` inputs, one output.
// Process copies input 0 to the output; the tail writes 0.25.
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
    m_paramsInfo.m_vector.Resize(2);
    m_paramsInfo.m_vector[0] = CParamInfo(2, 0.0f, 10.0f, 0.0f, "A");
    m_paramsInfo.m_vector[1] = CParamInfo(2, 0.0f, 1.0f, 0.5f, "B");
    m_outputParamsInfo.m_vector.Resize(1);
    m_outputParamsInfo.m_vector[0] = CParamInfo(2, -60.0f, 0.0f, -60.0f, "Level");
  }
  IFilter* Clone() const override { return nullptr; }
  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override { return m_product; }
  const Nimbal::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_process; }
  const Nimbal::Containers::IConstValueVector<float>& GetOutputParamsValues() const override { return m_levels; }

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
};

int g_filterInputs = 1;
CRTASEffectProcess* g_process = nullptr;

class CProbeGroup : public PluginHost::CEffectGroupMIDI {
public:
  int32_t CreateEffectTypes() override {
    auto* type = new PluginHost::CEffectTypeRTAS(0, 0, 0);
    type->SetProcessCreator(
        []() -> PluginHost::CProcess* {
          static const Nimbal::DataModel::Objects::CProductInfo product("Probe", "1.0");
          g_process = static_cast<CRTASEffectProcess*>(NimbalExt::RTASPlugin::CreateRTASEffectProcess(
              new CProbeFilter(g_filterInputs), 50.0, new Nimbal::Audio::Plugin::CNullPluginGUI, product));
          return g_process;
        },
        0);
    type->SetStemFormats(0, 0, 0);  // the host: mono in, mono out
    return AddEffectType(type);
  }
};

// Host controls: 1 bypass, 2 "A", 3 "B", 4 "OUT:Level".
constexpr int32_t kBypassControl = 1;
constexpr int32_t kLevelControl = 4;
// At 44.1 kHz and 50 Hz the outputs are due every 882 samples: each block of
// this size publishes them once.
constexpr int kPublishingBlock = 1024;

class EffectProcess : public ::testing::Test {
protected:
  void Create(int filterInputs = 1) {
    g_filterInputs = filterInputs;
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
  std::vector<PH_MidiEvent> midi{Event(0xB2, 7, 127), Event(0x90, 60, 100)};
  Render(32, 0.5f, &midi);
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

}  // namespace
