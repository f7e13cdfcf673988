#pragma once
// Shared by the DSP benchmarks: the reference every filter is measured beside
// (a plain double-precision biquad cascade, run in the same process on the same
// samples) and block timing that keeps the mean per sample and the worst block.
//
// Counters of a DSP benchmark: "ns_per_sample_channel", "worst_block_ns",
// "reference_ns_per_sample" and "ratio_to_reference" (ours over the reference:
// the figure to compare between machines). The means per sample are the
// measuring thread's CPU time, so that a machine busy with other work shares
// its cores without stretching the figures; the worst block is wall time.
// Benchmarks of filters with crossovers label each case with the build of the
// crossover loops that ran, the processor and the measured choice (LabelKernels).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "Nimbal/Audio/DSP/CrossoverKernelChoice.h"

namespace NimbalBench {

const double kSampleRate = 44100.0;
// The products' effect process hands the outputs (meters, curves) to the
// editor this many times a second, not after every block; hosted filters in
// the benchmarks publish the same way.
const double kOutputRefreshRate = 50.0;

// White noise in [-1, 1), the same for every run.
inline std::vector<float> Noise(int count, unsigned seed = 1u) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> samples(count);
  for (float& v : samples) v = distribution(generator);
  return samples;
}

// Sections of a fixed stable low-pass, y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2,
// all in double precision.
class CReferenceCascade {
public:
  explicit CReferenceCascade(int sections) : m_state(4 * sections, 0.0), m_sections(sections) {}

  void Process(float* samples, int count) {
    const double b0 = 0.0039161266605, b1 = 0.0078322533211, b2 = 0.0039161266605;
    const double a1 = 1.8153410827046, a2 = -0.8310055893468;
    for (int n = 0; n < count; ++n) {
      double x = samples[n];
      for (int s = 0; s < m_sections; ++s) {
        double* z = &m_state[4 * s];
        const double y = b0 * x + b1 * z[0] + b2 * z[1] + a1 * z[2] + a2 * z[3];
        z[1] = z[0];
        z[0] = x;
        z[3] = z[2];
        z[2] = y;
        x = y;
      }
      samples[n] = static_cast<float>(x);
    }
  }

private:
  std::vector<double> m_state;
  int m_sections;
};

// CPU time the calling thread has used, in nanoseconds.
inline double ThreadNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// CPU time of the whole process (every thread), in nanoseconds.
inline double ProcessNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

struct CBlockTimes {
  double nanosecondsPerSample = 0.0;        // wall time
  double threadNanosecondsPerSample = 0.0;  // the measuring thread's CPU time; 0 when not taken
  double worstBlockNanoseconds = 0.0;
};

// Runs `process(block, count)` on consecutive blocks of `input` (wrapping
// round) for at least 0.2 s and times every block.
template <class Process>
CBlockTimes TimeBlocks(Process&& process, const std::vector<float>& input, int blockSize) {
  using Clock = std::chrono::steady_clock;
  std::vector<float> block(blockSize);
  CBlockTimes times;
  long long samples = 0;
  double total = 0.0;
  size_t position = 0;
  const double threadStart = ThreadNanoseconds();
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(200)) {
    for (int i = 0; i < blockSize; ++i) {
      block[i] = input[position];
      position = position + 1 < input.size() ? position + 1 : 0;
    }
    const Clock::time_point before = Clock::now();
    process(block.data(), blockSize);
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - before).count();
    benchmark::DoNotOptimize(block.data());
    total += elapsed;
    samples += blockSize;
    times.worstBlockNanoseconds = std::max(times.worstBlockNanoseconds, elapsed);
  }
  times.threadNanosecondsPerSample = (ThreadNanoseconds() - threadStart) / static_cast<double>(samples);
  times.nanosecondsPerSample = total / static_cast<double>(samples);
  return times;
}

// Reference: a cascade of `sections` biquads on the same samples and block size.
inline double ReferenceNanosecondsPerSample(const std::vector<float>& input, int blockSize, int sections) {
  CReferenceCascade cascade(sections);
  return TimeBlocks([&](float* block, int count) { cascade.Process(block, count); }, input, blockSize)
      .threadNanosecondsPerSample;
}

