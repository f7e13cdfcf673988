// Speed of the spectrum analysis: the real FFT beside FFTW's double-precision
// real transform measured in the same run (counter "ratio_to_fftw": our time
// over FFTW's, lower is better), and the analyser filter per sample at 44.1 kHz
// with its default parameters beside the reference cascade (DSPBenchmark.h).

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "DSPBenchmark.h"
#include "Nimbal/Audio/DSP/Algorithm/FFT.h"
#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/Filters/SpectrumAnalyzer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> RandomBlock(int n) {
  std::mt19937 generator(42u);
  std::uniform_real_distribution<double> distribution(-1.0, 1.0);
  std::vector<double> block(n);
  for (double& v : block) v = distribution(generator);
  return block;
}

// Mean nanoseconds per call of `work`, over at least 0.2 s of repeated calls.
template <class Work>
double MeasureNanoseconds(Work&& work) {
  long long calls = 0;
  const Clock::time_point start = Clock::now();
  Clock::duration elapsed{};
  do {
    for (int i = 0; i < 64; ++i) work();
    calls += 64;
    elapsed = Clock::now() - start;
  } while (elapsed < std::chrono::milliseconds(200));
  return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(calls);
}

// Each transform starts from a fresh copy of the same block (in place for both).
void BM_RealFFT(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> input = RandomBlock(n);

  double* reference = fftw_alloc_real(static_cast<size_t>(n) + 2);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, reference, reinterpret_cast<fftw_complex*>(reference), FFTW_MEASURE);
  const double fftwNanoseconds = MeasureNanoseconds([&] {
    std::memcpy(reference, input.data(), sizeof(double) * n);
    fftw_execute(plan);
    benchmark::DoNotOptimize(reference[1]);
  });
  fftw_destroy_plan(plan);
  fftw_free(reference);

  Nimbal::Audio::DSP::Algorithm::TFFT<double> fft;
  fft.SetCount(n);
  std::vector<double> work(input);
  fft.Forward(work.data());  // builds the tables

  long long transforms = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    std::memcpy(work.data(), input.data(), sizeof(double) * n);
    fft.Forward(work.data());
    benchmark::DoNotOptimize(work[1]);
    ++transforms;
  }
  const double ours = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / transforms;
  state.counters["ns_per_transform"] = ours;
  state.counters["fftw_ns_per_transform"] = fftwNanoseconds;
  state.counters["ratio_to_fftw"] = ours / fftwNanoseconds;
}
BENCHMARK(BM_RealFFT)->RangeMultiplier(2)->Range(512, 16384);

// The mono analyser (Precision 7: 2048-point transforms, about 10.5 per second)
// on noise, one stream wrapped round each block; reference: 4 biquads.
void BM_SpectrumAnalyzer(benchmark::State& state) {
  using namespace Nimbal::Audio::DSP;
  const int blockSize = static_cast<int>(state.range(0));
  const std::vector<float> input = NimbalBench::Noise(1 << 16);
  const double reference = NimbalBench::ReferenceNanosecondsPerSample(input, blockSize, 4);

  Filters::CSpectrumAnalyzer analyzer({1, 20.0f, 22000.0f, -120.0f});
  analyzer.SetMaxBlockSize(blockSize);
  bool ok = true;
  analyzer.Init(NimbalBench::kSampleRate, ok);
  CAudioStream stream;
  CAudioStreams streams(1, &stream, false);
  CProcessContext context;
  context.inputs = &streams;
  context.outputs = &streams;
  auto process = [&](float* block, int count) {
    stream.Set(block, count);
    context.samplesCount = count;
    analyzer.Process(context);
    analyzer.UpdateOutputs();
  };
  // Warm-up: the first transforms build the tables and touch every buffer.
  std::vector<float> warmUp(input);
  for (size_t start = 0; start + blockSize <= warmUp.size(); start += blockSize) process(&warmUp[start], blockSize);
  NimbalBench::CBlockTimes times;
  for (auto _ : state) times = NimbalBench::TimeBlocks(process, input, blockSize);
  NimbalBench::Report(state, times, 1, reference);
}
BENCHMARK(BM_SpectrumAnalyzer)->Arg(32)->Arg(64)->Arg(512)->Iterations(1);

}  // namespace
