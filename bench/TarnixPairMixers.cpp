// Speed of the two-channel product filters (dual and stereo) per stereo frame,
// beside the reference double-precision biquad cascade of DSPBenchmark.h with
// as many sections per sample and channel as the case's crossovers need. A
// crossover of Butterworth order N runs 3 cascades of N/2 sections and each of
// the 5 summing all-passes N/2 more, so 7 bands (6 crossovers) need
// 6·3·N/2 + 5·N/2 sections: slope 16 → 184, slope 8 → 92, slope 4 → 46.
//
//   BM_DualTarnixMixer/<case>/block:<n>/rate:<hz>
//   BM_StereoTarnixMixer/<case>/block:<n>/rate:<hz>
//       steep: 7 bands at slope 16, analyser on, constant parameters (the main
//       case: blocks 32 to 4096 at 44.1 and 96 kHz); steep_analysis_off: the
//       same without the analyser; slope4: 7 bands at slope 4; slope8: 7
//       bands at slope 8 without the analyser (blocks 32, 64 and 512, as the
//       mono product's slope8_analysis_off); ms (dual): the
//       steep case coded as mid and side; ms_toggle (dual): "M/S" switched
//       every block, so its fades never rest; mute_toggle: band 1's mute
//       switched every block
//   BM_DualTarnixMixerDecay, BM_StereoTarnixMixerDecay /block:<n>
//       an impulse on both channels, then 30 s of silence (7 bands, slope 16,
//       every crossover at 20 Hz): the cost of the last second over that of
//       the first stays near 1, so no denormal slowdown
//
// Counters: ns_per_frame (one sample on each of the two channels),
// realtime_factor (audio time over processing time), and ns_per_sample_channel,
// worst_block_ns, reference_ns_per_sample and ratio_to_reference (see
// DSPBenchmark.h; the reference is one channel's cascade); the decay cases add
// first_second_ns_per_frame, last_second_ns_per_frame, last_over_first and
// worst_over_first (the dearest second over the first). Each case's label
// names the crossover loops that ran, the processor and the measured choice.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DSPBenchmark.h"
#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/OutputDataSync.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "PluginsFilters/DualTarnixMixer.h"
#include "PluginsFilters/StereoTarnixMixer.h"

namespace {

using namespace Nimbal::Audio::DSP;
using PluginsFilters::CDualTarnixMixer;
using PluginsFilters::CStereoTarnixMixer;

const int kCrossovers = 6;

int SectionsFor(int slope) { return (kCrossovers * 3 + (kCrossovers - 1)) * slope / 2; }

enum ECase { kSteep, kSteepAnalysisOff, kSlope4, kSlope8, kMS, kMSToggle, kMuteToggle };

int Slope(ECase kind) { return kind == kSlope4 ? 4 : kind == kSlope8 ? 8 : 16; }

// Index of the parameter of that name, or -1.
template <class Mixer>
int ParamIndex(const Mixer& mixer, const std::string& name) {
  const auto& infos = mixer.GetParamsInfo();
  for (int i = 0; i < infos.GetCount(); ++i)
    if (name == infos.GetAt(i).GetName()) return i;
  return -1;
}

// A product filter on two host channels, fed by a host-like block loop: the
// block's parameter values arrive as variation 0. The left channel is the
// timed block, processed in place; the right one is copied from a second
// noise signal into its own buffer. The outputs are published at the
// products' refresh rate.
template <class Mixer>
class CHostedPair {
public:
  CHostedPair(ECase kind, int blockSize, double sampleRate)
      : m_kind(kind),
        m_params(m_mixer.GetParamsInfo().GetCount()),
        m_values(m_params),
        m_variations(1, m_params),
        m_right(blockSize),
        m_rightInput(NimbalBench::Noise(1 << 16, 2u)),
        m_streams(2, m_stream, false) {
    m_mixer.SetMaxBlockSize(blockSize);
    bool ok = true;
    m_mixer.Init(sampleRate, ok);
    m_valid = ok;
    for (int i = 0; i < m_params; ++i) m_values[i] = m_mixer.GetParamsInfo().GetAt(i).GetDefault();
    Set("Bands", 7.0f);
    for (int j = 0; j < kCrossovers; ++j)
      Set("Slope " + std::to_string(j + 1) + "-" + std::to_string(j + 2), static_cast<float>(Slope(kind)));
    if (kind == kSteepAnalysisOff || kind == kSlope8) Set("Analysis", 0.0f);
    if (kind == kMS) Set("M/S", 1.0f);
    if (kind == kMSToggle) m_toggle = Find("M/S");
    if (kind == kMuteToggle) m_toggle = Find("B1 Mute");
    m_context.inputs = &m_streams;
    m_context.outputs = &m_streams;
    m_context.variations = &m_variations;
    m_outputSync.SetRefreshRate(NimbalBench::kOutputRefreshRate);
    m_outputSync.SetSampleRate(sampleRate);
  }

