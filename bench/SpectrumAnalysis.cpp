// Speed of the spectrum analysis: the real FFT beside FFTW's double-precision
// real transform measured in the same run (counter "ratio_to_fftw": our time
// over FFTW's, lower is better), and the analyser per sample.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/FFT.h"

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

}  // namespace
