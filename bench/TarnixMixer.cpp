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
//                                   constant parameters, no analyser
//   BM_TarnixMixerDecay/block:<n>   an impulse, then 30 s of silence (7 bands,
//                                   slope 16, every crossover at 20 Hz): the
//                                   cost of the last second over that of the
//                                   first stays near 1, so no denormal slowdown
//
// Counters: ns_per_sample_channel, worst_block_ns, reference_ns_per_sample and
// ratio_to_reference (see DSPBenchmark.h); the decay case adds
// first_second_ns_per_sample, last_second_ns_per_sample and last_over_first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "DSPBenchmark.h"
#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "PluginsFilters/TarnixMixer.h"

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

enum ECase { kDefaults, kSteep, kSteepAnalysisOff, kSteepMoving, kSlope8AnalysisOff };

// The product filter on one host channel, fed by a host-like block loop: the
// block's parameter values arrive as variation 0 (and, while crossovers move,
// their per-sample increments as variation 1).
class CHostedMixer {
public:
  CHostedMixer(ECase kind, int blockSize) : m_kind(kind), m_variations(2, kParams), m_streams(1, &m_stream, false) {
    m_mixer.SetMaxBlockSize(blockSize);
    bool ok = true;
    m_mixer.Init(NimbalBench::kSampleRate, ok);
    for (int i = 0; i < kParams; ++i) m_values[i] = m_mixer.GetParamsInfo().GetAt(i).GetDefault();
    if (kind != kDefaults) {
      m_values[0] = 7.0f;
      const float slope = kind == kSlope8AnalysisOff ? 8.0f : 16.0f;
      for (int j = 0; j < 6; ++j) m_values[SlopeIndex(j)] = slope;
    }
    if (kind == kSteepAnalysisOff || kind == kSlope8AnalysisOff) m_values[kAnalysis] = 0.0f;
    for (int j = 0; j < 6; ++j) m_base[j] = m_values[FreqIndex(j)];
    m_context.inputs = &m_streams;
    m_context.outputs = &m_streams;
    m_context.variations = &m_variations;
  }

  // All crossovers at one frequency.
  void SetAllFrequencies(float hz) {
    for (int j = 0; j < 6; ++j) m_values[FreqIndex(j)] = m_base[j] = hz;
  }

  void Process(float* block, int count) {
    const bool moving = m_kind == kSteepMoving;
    m_variations.Resize(moving ? 2 : 1, false);
    CDynamicParamsValues& now = m_variations.GetAt(0);
    for (int i = 0; i < kParams; ++i) now.SetValue(i, m_values[i]);
    if (moving) {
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
    m_mixer.UpdateOutputs();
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
  CDynamicParamsVariations m_variations;
  CAudioStream m_stream;
  CAudioStreams m_streams;
  CProcessContext m_context;
};

void BM_TarnixMixer(benchmark::State& state, ECase kind) {
  const int blockSize = static_cast<int>(state.range(0));
  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  const int sections = kind == kSlope8AnalysisOff ? kReferenceSectionsSlope8 : kReferenceSections;
  const double reference = NimbalBench::ReferenceNanosecondsPerSample(input, blockSize, sections);

  CHostedMixer mixer(kind, blockSize);
  auto process = [&](float* block, int count) { mixer.Process(block, count); };
  // Warm-up: half a second touches every buffer and lets the analyser build its tables.
  std::vector<float> warmUp(input);
  for (size_t start = 0; start + blockSize <= warmUp.size() / 3; start += blockSize) process(&warmUp[start], blockSize);
  NimbalBench::CBlockTimes times;
  for (auto _ : state) times = NimbalBench::TimeBlocks(process, input, blockSize);
  NimbalBench::Report(state, times, 1, reference);
}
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

void BM_TarnixMixerDecay(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int blockSize = static_cast<int>(state.range(0));
  const int second = static_cast<int>(NimbalBench::kSampleRate);
  const int total = 31 * second;
  const double reference =
      NimbalBench::ReferenceNanosecondsPerSample(NimbalBench::Noise(1 << 16), blockSize, kReferenceSections);

  double first = 0.0, last = 0.0, all = 0.0, worst = 0.0;
  int firstBlocks = 0, lastBlocks = 0, blocks = 0;
  for (auto _ : state) {
    CHostedMixer mixer(kSteep, blockSize);
    mixer.SetAllFrequencies(20.0f);
    std::vector<float> block(blockSize);
    first = last = all = worst = 0.0;
    firstBlocks = lastBlocks = blocks = 0;
    for (int position = 0; position < total; position += blockSize) {
      std::fill(block.begin(), block.end(), 0.0f);
      if (position == 0) block[0] = 1.0f;
      const Clock::time_point before = Clock::now();
      mixer.Process(block.data(), blockSize);
      const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - before).count();
      benchmark::DoNotOptimize(block.data());
      all += elapsed;
      ++blocks;
      worst = std::max(worst, elapsed);
      if (position < second) {
        first += elapsed;
        ++firstBlocks;
      }
      if (position >= total - second) {
        last += elapsed;
        ++lastBlocks;
      }
    }
  }
  const double firstPerSample = first / (static_cast<double>(firstBlocks) * blockSize);
  const double lastPerSample = last / (static_cast<double>(lastBlocks) * blockSize);
  state.counters["first_second_ns_per_sample"] = firstPerSample;
  state.counters["last_second_ns_per_sample"] = lastPerSample;
  state.counters["last_over_first"] = lastPerSample / firstPerSample;
  NimbalBench::CBlockTimes times;
  times.nanosecondsPerSample = all / (static_cast<double>(blocks) * blockSize);
  times.worstBlockNanoseconds = worst;
  NimbalBench::Report(state, times, 1, reference);
}
BENCHMARK(BM_TarnixMixerDecay)->ArgName("block")->Arg(64)->Arg(512)->Iterations(1);

}  // namespace
