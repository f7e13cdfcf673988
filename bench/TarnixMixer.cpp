// Speed of the mono product filter per sample at 44.1 kHz, beside the
// reference double-precision biquad cascade of DSPBenchmark.h with as many
// sections per sample as the case's crossovers need (7 bands at slope 16: 6
// crossovers of 3 cascades of 8 sections and 5 summing all-passes of 8, 184;
// at slope 8: 92), measured in the same run.
//
//   BM_TarnixMixer/<case>/block:<n> defaults: default settings; steep: 7 bands
//                                   at slope 16, constant parameters;
//                                   steep_analysis_off: the same without the
//                                   analyser; steep_moving: the same with all
//                                   six crossovers moving;
//                                   slope8_analysis_off: 7 bands at slope 8,
//                                   constant parameters, no analyser;
//                                   seven_bands: 7 bands set by hand (80, 400,
//                                   2000, 3900, 7800 and 16000 Hz, slope 8),
//                                   the rest as it comes (the analyser on)
//   BM_TarnixMixer/kernels:<build>/slope8_analysis_off/block:<n>
//                                   the slope 8 case on each build of the
//                                   crossover loops this processor runs, the
//                                   figures that choose between them
//   BM_TarnixMixer/kernel_choice   the short measurement that picks the build
//                                   when a process makes its first instance:
//                                   its cost (choice_us; first_choice_us, the
//                                   process's first, when this case runs
//                                   alone), and how often a new
//                                   measurement picks the build the first did
//                                   (same_choice, 1 when stable); labelled with
//                                   the first's pick and the rule's
//   BM_TarnixMixer/decay/slope:<s>/block:<n>
//                                   an impulse, then 30 s of silence (7 bands
//                                   at slope 8 or 16, no analyser, every
//                                   crossover at 20 Hz): the cost of the last
//                                   second over that of the first stays at
//                                   most near 1, so no denormal slowdown; it
//                                   falls once the tail has come to rest
//   BM_TarnixMixer/block_cost/slope8_analysis_off
//                                   the cost of a block fitted as a + b·n over
//                                   block sizes 16 to 4096
//   BM_TarnixMixer/whole_render/block:<n>
//                                   `plugin-host render` of generated noise
//                                   through the mono bundle into a WAV file
//                                   (7 bands at slope 8, no analyser), both of
//                                   its threads, beside the filter alone on as
//                                   many samples, in turns on one core
//
// Counters: ns_per_sample_channel, worst_block_ns, reference_ns_per_sample and
// ratio_to_reference (see DSPBenchmark.h), the filter's and the reference's
// medians over five rounds of the two in turn; the decay case adds
// first_second_ns_per_sample, last_second_ns_per_sample, last_over_first and
// worst_over_first (the dearest second over the first);
// the block cost fixed_ns_per_block (a), ns_per_sample (b) and the median
// cost of a block of each size, ns_per_block_<n>.
// Each case's label names the crossover loops that ran, the processor and the
// build the measurement picked.
// The whole render: render_ns_per_sample and dsp_ns_per_sample (the process's
// CPU time per sample, medians of the rounds) and render_over_dsp.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "DSPBenchmark.h"
#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/OutputDataSync.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "PluginsFilters/TarnixMixer.h"
#include "Tools/PluginHostTool/Render.h"

