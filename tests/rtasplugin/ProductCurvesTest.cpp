// What the editor reads of a product's response curves while the user
// switches bands: each product filter as its bundle makes an instance of it
// (effect process, internals, host adapters), the curve objects an editor's
// skin model publishes over it, and, one turn of their timers after each
// output refresh, every curve object evaluating as the filter's own curve,
// and as what the instance renders.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/Audio/Plugin/PluginParamLayout.h"
#include "Nimbal/Audio/Plugin/PluginSkinObjects.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/Serialization/IncrementalHistoryManager.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "NimbalExt/RTASPlugin/RTASEffectProcess.h"
#include "NimbalExt/RTASPlugin/RTASProcessGroup.h"
#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Platform/PluginHost/PluginTypes.h"
#include "Platform/PluginHost/ProcessGroup.h"
#include "PluginsFilters/DualTarnixMixer.h"
#include "PluginsFilters/StereoTarnixMixer.h"
#include "PluginsFilters/TarnixMixer.h"
#include "support/FakeTimerProvider.h"
#include "support/FilterParams.h"
#include "support/NaiveDFT.h"
#include "support/TempFolder.h"

namespace {

using NimbalExt::RTASPlugin::CRTASEffectProcess;

const bool g_preferences = NimbalTest::RedirectUserPreferences();

// At 44.1 kHz and 50 refreshes a second, a block of this length ends on a refresh.
constexpr int kRefreshBlock = 882;
// The curve objects' timer period: one turn of the readers' side.
constexpr int kTurnMs = 50;

CRTASEffectProcess* g_process = nullptr;

template <class Filter>
PluginHost::CProcess* CreateProcess() {
  static const Nimbal::DataModel::Objects::CProductInfo product("Curves", "1.0");
  g_process = static_cast<CRTASEffectProcess*>(NimbalExt::RTASPlugin::CreateRTASEffectProcess(
      new Filter, 50.0, new Nimbal::Audio::Plugin::CNullPluginGUI, product));
  return g_process;
}

template <class Filter>
PluginHost::CProcessGroup* CreateGroup() {
  static const Nimbal::DataModel::Objects::CProductInfo product("Curves", "1.0");
  static const Nimbal::Audio::DSP::CProcessInfo* process = [] {
    Filter filter;
    bool ok = true;
    filter.Init(44100.0, ok);
    return new Nimbal::Audio::DSP::CProcessInfo(filter.GetProcessInfo());
  }();
  return NimbalExt::RTASPlugin::CreateRTASProcessGroup(PluginHost::FourCharCode("crvs"), &CreateProcess<Filter>, product,
                                                       *process, 1, false);
}

// One step of a sequence: a control and its value, or the undo of the steps
// since the last recorded state (name "undo"), or a state recorded ("record").
struct SStep {
  const char* name;
  float value;
};

class CProductSession {
public:
  explicit CProductSession(PluginHost::CProcessGroup* (*group)()) {
    std::string error;
    m_bundle = PluginHost::Host::CBundle::FromTable(PluginHost::GetBundleTable(PLUGINHOST_ABI_VERSION, group), &error);
    EXPECT_TRUE(m_bundle) << error;
    if (!m_bundle) return;
    m_instance = m_bundle->CreateInstance(0, 44100, &error);
    EXPECT_TRUE(m_instance) << error;
    m_process = g_process;
    // An editor's model: every plug-in object behind a timer proxy.
    Nimbal::Audio::Plugin::RegisterPluginSkinObjects(m_process->GetInternals().GetConnections(), m_model, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr);
  }
  ~CProductSession() {
    m_model.Clear();
    m_instance.reset();
  }
  bool IsOpen() const { return m_process != nullptr; }
  Nimbal::Audio::DSP::IFilter& Filter() { return *m_process->GetInternals().GetFilter(); }