// An impulse, then silence for `seconds`, through process(position, count),
// which fills its own blocks (the impulse at position 0): the measuring
// thread's CPU time per sample over the first second, over the last and over
// the dearest of them all, and the whole run's times.
struct CDecayTimes {
  double firstSecondNanosecondsPerSample = 0.0;
  double lastSecondNanosecondsPerSample = 0.0;
  double worstSecondNanosecondsPerSample = 0.0;
  CBlockTimes all;
};
template <class Process>
CDecayTimes TimeDecay(Process&& process, int blockSize, int seconds) {
  using Clock = std::chrono::steady_clock;
  const int second = static_cast<int>(kSampleRate);
  const int total = (seconds + 1) * second;
  CDecayTimes times;
  std::vector<double> secondTimes;
  double wall = 0.0;
  const double threadStart = ThreadNanoseconds();
  double secondStart = threadStart;
  int secondSamples = 0;
  auto closeSecond = [&] {
    const double now = ThreadNanoseconds();
    secondTimes.push_back((now - secondStart) / secondSamples);
    secondStart = now;
    secondSamples = 0;
  };
  for (int position = 0; position < total; position += blockSize) {
    if (position / second != (position - blockSize) / second && position > 0) closeSecond();
    secondSamples += blockSize;
    const Clock::time_point before = Clock::now();
    process(position, blockSize);
    const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - before).count();
    wall += elapsed;
    times.all.worstBlockNanoseconds = std::max(times.all.worstBlockNanoseconds, elapsed);
  }
  closeSecond();
  const double samples = static_cast<double>((total + blockSize - 1) / blockSize) * blockSize;
  times.firstSecondNanosecondsPerSample = secondTimes.front();
  times.lastSecondNanosecondsPerSample = secondTimes.back();
  times.worstSecondNanosecondsPerSample = *std::max_element(secondTimes.begin(), secondTimes.end());
  times.all.nanosecondsPerSample = wall / samples;
  times.all.threadNanosecondsPerSample = (secondStart - threadStart) / samples;
  return times;
}

// The decay counters: first_second_ns_per_<unit>, last_second_ns_per_<unit>,
// last_over_first and worst_over_first.
inline void ReportDecay(benchmark::State& state, const CDecayTimes& times, const std::string& unit) {
  state.counters["first_second_ns_per_" + unit] = times.firstSecondNanosecondsPerSample;
  state.counters["last_second_ns_per_" + unit] = times.lastSecondNanosecondsPerSample;
  state.counters["last_over_first"] = times.lastSecondNanosecondsPerSample / times.firstSecondNanosecondsPerSample;
  state.counters["worst_over_first"] = times.worstSecondNanosecondsPerSample / times.firstSecondNanosecondsPerSample;
}

// "four lanes AVX-512 on AMD EPYC, family 26 model 2, measured choice four
// lanes AVX-512": which crossover loops ran, on which processor, and the build
// the process's measurement picked (what instances run).
inline void LabelKernels(benchmark::State& state, Nimbal::Audio::DSP::ECrossoverKernels kernels) {
  state.SetLabel(std::string(Nimbal::Audio::DSP::GetCrossoverKernelsName(kernels)) + " on " +
                 Nimbal::Audio::DSP::GetProcessorName() + ", measured choice " +
                 Nimbal::Audio::DSP::GetCrossoverKernelsName(Nimbal::Audio::DSP::ChooseCrossoverKernels()));
}

inline void Report(benchmark::State& state, const CBlockTimes& ours, int channels, double reference) {
  const double perSample =
      ours.threadNanosecondsPerSample > 0.0 ? ours.threadNanosecondsPerSample : ours.nanosecondsPerSample;
  state.counters["ns_per_sample_channel"] = perSample / channels;
  state.counters["worst_block_ns"] = ours.worstBlockNanoseconds;
  state.counters["reference_ns_per_sample"] = reference;
  state.counters["ratio_to_reference"] = perSample / channels / reference;
}

}  // namespace NimbalBench