namespace {

using namespace Nimbal::Audio::DSP;
using PluginsFilters::CTarnixMixer;

const int kReferenceSections = 184;
const int kReferenceSectionsSlope8 = 92;
const int kParams = 51;
const int kAnalysis = 50;
const CMultibandParamLayout kLayout(PluginsFilters::CMixerChannel::kParamsCount);
int FreqIndex(int crossover) { return kLayout.GetFrequencyIndex(crossover); }
int SlopeIndex(int crossover) { return kLayout.GetSlopeIndex(crossover); }

enum ECase { kDefaults, kSteep, kSteepAnalysisOff, kSteepMoving, kSlope8AnalysisOff, kSevenBands };
const float kSevenBandFrequencies[6] = {80.0f, 400.0f, 2000.0f, 3900.0f, 7800.0f, 16000.0f};

int ReferenceSections(ECase kind) {
  return kind == kSlope8AnalysisOff || kind == kSevenBands ? kReferenceSectionsSlope8 : kReferenceSections;
}

// The product filter on one host channel, fed by a host-like block loop: the
// parameter values arrive as variation 0 with the first block and after a
// change, no variation while they hold (and, while crossovers move, every
// block brings the values and their per-sample increments as variation 1);
// the outputs are published at the products' refresh rate.
class CHostedMixer {
public:
  CHostedMixer(ECase kind, int blockSize, ECrossoverKernels kernels = ChooseCrossoverKernels())
      : m_kind(kind), m_variations(2, kParams), m_streams(1, &m_stream, false) {
    m_mixer.GetCore().GetCrossovers().SetKernels(kernels);
    m_mixer.SetMaxBlockSize(blockSize);
    bool ok = true;
    m_mixer.Init(NimbalBench::kSampleRate, ok);
    for (int i = 0; i < kParams; ++i) m_values[i] = m_mixer.GetParamsInfo().GetAt(i).GetDefault();
    if (kind != kDefaults) {
      m_values[0] = 7.0f;
      const float slope = kind == kSlope8AnalysisOff || kind == kSevenBands ? 8.0f : 16.0f;
      for (int j = 0; j < 6; ++j) m_values[SlopeIndex(j)] = slope;
    }
    if (kind == kSevenBands) {
      for (int j = 0; j < 6; ++j) m_values[FreqIndex(j)] = kSevenBandFrequencies[j];
    }
    if (kind == kSteepAnalysisOff || kind == kSlope8AnalysisOff) m_values[kAnalysis] = 0.0f;
    for (int j = 0; j < 6; ++j) m_base[j] = m_values[FreqIndex(j)];
    m_context.inputs = &m_streams;
    m_context.outputs = &m_streams;
    m_context.variations = &m_variations;
    m_outputSync.SetRefreshRate(NimbalBench::kOutputRefreshRate);
    m_outputSync.SetSampleRate(NimbalBench::kSampleRate);
  }

  ECrossoverKernels GetKernels() const { return m_mixer.GetCore().GetCrossovers().GetKernels(); }

  // All crossovers at one frequency.
  void SetAllFrequencies(float hz) {
    for (int j = 0; j < 6; ++j) m_values[FreqIndex(j)] = m_base[j] = hz;
    m_changed = true;
  }

  // Runs noise through the filter until the first half second and the chain's
  // longest tail have passed: a section switched off from the start (the
  // analyser) rings out its tail after Init, which a running host has long
  // left behind.
  void WarmUp(const std::vector<float>& input, int blockSize) {
    Feed(input, blockSize,
         std::max<long long>(static_cast<long long>(NimbalBench::kSampleRate / 2), m_mixer.GetTailSize() + blockSize));
  }

  // Processes `samples` of `input` (wrapping round, going on where the last
  // call stopped) in blocks of blockSize.
  void Feed(const std::vector<float>& input, int blockSize, long long samples) {
    std::vector<float> block(blockSize);
    for (long long done = 0; done < samples; done += blockSize) {
      for (float& x : block) {
        x = input[m_position];
        m_position = m_position + 1 < input.size() ? m_position + 1 : 0;
      }
      Process(block.data(), blockSize);
    }
  }

  void Process(float* block, int count) {
    const bool moving = m_kind == kSteepMoving;
    // As the effect process hands them over: every value with the first block
    // and after a change, no entry while nothing changes.
    m_variations.Resize(moving ? 2 : m_changed ? 1 : 0, false);
    m_variations.SetParamsCount(kParams);
    if (moving || m_changed) {
      CDynamicParamsValues& now = m_variations.GetAt(0);
      for (int i = 0; i < kParams; ++i) now.SetValue(i, m_values[i]);
      m_changed = false;
    }
    if (moving) {
      CDynamicParamsValues& now = m_variations.GetAt(0);
      // Each crossover sweeps up and down an octave around its default once in
      // about 2 s, one straight line per block.
      CDynamicParamsValues& increments = m_variations.GetAt(1);
      for (int i = 0; i < kParams; ++i) increments.SetValue(i, 0.0f);
      const double end = m_time + count;
      for (int j = 0; j < 6; ++j) {
        const double from = Sweep(j, m_time);
        const double to = Sweep(j, end);
        now.SetValue(FreqIndex(j), static_cast<float>(from));
        increments.SetValue(FreqIndex(j), static_cast<float>((to - from) / count));
      }
      m_time = end;
    }
    m_stream.Set(block, count);
    m_context.samplesCount = count;
    m_mixer.Process(m_context);
    m_outputSync.AddProcessedSamples(count);
    if (m_outputSync.IsTimeToUpdate()) {
      m_outputSync.Reset();
      m_mixer.UpdateOutputs();
    }
  }

private:
  double Sweep(int crossover, double sample) const {
    const double phase = 2.0 * 3.141592653589793 * sample / (2.0 * NimbalBench::kSampleRate) + crossover;
    return m_base[crossover] * std::pow(2.0, std::sin(phase) * 0.5);
  }

