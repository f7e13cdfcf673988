// What the editor reads of a product's response curves while the user
// switches bands: each product filter as its bundle makes an instance of it
// (effect process, internals, host adapters), the curve objects an editor's
// skin model publishes over it, and, one turn of their timers after each
// output refresh, every curve object evaluating as the filter's own curve.

#include <gtest/gtest.h>

#include <cmath>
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
    const int inputs = m_instance->GetInputCount(), outputs = m_instance->GetOutputCount();
    std::vector<float> in(size_t(inputs) * kRefreshBlock), out(size_t(outputs) * kRefreshBlock);
    std::vector<const float*> ins;
    std::vector<float*> outs;
    for (int c = 0; c < inputs; ++c) ins.push_back(&in[size_t(c) * kRefreshBlock]);
    for (int c = 0; c < outputs; ++c) outs.push_back(&out[size_t(c) * kRefreshBlock]);
    m_instance->Render(ins.data(), inputs, outs.data(), outputs, kRefreshBlock);
    m_timers.Advance(kTurnMs);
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

INSTANTIATE_TEST_SUITE_P(Products, ProductCurves, ::testing::ValuesIn(kProducts),
                         [](const ::testing::TestParamInfo<SProduct>& info) { return std::string(info.param.name); });

}  // namespace
