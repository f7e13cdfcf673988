// One editor frame of the mono product's display: its response curves (7
// bands) and a 1024-point spectrum drawn by curve graphs into a 600 × 300
// bitmap, as the editor's refresh draws them. The editor refreshes every
// 50 ms by default; a frame should stay well under 20 ms.
//
//   BM_ResponseAndSpectrumFrame/anti_alias:<0|1>  time per frame
//   BM_ResponseCurvesSampling/slope:<4|16>        copies of the 8 response curves
//                                                 sampled at 600 points, as a graph
//                                                 does when the crossovers move
//
// Counter: curves (graphs drawn or sampled per frame).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/DataModel/GUIWidgets/GUICurveViewer.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "PluginsFilters/TarnixMixer.h"

namespace {

using Nimbal::Core::C2DPoint;
using Nimbal::DataModel::GUIWidgets::CGUICurveViewer;
using Nimbal::DataModel::Objects::CConstCaptureCurve;

// Serves as bitmap size and as the size of each graph, so the graphs overlap across the whole
// picture. Its x is also the number of frequencies in the sampling benchmark, which keeps that at
// one sample per pixel column.
const C2DPoint kFrame(600, 300);
const int kSpectrumPoints = 1024;

// A measured spectrum: 1024 levels in dB across 0..22050 Hz, linearly interpolated.
class CSpectrum : public Nimbal::Math::IFunction {
public:
  // The fixed seed gives the same levels on every run, so timings stay comparable. random() % 500
  // is 0 to 499, which makes levels from -60.0 to -10.1 dB, inside the -90 to 0 dB axis the
  // spectrum is drawn on.
  CSpectrum() : m_levels(kSpectrumPoints) {
    std::mt19937 random(3);
    for (int i = 0; i < kSpectrumPoints; ++i) m_levels[size_t(i)] = -60.0f + float(random() % 500) / 10.0f;
  }
  // Nothing is written or read, though both calls report success; the levels stay those set by the
  // constructor.
  bool Serialize(Nimbal::Serialization::IWriteDataStream&) const override { return true; }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream&) override { return true; }
  const char* GetTypeId() const override { return ""; }
  float Evaluate(float hz) const override {
    // Frequencies outside 0..22050 Hz are clamped to the end levels. For example, 11025 Hz gives
    // 0.5 * 1023 = 511.5, halfway between levels 511 and 512.
    const float at = std::fmin(std::fmax(hz / 22050.0f, 0.0f), 1.0f) * float(kSpectrumPoints - 1);
    // At 22050 Hz `at` is 1023; capping i at 1022 leaves a fraction of 1 and keeps the read of i +
    // 1 inside the vector.
    const int i = std::min(int(at), kSpectrumPoints - 2);
    return m_levels[size_t(i)] + (at - float(i)) * (m_levels[size_t(i) + 1] - m_levels[size_t(i)]);
  }
  // The caller owns the copy, which has its own levels.
  IFunction* Clone() const override { return new CSpectrum(*this); }

private:
  std::vector<float> m_levels;
};

// A curve over a function it does not own, on a log frequency axis and a dB axis.
std::unique_ptr<CConstCaptureCurve> MakeCurve(const Nimbal::Math::IFunction& function, float dbMin, float dbMax) {
  auto curve = std::make_unique<CConstCaptureCurve>(&function, false);
  auto& x = curve->GetCurveInfo().GetXInfo();
  x.SetMin(20.0f);
  x.SetMax(20000.0f);
  x.SetDefault(1000.0f);
  auto& y = curve->GetCurveInfo().GetYInfo();
  y.SetMin(dbMin);
  y.SetMax(dbMax);
  y.SetDefault(0.0f);
  return curve;
}