  ECase m_kind;
  CTarnixMixer m_mixer;
  float m_values[kParams];
  float m_base[6];
  double m_time = 0.0;
  size_t m_position = 0;  // in the input Feed takes
  bool m_changed = true;
  CDynamicParamsVariations m_variations;
  CAudioStream m_stream;
  CAudioStreams m_streams;
  CProcessContext m_context;
  COutputDataSync m_outputSync;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The reference and the filter in turn, in rounds, so that a drift of the
// machine's speed reaches both: the means per sample are the medians of the
// rounds, ratio_to_reference the median of the rounds' own ratios, the worst
// block the worst of all.
void BM_TarnixMixerOn(benchmark::State& state, ECase kind, ECrossoverKernels kernels) {
  if (!CanRunCrossoverKernels(kernels)) {
    state.SkipWithError("this processor does not run these crossover loops");
    return;
  }
  const int rounds = 5;
  const int blockSize = static_cast<int>(state.range(0));
  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  const int sections = ReferenceSections(kind);

  CHostedMixer mixer(kind, blockSize, kernels);
  auto process = [&](float* block, int count) { mixer.Process(block, count); };
  mixer.WarmUp(input, blockSize);
  std::vector<double> ours, references, ratios;
  NimbalBench::CBlockTimes times;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      const double reference = NimbalBench::ReferenceNanosecondsPerSample(input, blockSize, sections);
      const NimbalBench::CBlockTimes roundTimes = NimbalBench::TimeBlocks(process, input, blockSize);
      ours.push_back(roundTimes.threadNanosecondsPerSample);
      references.push_back(reference);
      ratios.push_back(roundTimes.threadNanosecondsPerSample / reference);
      times.nanosecondsPerSample += roundTimes.nanosecondsPerSample / rounds;
      times.worstBlockNanoseconds = std::max(times.worstBlockNanoseconds, roundTimes.worstBlockNanoseconds);
    }
  }
  times.threadNanosecondsPerSample = Median(ours);
  NimbalBench::Report(state, times, 1, Median(references));
  state.counters["ratio_to_reference"] = Median(ratios);
  NimbalBench::LabelKernels(state, mixer.GetKernels());
}
void BM_TarnixMixer(benchmark::State& state, ECase kind) { BM_TarnixMixerOn(state, kind, ChooseCrossoverKernels()); }
BENCHMARK_CAPTURE(BM_TarnixMixer, defaults, kDefaults)->ArgName("block")->Arg(32)->Arg(64)->Arg(512)->Iterations(1);
BENCHMARK_CAPTURE(BM_TarnixMixer, steep, kSteep)->ArgName("block")->Arg(32)->Arg(64)->Arg(512)->Iterations(1);
BENCHMARK_CAPTURE(BM_TarnixMixer, steep_analysis_off, kSteepAnalysisOff)
    ->ArgName("block")
    ->Arg(32)
    ->Arg(64)
    ->Arg(512)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TarnixMixer, steep_moving, kSteepMoving)
    ->ArgName("block")
    ->Arg(32)
    ->Arg(64)
    ->Arg(512)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TarnixMixer, slope8_analysis_off, kSlope8AnalysisOff)
    ->ArgName("block")
    ->Arg(32)
    ->Arg(64)
    ->Arg(512)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TarnixMixer, seven_bands, kSevenBands)
    ->ArgName("block")
    ->Arg(32)
    ->Arg(64)
    ->Arg(512)
    ->Iterations(1);