  // False when Init failed or a parameter name was not found.
  bool IsValid() const { return m_valid; }
  Nimbal::Audio::DSP::ECrossoverKernels GetKernels() { return m_mixer.GetCore().GetCrossovers().GetKernels(); }

  // All crossovers at one frequency.
  void SetAllFrequencies(float hz) {
    for (int j = 0; j < kCrossovers; ++j) Set("Freq " + std::to_string(j + 1) + "-" + std::to_string(j + 2), hz);
  }

  // Processes `left` in place; `right`, when given, is used as the right
  // channel as is, otherwise the next piece of the second noise signal.
  void Process(float* left, int count, float* right = nullptr) {
    if (m_toggle >= 0) m_values[m_toggle] = m_values[m_toggle] > 0.5f ? 0.0f : 1.0f;
    CDynamicParamsValues& now = m_variations.GetAt(0);
    for (int i = 0; i < m_params; ++i) now.SetValue(i, m_values[i]);
    if (right == nullptr) {
      if (m_rightPosition + count > m_rightInput.size()) m_rightPosition = 0;
      std::memcpy(m_right.data(), &m_rightInput[m_rightPosition], count * sizeof(float));
      m_rightPosition += count;
      right = m_right.data();
    }
    m_stream[0].Set(left, count);
    m_stream[1].Set(right, count);
    m_context.samplesCount = count;
    m_mixer.Process(m_context);
    m_outputSync.AddProcessedSamples(count);
    if (m_outputSync.IsTimeToUpdate()) {
      m_outputSync.Reset();
      m_mixer.UpdateOutputs();
    }
  }

private:
  int Find(const std::string& name) {
    const int index = ParamIndex(m_mixer, name);
    if (index < 0) m_valid = false;
    return index;
  }
  void Set(const std::string& name, float value) {
    const int index = Find(name);
    if (index >= 0) m_values[index] = value;
  }

  ECase m_kind;
  Mixer m_mixer;
  int m_params;
  std::vector<float> m_values;
  CDynamicParamsVariations m_variations;
  std::vector<float> m_right;
  std::vector<float> m_rightInput;
  size_t m_rightPosition = 0;
  int m_toggle = -1;
  bool m_valid = true;
  CAudioStream m_stream[2];
  CAudioStreams m_streams;
  CProcessContext m_context;
  COutputDataSync m_outputSync;
};

void ReportFrames(benchmark::State& state, const NimbalBench::CBlockTimes& times, double sampleRate,
                  double reference) {
  NimbalBench::Report(state, times, 2, reference);
  const double perFrame = times.threadNanosecondsPerSample > 0.0 ? times.threadNanosecondsPerSample
                                                                 : times.nanosecondsPerSample;
  state.counters["ns_per_frame"] = perFrame;
  state.counters["realtime_factor"] = 1e9 / (sampleRate * perFrame);
}

template <class Mixer>
void BM_PairMixer(benchmark::State& state, ECase kind) {
  const int blockSize = static_cast<int>(state.range(0));
  const double sampleRate = static_cast<double>(state.range(1));
  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  const double reference = NimbalBench::ReferenceNanosecondsPerSample(input, blockSize, SectionsFor(Slope(kind)));

  CHostedPair<Mixer> mixer(kind, blockSize, sampleRate);
  if (!mixer.IsValid()) {
    state.SkipWithError("Init failed or a parameter name was not found");
    return;
  }
  auto process = [&](float* block, int count) { mixer.Process(block, count); };
  // Warm-up: touches every buffer and lets the analyser build its tables.
  std::vector<float> warmUp(input);
  for (size_t start = 0; start + blockSize <= warmUp.size() / 3; start += blockSize) process(&warmUp[start], blockSize);
  NimbalBench::CBlockTimes times;
  for (auto _ : state) times = NimbalBench::TimeBlocks(process, input, blockSize);
  ReportFrames(state, times, sampleRate, reference);
  NimbalBench::LabelKernels(state, mixer.GetKernels());
}

void BM_DualTarnixMixer(benchmark::State& state, ECase kind) { BM_PairMixer<CDualTarnixMixer>(state, kind); }
void BM_StereoTarnixMixer(benchmark::State& state, ECase kind) { BM_PairMixer<CStereoTarnixMixer>(state, kind); }

// The main case: every block size at both rates.
void MainArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"block", "rate"});
  for (int rate : {44100, 96000})
    for (int block : {32, 64, 512, 4096}) b->Args({block, rate});
  b->Iterations(1);
}
// Small blocks to large at 44.1 kHz.
void SmallBlockArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"block", "rate"});
  for (int block : {32, 64, 512}) b->Args({block, 44100});
  b->Iterations(1);
}
// The others: a small and a large block at 44.1 kHz.
void ShortArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"block", "rate"});
  for (int block : {64, 512}) b->Args({block, 44100});
  b->Iterations(1);
}

