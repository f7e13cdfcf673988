// Cost on the audio thread of handing the mono product's response curves to
// their readers once every curve changed: copying them into the published
// sets (what a refresh does), beside cloning them as a lock-guarded hand-over
// would, measured in the same run.
//
//   BM_PublishResponseCurves/bands:<n>  mark every curve changed, then Publish
//   BM_CloneResponseCurves/bands:<n>    clone every curve, then delete the clones
//
// Counter: ns_per_curve.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/Plugin/OutputCaptures.h"
#include "Nimbal/Math/Function.h"
#include "PluginsFilters/TarnixMixer.h"

namespace {

using Nimbal::Audio::Plugin::COutputCaptures;

class CNoTexts : public Nimbal::Containers::IConstValueVector<const char*> {
public:
  int GetCount() const override { return 0; }
  const char* GetValue(int) const override { return nullptr; }
};

// The mono product with its curves wired for the given band count.
class CWiredMixer {
public:
  explicit CWiredMixer(int bands) : m_values(m_mixer.GetParamsInfo().GetCount()) {
    bool ok = true;
    m_mixer.Init(44100.0, ok);
    for (int i = 0; i < m_values.GetCount(); ++i) m_values.SetValue(i, m_mixer.GetParamsInfo().GetAt(i).GetDefault());
    m_values.SetValue(0, float(bands));  // "Bands"
    m_mixer.SetParamsValues(m_values);
    m_mixer.UpdateOutputs();
  }
  PluginsFilters::CTarnixMixer& Get() { return m_mixer; }

private:
  PluginsFilters::CTarnixMixer m_mixer;
  Nimbal::Audio::DSP::CParamsValues m_values;
};

void BM_PublishResponseCurves(benchmark::State& state) {
  CWiredMixer wired(int(state.range(0)));
  PluginsFilters::CTarnixMixer& mixer = wired.Get();
  CNoTexts texts;
  COutputCaptures captures(mixer.GetCurveOutputs(), mixer.GetSurfaceOutputs(), texts);
  const int count = mixer.GetCurveOutputs().GetCount();
  // Until every set holds the wired shape (clones built as a reader would).
  for (int round = 0; round < 8; ++round) {
    for (int c = 0; c < count; ++c) captures.MarkCurveChanged(c);
    captures.Publish(mixer.GetCurveOutputs(), mixer.GetSurfaceOutputs());
    std::unique_ptr<Nimbal::Math::IFunction> read(captures.GetCurves().CreatePublishedValue(0));
  }
  for (auto _ : state) {
    for (int c = 0; c < count; ++c) captures.MarkCurveChanged(c);
    captures.Publish(mixer.GetCurveOutputs(), mixer.GetSurfaceOutputs());
  }
  state.counters["ns_per_curve"] = benchmark::Counter(double(state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CloneResponseCurves(benchmark::State& state) {
  CWiredMixer wired(int(state.range(0)));
  PluginsFilters::CTarnixMixer& mixer = wired.Get();
  const int count = mixer.GetCurveOutputs().GetCount();
  std::vector<std::unique_ptr<Nimbal::Math::IFunction>> clones(static_cast<size_t>(count));
  for (auto _ : state) {
    for (int c = 0; c < count; ++c) clones[size_t(c)].reset(mixer.GetCurveOutputs().GetValue(c).Clone());
  }
  state.counters["ns_per_curve"] = benchmark::Counter(double(state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PublishResponseCurves)->ArgName("bands")->Arg(2)->Arg(7);
BENCHMARK(BM_CloneResponseCurves)->ArgName("bands")->Arg(2)->Arg(7);

}  // namespace