  void Apply(const SStep& step) {
    Nimbal::Serialization::CIncrementalHistoryManager& history =
        *m_process->GetInternals().GetConnections().GetHistory();
    const std::string name = step.name;
    if (name == "record") {
      history.RecordState();
    } else if (name == "undo") {
      history.RecordState();
      history.Undo();
    } else {
      const int param = NimbalTest::ParamIndex(Filter(), step.name);
      ASSERT_GE(param, 0) << step.name;
      const int input = Nimbal::Audio::Plugin::CPluginParamLayout::InputOfFilterParam(param);
      m_process->GetInputAdapters().GetAdapter(input).SetValue(step.value);
    }
  }

  // One block of silence ending on an output refresh, then one turn of the
  // curve objects' timers.
  void RefreshAndTurn() {
    RenderBlocks(1, false);
    m_timers.Advance(kTurnMs);
  }

  // Blocks ending on output refreshes, the first starting with a unit impulse
  // on every input when asked, silence otherwise; each output channel's samples.
  std::vector<std::vector<float>> RenderBlocks(int blocks, bool impulse) {
    const int inputs = m_instance->GetInputCount(), outputs = m_instance->GetOutputCount();
    std::vector<float> in(size_t(inputs) * kRefreshBlock), out(size_t(outputs) * kRefreshBlock);
    std::vector<const float*> ins;
    std::vector<float*> outs;
    for (int c = 0; c < inputs; ++c) ins.push_back(&in[size_t(c) * kRefreshBlock]);
    for (int c = 0; c < outputs; ++c) outs.push_back(&out[size_t(c) * kRefreshBlock]);
    std::vector<std::vector<float>> rendered(static_cast<size_t>(outputs));
    for (int block = 0; block < blocks; ++block) {
      for (int c = 0; c < inputs; ++c) in[size_t(c) * kRefreshBlock] = impulse && block == 0 ? 1.0f : 0.0f;
      m_instance->Render(ins.data(), inputs, outs.data(), outputs, kRefreshBlock);
      for (int c = 0; c < outputs; ++c) {
        std::vector<float>& channel = rendered[static_cast<size_t>(c)];
        channel.insert(channel.end(), outs[static_cast<size_t>(c)], outs[static_cast<size_t>(c)] + kRefreshBlock);
      }
    }
    return rendered;
  }

  // The impulse response of every output, after silence long enough for the
  // switches' fades to end (the filters' state stays clear), then one turn.
  std::vector<std::vector<float>> MeasureAndTurn(int blocks) {
    RenderBlocks(2, false);
    std::vector<std::vector<float>> responses = RenderBlocks(blocks, true);
    m_timers.Advance(kTurnMs);
    return responses;
  }

  // The curve the editor's model holds, or null.
  const Nimbal::Math::IFunction* EditorCurve(int index) {
    const std::string name = "dsp.output_curve" + std::to_string(index);
    Nimbal::Runtime::IDynamicObject* object = m_model.GetAllObjects().Find(name.c_str());
    auto* curve = object ? Nimbal::Runtime::GetInterface<Nimbal::DataModel::Objects::IConstCaptureCurve>(*object)
                         : nullptr;
    return curve ? &curve->GetValue() : nullptr;
  }