// Every build of the crossover loops on the same case, side by side.
void RegisterKernelCases() {
  const struct {
    const char* name;
    ECrossoverKernels kernels;
  } builds[] = {{"two_lanes", ECrossoverKernels::kTwoLanes},
                {"two_lanes_avx512", ECrossoverKernels::kTwoLanesWide},
                {"four_lanes_avx2", ECrossoverKernels::kFourLanes},
                {"four_lanes_avx512", ECrossoverKernels::kFourLanesWide},
                {"eight_lanes_avx512", ECrossoverKernels::kEightLanes}};
  for (const auto& build : builds) {
    const ECrossoverKernels kernels = build.kernels;
    benchmark::RegisterBenchmark(
        (std::string("BM_TarnixMixer/kernels:") + build.name + "/slope8_analysis_off").c_str(),
        [kernels](benchmark::State& state) { BM_TarnixMixerOn(state, kSlope8AnalysisOff, kernels); })
        ->ArgName("block")
        ->Arg(32)
        ->Arg(64)
        ->Arg(512)
        ->Iterations(1);
  }
}
const bool s_kernelCases = (RegisterKernelCases(), true);

void BM_TarnixMixerKernelChoice(benchmark::State& state) {
  const double called = NimbalBench::ProcessNanoseconds();
  const ECrossoverKernels first = ChooseCrossoverKernels();
  state.counters["first_choice_us"] = (NimbalBench::ProcessNanoseconds() - called) * 1e-3;
  int runs = 0;
  int same = 0;
  std::vector<double> costs;
  for (auto _ : state) {
    const double began = NimbalBench::ProcessNanoseconds();
    const ECrossoverKernels measured = MeasureCrossoverKernels();
    costs.push_back((NimbalBench::ProcessNanoseconds() - began) * 1e-3);
    ++runs;
    if (measured == first) ++same;
  }
  state.counters["choice_us"] = Median(costs);
  state.counters["same_choice"] = runs > 0 ? static_cast<double>(same) / runs : 0.0;
  state.SetLabel(std::string(GetCrossoverKernelsName(first)) + " measured, " +
                 GetCrossoverKernelsName(ChooseCrossoverKernelsByRule()) + " by rule, on " + GetProcessorName());
}
BENCHMARK(BM_TarnixMixerKernelChoice)->Name("BM_TarnixMixer/kernel_choice")->Iterations(50);

void BM_TarnixMixerDecay(benchmark::State& state) {
  const int slope = static_cast<int>(state.range(0));
  const int blockSize = static_cast<int>(state.range(1));
  const double reference = NimbalBench::ReferenceNanosecondsPerSample(
      NimbalBench::Noise(1 << 16), blockSize, slope == 8 ? kReferenceSectionsSlope8 : kReferenceSections);

  NimbalBench::CDecayTimes times;
  for (auto _ : state) {
    CHostedMixer mixer(slope == 8 ? kSlope8AnalysisOff : kSteepAnalysisOff, blockSize);
    mixer.SetAllFrequencies(20.0f);
    // Silence past the analyser's tail first: the first second is then the
    // crossovers' alone.
    mixer.WarmUp(std::vector<float>(1, 0.0f), blockSize);
    std::vector<float> block(blockSize);
    times = NimbalBench::TimeDecay(
        [&](int position, int count) {
          std::fill(block.begin(), block.end(), 0.0f);
          if (position == 0) block[0] = 1.0f;
          mixer.Process(block.data(), count);
          benchmark::DoNotOptimize(block.data());
        },
        blockSize, 30);
  }
  NimbalBench::ReportDecay(state, times, "sample");
  NimbalBench::Report(state, times.all, 1, reference);
  NimbalBench::LabelKernels(state, ChooseCrossoverKernels());
}
BENCHMARK(BM_TarnixMixerDecay)
    ->Name("BM_TarnixMixer/decay")
    ->ArgNames({"slope", "block"})
    ->Args({8, 64})
    ->Args({8, 512})
    ->Args({16, 64})
    ->Args({16, 512})
    ->Iterations(1);