void BM_ResponseAndSpectrumFrame(benchmark::State& state) {
  PluginsFilters::CTarnixMixer mixer;
  bool ok = true;
  mixer.Init(44100.0, ok);
  Nimbal::Audio::DSP::CParamsValues values(mixer.GetParamsInfo().GetCount());
  for (int i = 0; i < values.GetCount(); ++i) values.SetValue(i, mixer.GetParamsInfo().GetAt(i).GetDefault());
  // Has to follow the loop, which would otherwise put the default back at index 0.
  values.SetValue(0, 7.0f);  // "Bands"
  mixer.SetParamsValues(values);
  mixer.UpdateOutputs();

  std::vector<std::unique_ptr<CConstCaptureCurve>> curves;
  const int responses = std::min(7, mixer.GetCurveOutputs().GetCount());
  for (int c = 0; c < responses; ++c) curves.push_back(MakeCurve(mixer.GetCurveOutputs().GetValue(c), -30.0f, 30.0f));
  CSpectrum spectrum;
  // The spectrum goes in last; the graph loop recognises it by that position.
  curves.push_back(MakeCurve(spectrum, -90.0f, 0.0f));

  std::vector<std::unique_ptr<CGUICurveViewer>> graphs;
  for (size_t i = 0; i < curves.size(); ++i) {
    auto graph = std::make_unique<CGUICurveViewer>(*curves[i]);
    graph->SetSize(kFrame);
    graph->GetCurveViewer().GetXAxisConfig().SetLogScale(true);
    graph->GetCurveGraphics().SetAntiAlias(state.range(0) != 0);
    // With at most eight graphs, 30 * i ends at 210, so the cast to unsigned char does not wrap.
    graph->GetCurveGraphics().SetColor(Nimbal::Graphics::CRGBColor(static_cast<unsigned char>(30 * i), 200, 120));
    if (i + 1 == curves.size()) graph->GetCurveViewer().GetXAxisConfig().SetPositionsCount(kSpectrumPoints);
    graphs.push_back(std::move(graph));
  }

  Nimbal::Graphics::CDIBBitmap bitmap(kFrame, 32);
  std::unique_ptr<Nimbal::Graphics::IDrawSurface> surface(bitmap.GetDrawSurface());
  for (auto _ : state) {
    // Clearing is inside the timed loop, so its cost is part of the frame time.
    bitmap.Clear();
    for (auto& graph : graphs) graph->GetGraphics().Draw(*surface, nullptr);
    benchmark::ClobberMemory();
  }
  state.counters["curves"] = double(graphs.size());
}

BENCHMARK(BM_ResponseAndSpectrumFrame)->ArgName("anti_alias")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ResponseCurvesSampling(benchmark::State& state) {
  PluginsFilters::CTarnixMixer mixer;
  bool ok = true;
  mixer.Init(44100.0, ok);
  Nimbal::Audio::DSP::CParamsValues values(mixer.GetParamsInfo().GetCount());
  for (int i = 0; i < values.GetCount(); ++i) {
    const char* name = mixer.GetParamsInfo().GetAt(i).GetName();
    // A prefix test: names that go on after "Slope " match, while a null, empty or shorter name
    // counts as no slope and keeps its default.
    const bool slope = name != nullptr && std::string(name).compare(0, 6, "Slope ") == 0;
    values.SetValue(i, slope ? float(state.range(0)) : mixer.GetParamsInfo().GetAt(i).GetDefault());
  }
  values.SetValue(0, 7.0f);  // "Bands"
  mixer.SetParamsValues(values);
  mixer.UpdateOutputs();
  // One more curve than the frame benchmark takes, or fewer if the mixer has fewer outputs.
  const int count = std::min(8, mixer.GetCurveOutputs().GetCount());
  std::vector<std::unique_ptr<Nimbal::Math::IFunction>> copies;
  for (int c = 0; c < count; ++c) copies.emplace_back(mixer.GetCurveOutputs().GetValue(c).Clone());
  std::vector<float> frequencies;
  // Log-spaced from 20 Hz at k = 0 to 20 * 1000 = 20000 Hz at k = 599, the x range MakeCurve sets.
  // Filled before the timed loop so that pow is not measured.
  for (int k = 0; k < kFrame.x; ++k) frequencies.push_back(float(20.0 * std::pow(1000.0, k / double(kFrame.x - 1))));
  for (auto _ : state) {
    float sum = 0.0f;
    for (const auto& copy : copies) {
      for (float f : frequencies) sum += copy->Evaluate(f);
    }
    // Using the sum keeps the compiler from dropping the evaluations, 8 * 600 = 4800 per iteration
    // with eight curves.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["curves"] = double(count);
}

BENCHMARK(BM_ResponseCurvesSampling)->ArgName("slope")->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