BENCHMARK_CAPTURE(BM_DualTarnixMixer, steep, kSteep)->Apply(MainArgs);
BENCHMARK_CAPTURE(BM_DualTarnixMixer, steep_analysis_off, kSteepAnalysisOff)->Apply(ShortArgs);
BENCHMARK_CAPTURE(BM_DualTarnixMixer, slope4, kSlope4)->Apply(ShortArgs);
BENCHMARK_CAPTURE(BM_DualTarnixMixer, slope8, kSlope8)->Apply(SmallBlockArgs);
BENCHMARK_CAPTURE(BM_DualTarnixMixer, ms, kMS)->Apply(ShortArgs);
BENCHMARK_CAPTURE(BM_DualTarnixMixer, ms_toggle, kMSToggle)->Apply(ShortArgs);
BENCHMARK_CAPTURE(BM_DualTarnixMixer, mute_toggle, kMuteToggle)->Apply(ShortArgs);
BENCHMARK_CAPTURE(BM_StereoTarnixMixer, steep, kSteep)->Apply(MainArgs);
BENCHMARK_CAPTURE(BM_StereoTarnixMixer, steep_analysis_off, kSteepAnalysisOff)->Apply(ShortArgs);
BENCHMARK_CAPTURE(BM_StereoTarnixMixer, slope4, kSlope4)->Apply(ShortArgs);
BENCHMARK_CAPTURE(BM_StereoTarnixMixer, slope8, kSlope8)->Apply(SmallBlockArgs);
BENCHMARK_CAPTURE(BM_StereoTarnixMixer, mute_toggle, kMuteToggle)->Apply(ShortArgs);

template <class Mixer>
void BM_PairMixerDecay(benchmark::State& state) {
  const int blockSize = static_cast<int>(state.range(0));
  const double reference =
      NimbalBench::ReferenceNanosecondsPerSample(NimbalBench::Noise(1 << 16), blockSize, SectionsFor(16));

  NimbalBench::CDecayTimes times;
  for (auto _ : state) {
    CHostedPair<Mixer> mixer(kSteep, blockSize, NimbalBench::kSampleRate);
    mixer.SetAllFrequencies(20.0f);
    if (!mixer.IsValid()) {
      state.SkipWithError("Init failed or a parameter name was not found");
      return;
    }
    std::vector<float> left(blockSize), right(blockSize);
    times = NimbalBench::TimeDecay(
        [&](int position, int count) {
          std::fill(left.begin(), left.end(), 0.0f);
          std::fill(right.begin(), right.end(), 0.0f);
          if (position == 0) left[0] = right[0] = 1.0f;
          mixer.Process(left.data(), count, right.data());
          benchmark::DoNotOptimize(left.data());
          benchmark::DoNotOptimize(right.data());
        },
        blockSize, 30);
  }
  NimbalBench::ReportDecay(state, times, "frame");
  ReportFrames(state, times.all, NimbalBench::kSampleRate, reference);
  NimbalBench::LabelKernels(state, Nimbal::Audio::DSP::ChooseCrossoverKernels());
}
BENCHMARK_TEMPLATE(BM_PairMixerDecay, CDualTarnixMixer)->Name("BM_DualTarnixMixerDecay")->ArgName("block")->Arg(512)->Iterations(1);
BENCHMARK_TEMPLATE(BM_PairMixerDecay, CStereoTarnixMixer)
    ->Name("BM_StereoTarnixMixerDecay")
    ->ArgName("block")
    ->Arg(512)
    ->Iterations(1);

}  // namespace