// Cost of one block against its length n, fitted as a + b·n by least squares
// over block sizes 16 to 4096 in relative terms (each size weighs the same).
// Sizes are measured in five rounds in turn and each takes its median; the
// host loop's own cost per block (filling the block, reading the clock) is
// measured alone and taken off.
void BM_TarnixMixerBlockCost(benchmark::State& state) {
  const std::vector<int> sizes = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
  const int rounds = 5;
  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  std::vector<std::vector<double>> perBlock(sizes.size());
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      for (size_t k = 0; k < sizes.size(); ++k) {
        const int n = sizes[k];
        CHostedMixer mixer(kSlope8AnalysisOff, n);
        auto process = [&](float* block, int count) { mixer.Process(block, count); };
        mixer.WarmUp(input, n);
        const double loop =
            NimbalBench::TimeBlocks([](float*, int) {}, input, n).threadNanosecondsPerSample * n;
        const double block = NimbalBench::TimeBlocks(process, input, n).threadNanosecondsPerSample * n;
        perBlock[k].push_back(block - loop);
      }
    }
  }
  // Minimises the sum of ((a + b·n − t) / t)² over the sizes' medians t.
  double s00 = 0, s01 = 0, s11 = 0, r0 = 0, r1 = 0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const double t = Median(perBlock[k]);
    const double n = sizes[k];
    const double w = 1.0 / (t * t);
    s00 += w;
    s01 += w * n;
    s11 += w * n * n;
    r0 += w * t;
    r1 += w * n * t;
    state.counters["ns_per_block_" + std::to_string(sizes[k])] = t;
  }
  const double determinant = s00 * s11 - s01 * s01;
  state.counters["fixed_ns_per_block"] = (r0 * s11 - r1 * s01) / determinant;
  state.counters["ns_per_sample"] = (s00 * r1 - s01 * r0) / determinant;
  NimbalBench::LabelKernels(state, ChooseCrossoverKernels());
}
BENCHMARK(BM_TarnixMixerBlockCost)->Name("BM_TarnixMixer/block_cost/slope8_analysis_off")->Iterations(1);

// Whole renders beside the filter alone, in turns. Each render's first second
// (the instance's start, the switched-off analyser's tail) and its loading and
// finishing stay outside the time, as the filter's warm-up does; the threads
// the instance makes inherit the one core.
void BM_TarnixMixerWholeRender(benchmark::State& state) {
  const int blockSize = static_cast<int>(state.range(0));
  const int rounds = 5;
  const double seconds = 20.0;
  const int64_t start = static_cast<int64_t>(NimbalBench::kSampleRate);
  const int64_t total = static_cast<int64_t>(seconds * NimbalBench::kSampleRate);

  cpu_set_t before;
  sched_getaffinity(0, sizeof(before), &before);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof(one), &one);
  char folder[] = "/tmp/nimbal-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  Tools::PluginHostTool::SOptions options;
  options.command = Tools::PluginHostTool::ECommand::Render;
  options.bundles = {NIMBAL_BENCH_PRODUCT_BUNDLE};
  options.output = std::string(folder) + "/render.wav";
  options.generate = "noise";
  options.seconds = seconds + 1.0;
  options.block = blockSize;
  options.sets = {{"Bands", "7"}, {"Analysis", "Off"}};
  for (const char* slope : {"Slope 1-2", "Slope 2-3", "Slope 3-4", "Slope 4-5", "Slope 5-6", "Slope 6-7"}) {
    options.sets.emplace_back(slope, "96 dB/oct");
  }

  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  CHostedMixer mixer(kSlope8AnalysisOff, blockSize);
  mixer.WarmUp(input, blockSize);
  std::vector<double> renders;
  std::vector<double> filters;
  std::string error;
  for (auto _ : state) {
    for (int round = 0; round < rounds && error.empty(); ++round) {
      double began = NimbalBench::ProcessNanoseconds();
      mixer.Feed(input, blockSize, total);
      filters.push_back((NimbalBench::ProcessNanoseconds() - began) / static_cast<double>(total));

      std::ostringstream out;
      Tools::PluginHostTool::CPacedRender render(options, out, out);
      if (!render.Prepare(&error) || !render.Start(&error) || !render.RenderThrough(start, &error)) break;
      began = NimbalBench::ProcessNanoseconds();
      if (!render.RenderThrough(start + total, &error)) break;
      renders.push_back((NimbalBench::ProcessNanoseconds() - began) / static_cast<double>(render.GetRendered() - start));
      if (!render.Finish(&error)) break;
    }
  }
  unlink(options.output.c_str());
  rmdir(folder);
  sched_setaffinity(0, sizeof(before), &before);
  if (!error.empty() || renders.empty()) {
    state.SkipWithError(error.empty() ? "no render" : error.c_str());
    return;
  }
  state.counters["render_ns_per_sample"] = Median(renders);
  state.counters["dsp_ns_per_sample"] = Median(filters);
  state.counters["render_over_dsp"] = Median(renders) / Median(filters);
  NimbalBench::LabelKernels(state, mixer.GetKernels());
}
BENCHMARK(BM_TarnixMixerWholeRender)
    ->Name("BM_TarnixMixer/whole_render")
    ->ArgName("block")
    ->Arg(64)
    ->Arg(512)
    ->Iterations(1);

}  // namespace