  // Every curve object evaluates as the filter's curve at 20 frequencies from 20 Hz to 20 kHz.
  void ExpectEditorCurvesAsTheFilters() {
    const auto& curves = Filter().GetCurveOutputs();
    ASSERT_GT(curves.GetCount(), 0);
    for (int c = 0; c < curves.GetCount(); ++c) {
      const Nimbal::Math::IFunction* editor = EditorCurve(c);
      ASSERT_NE(nullptr, editor) << "curve " << c;
      for (int k = 0; k < 20; ++k) {
        const float f = float(20.0 * std::pow(1000.0, k / 19.0));
        EXPECT_EQ(curves.GetValue(c).Evaluate(f), editor->Evaluate(f)) << "curve " << c << " at " << f << " Hz";
      }
    }
  }

private:
  std::shared_ptr<PluginHost::Host::CBundle> m_bundle;
  std::unique_ptr<PluginHost::Host::CInstance> m_instance;
  CRTASEffectProcess* m_process = nullptr;
  NimbalTest::CFakeTimerProvider m_timers;
  Nimbal::SkinEngine::CSkinModel m_model{&m_timers, nullptr, nullptr};
};

struct SProduct {
  const char* name;
  PluginHost::CProcessGroup* (*group)();
};

const SProduct kProducts[] = {
    {"mono", &CreateGroup<PluginsFilters::CTarnixMixer>},
    {"dual", &CreateGroup<PluginsFilters::CDualTarnixMixer>},
    {"stereo", &CreateGroup<PluginsFilters::CStereoTarnixMixer>},
};

// Sequences of switches, each step taken by its own refresh.
const struct {
  const char* label;
  std::vector<SStep> steps;
} kSequences[] = {
    {"mute", {{"Bands", 4}, {"B2 Mute", 1}, {"B2 Mute", 0}}},
    {"solo", {{"Bands", 4}, {"B3 Solo", 1}, {"B1 Solo", 1}, {"B3 Solo", 0}, {"B1 Solo", 0}}},
    {"bypass", {{"B2 Bypass", 1}, {"B2 Gain", -12}, {"B2 Gain Ch1", -12}, {"B2 Bypass", 0}}},
    {"band counts", {{"Bands", 2}, {"Bands", 7}, {"Bands", 1}, {"Bands", 3}}},
    {"slopes", {{"Slope 1-2", 3}, {"Slope 2-3", 16}, {"Slope 1-2", 1}, {"Slope 2-3", 5}}},
    {"crossovers", {{"Freq 1-2", 1000}, {"Freq 2-3", 150}, {"Freq 1-2", 40}}},
    {"gains and a muted band", {{"B2 Mute", 1}, {"B1 Gain", 6}, {"B3 Gain", -20}, {"Bands", 2}}},
    // The dual product's own switches (the others have none of these names).
    {"channels", {{"M/S", 1}, {"Bands", 2}, {"B2 Gain Ch2", 3}, {"B1 Mute Ch1", 1}, {"B2 Pan Ch1", 0}}},
    // The stereo product's.
    {"spread and pan", {{"B1 Spread", 50}, {"B2 Pan", -100}, {"B2 Gain", -6}}},
    {"undo", {{"record", 0}, {"Bands", 6}, {"B4 Solo", 1}, {"Slope 3-4", 7}, {"undo", 0}}},
};

class ProductCurves : public ::testing::TestWithParam<SProduct> {};

TEST_P(ProductCurves, TheEditorReadsEveryCurveOneTurnAfterTheRefreshThatChangedIt) {
  for (const auto& sequence : kSequences) {
    SCOPED_TRACE(sequence.label);
    CProductSession session(GetParam().group);
    ASSERT_TRUE(session.IsOpen());
    session.RefreshAndTurn();
    session.ExpectEditorCurvesAsTheFilters();
    for (const SStep& step : sequence.steps) {
      // A product skips the steps over controls it does not have.
      if (NimbalTest::ParamIndex(session.Filter(), step.name) < 0 && std::string(step.name) != "record" &&
          std::string(step.name) != "undo") {
        continue;
      }
      SCOPED_TRACE(std::string(step.name) + " " + std::to_string(step.value));
      session.Apply(step);
      // Switches fade over a few blocks; every refresh meanwhile must reach the editor too.
      for (int refresh = 0; refresh < 3; ++refresh) {
        session.RefreshAndTurn();
        session.ExpectEditorCurvesAsTheFilters();
        if (HasFailure()) return;
      }
    }
  }
}

// Crossovers in every order: the total curve of each output channel, and with
// a band soloed that band's curve, against the rendered impulse response.
struct SCrossoverCase {
  const char* label;
  int bands;
  int slope;
  std::vector<float> frequencies;  // Freq 1-2, Freq 2-3, ...
  std::vector<float> gains;        // dB, band by band
  bool soloEachBand;
  int blocks;                      // of the impulse response
};

const SCrossoverCase kCrossoverOrders[] = {
    {"rising", 7, 4, {80, 400, 2000, 3900, 7800, 16000}, {6, -12, 0, -6, 3, -20, 0}, false, 50},
    {"one pair swapped", 4, 4, {600, 400, 2000}, {0, 0, 0, 0}, false, 50},
    {"one pair swapped, gains", 4, 4, {600, 400, 2000}, {6, -12, 3, -6}, true, 50},
    {"the first at 22 kHz", 4, 4, {22000, 400, 2000}, {0, 0, 0, 0}, false, 50},
    {"all reversed, odd slope", 7, 3, {16000, 7800, 3900, 2000, 400, 80}, {0, -10, 5, -3, 0, 2, -8}, true, 50},
    {"all equal", 5, 8, {1000, 1000, 1000, 1000}, {6, -12, 0, -6, 3}, true, 50},
    {"the ends, steepest", 3, 16, {22000, 20}, {-6, 3, -12}, true, 100},
    {"the ends in turn, gentlest", 6, 1, {20, 22000, 20, 22000, 20}, {-3, 6, 0, -12, 3, -6}, false, 100},
    {"two bands", 2, 2, {1500}, {-12, 3}, false, 50},
};

// dB of a measured response at f Hz.
double MeasuredDecibels(const std::vector<float>& response, double f) {
  constexpr double kPi = 3.14159265358979323846;
  return 20.0 * std::log10(std::abs(NimbalTest::NaiveTransformAt(response, 2.0 * kPi * f / 44100.0)));
}

// Where the rendered response is above -40 dB, the drawn curve is within 0.5 dB of it.
void ExpectCurveAsRendered(const Nimbal::Math::IFunction* curve, const std::vector<float>& response) {
  constexpr double kFloordB = -40.0, kTolerancedB = 0.5;
  ASSERT_NE(nullptr, curve);
  for (int k = 0; k < 20; ++k) {
    const double f = 20.0 * std::pow(1000.0, k / 19.0);
    const double measured = MeasuredDecibels(response, f);
    if (measured > kFloordB) {
      EXPECT_NEAR(measured, curve->Evaluate(float(f)), kTolerancedB) << f << " Hz";
    }
  }
}

TEST_P(ProductCurves, TheCurvesDrawWhatIsRenderedForCrossoversInAnyOrder) {
  constexpr int kBandCount = 7;
  for (const SCrossoverCase& c : kCrossoverOrders) {
    SCOPED_TRACE(c.label);
    CProductSession session(GetParam().group);
    ASSERT_TRUE(session.IsOpen());
    session.Apply({"Bands", float(c.bands)});
    for (size_t j = 0; j < c.frequencies.size(); ++j) {
      const std::string pair = std::to_string(j + 1) + "-" + std::to_string(j + 2);
      session.Apply({("Freq " + pair).c_str(), c.frequencies[j]});
      session.Apply({("Slope " + pair).c_str(), float(c.slope)});
    }
    for (size_t b = 0; b < c.gains.size(); ++b) {
      const std::string band = "B" + std::to_string(b + 1) + " Gain";
      // The dual product has a gain per channel, the others one per band.
      for (const std::string& name : {band, band + " Ch1", band + " Ch2"}) {
        if (NimbalTest::ParamIndex(session.Filter(), name.c_str()) >= 0) session.Apply({name.c_str(), c.gains[b]});
      }
    }
    // The core's curves come first: a total per output channel, then the bands.
    const std::vector<std::vector<float>> responses = session.MeasureAndTurn(c.blocks);
    const int totals = int(responses.size());
    ASSERT_GE(session.Filter().GetCurveOutputs().GetCount(), totals + kBandCount);
    for (int t = 0; t < totals; ++t) {
      SCOPED_TRACE("total " + std::to_string(t));
      ExpectCurveAsRendered(session.EditorCurve(t), responses[size_t(t)]);
    }
    for (int b = 0; c.soloEachBand && b < c.bands; ++b) {
      SCOPED_TRACE("band " + std::to_string(b + 1) + " soloed");
      const std::string solo = "B" + std::to_string(b + 1) + " Solo";
      session.Apply({solo.c_str(), 1.0f});
      ExpectCurveAsRendered(session.EditorCurve(totals + b), session.MeasureAndTurn(c.blocks)[0]);
      session.Apply({solo.c_str(), 0.0f});
    }
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Products, ProductCurves, ::testing::ValuesIn(kProducts),
                         [](const ::testing::TestParamInfo<SProduct>& info) { return std::string(info.param.name); });

}  // namespace
