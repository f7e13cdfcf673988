/*
 * Picks which build of the crossover kernels this processor runs, and names builds and processor.
 * Feature checks decide which builds can run and a fixed rule names a default. The measurement
 * then times each runnable build on a short synthetic split and merge, and displaces the default
 * only when another build is clearly faster. ChooseCrossoverKernels keeps the result for the life
 * of the process, while GetProcessorName stands apart and reads its text from CPUID once.
 */
#include "Nimbal/Audio/DSP/CrossoverKernelChoice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/CrossoverChain.h"
#include "Nimbal/Audio/DSP/CrossoverKernels.h"
#include "Nimbal/Audio/DSP/MultibandParamLayout.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
// Guards the __builtin_cpu_ calls as well as cpuid.h; where it is 0, IsAMD answers false and the
// processor name stays empty.
#define NIMBAL_HAS_CPUID 1
#else
#define NIMBAL_HAS_CPUID 0
#endif

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

bool IsAMD() {
#if NIMBAL_HAS_CPUID
  static const bool s_amd = [] {
    // Needed before __builtin_cpu_is when the first call comes from a static initialiser, ahead of
    // the runtime's own set-up.
    __builtin_cpu_init();
    return __builtin_cpu_is("amd");
  }();
  return s_amd;
#else
  return false;
#endif
}

}  // namespace

bool CanRunCrossoverKernels(ECrossoverKernels kernels) {
  switch (kernels) {
    case ECrossoverKernels::kTwoLanes:
      return true;
    case ECrossoverKernels::kTwoLanesWide:
      return CrossoverKernels::HasWideKernels();
    case ECrossoverKernels::kFourLanes:
      return CrossoverKernels::HasQuadKernels();
    case ECrossoverKernels::kFourLanesWide:
    // Eight lanes need the quad kernels too, since short blocks run the four-lane split.
    case ECrossoverKernels::kEightLanes:
      return CrossoverKernels::HasQuadKernels() && CrossoverKernels::HasWideKernels();
  }
  return false;
}

// The order of the tests is the preference: eight lanes come first, because a processor that
// passes that test would also pass the four-lane one. kFourLanesWide is not returned here; only
// the measurement can select it.
ECrossoverKernels ChooseCrossoverKernelsByRule() {
  const bool quad = CanRunCrossoverKernels(ECrossoverKernels::kFourLanes);
  const bool wide = CanRunCrossoverKernels(ECrossoverKernels::kTwoLanesWide);
  if (quad && wide && IsAMD()) return ECrossoverKernels::kEightLanes;
  if (quad) return ECrossoverKernels::kFourLanes;
  if (wide) return ECrossoverKernels::kTwoLanesWide;
  return ECrossoverKernels::kTwoLanes;
}

namespace {

using CClock = std::chrono::steady_clock;

// A user's seven bands at slope 8 on one channel, split and merged over blocks
// of 64 samples: the case the builds differ most in.
class CTimedChain {
public:
  // One run covers 4 × 64 = 256 samples, about 5.3 ms of sound at 48 kHz.
  static constexpr int kBands = 7;
  static constexpr int kBlock = 64;
  static constexpr int kBlocks = 4;

  explicit CTimedChain(ECrossoverKernels kernels)
      : m_chain(1, kBands, 16, 4, 20.0f, 22000.0f, kernels),
        m_input(kBlock * kBlocks),
        m_remainder(kBlock),
        m_bands(kBlock * (kBands - 1)),
        m_output(kBlock),
        m_remainderStreams(1, &m_remainderStream, false) {
    static const float kFrequencies[kBands - 1] = {80.0f, 400.0f, 2000.0f, 3900.0f, 7800.0f, 16000.0f};
    const CMultibandParamLayout layout;
    CParamsValues values(layout.GetCount(kBands));
    values.SetValue(CMultibandParamLayout::kBandsIndex, static_cast<float>(kBands));
    for (int j = 0; j < kBands - 1; ++j) {
      values.SetValue(layout.GetFrequencyIndex(j), kFrequencies[j]);
      values.SetValue(layout.GetSlopeIndex(j), 8.0f);
    }
    m_chain.SetSampleRate(48000.0);
    m_chain.SetFrequencies(values);
    m_chain.UpdateCrossovers(values, kBands);
    // Noise from a fixed sequence, so that no sample rests at zero or decays.
    unsigned int state = 1;
    for (float& x : m_input) {
      state = state * 1664525u + 1013904223u;
      // The top 24 bits, centred and scaled, give values in [-0.5, 0.5) that a float holds
      // exactly. The first state, 1015568748, shifts to 3967065, less 8388608 is -4421543, which
      // scales to about -0.264.
      x = static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) * (0.5f / (1 << 23));
    }
    m_remainderStream.Set(m_remainder.data(), kBlock);
    for (int j = 0; j < kBands - 1; ++j) {
      // The six split bands lie one after another in m_bands, band j from sample 64j. The views
      // keep pointing there, so the vectors must not be resized after construction.
      m_bandViews[j] = CStreamView{m_bands.data() + j * kBlock, kBlock, 1};
      m_mergeBands[j] = CConstStreamView{m_bands.data() + j * kBlock, kBlock, 1};
    }
    // The seventh band has no buffer of its own: it is what the splits leave in the remainder.
    m_mergeBands[kBands - 1] = CConstStreamView{m_remainder.data(), kBlock, 1};
  }

  // Split and merge of every block; the time it took.
  CClock::duration Run() {
    const CClock::time_point start = CClock::now();
    const CStreamView out{m_output.data(), kBlock, 1};
    for (int b = 0; b < kBlocks; ++b) {
      // The split works in place and overwrites the remainder, so every block starts from a fresh
      // copy of the input.
      std::memcpy(m_remainder.data(), m_input.data() + b * kBlock, sizeof(float) * kBlock);
      m_chain.SplitBandViews(kBands - 1, m_remainderStreams, m_bandViews, 1, kBlock, nullptr);
      // The lowest band seeds the output, and merge k - 1 then brings in band k, in rising order.
      std::memcpy(m_output.data(), m_bands.data(), sizeof(float) * kBlock);
      for (int k = 1; k < kBands; ++k) m_chain.MergeViews(k - 1, nullptr, &m_mergeBands[k], &out, 1, kBlock, nullptr);
    }
    return CClock::now() - start;
  }

private:
  CCrossoverChain m_chain;
  std::vector<float> m_input;
  std::vector<float> m_remainder;
  std::vector<float> m_bands;
  std::vector<float> m_output;
  CAudioStream m_remainderStream;
  CAudioStreams m_remainderStreams;
  CStreamView m_bandViews[kBands - 1];
  CConstStreamView m_mergeBands[kBands];
};

}  // namespace

ECrossoverKernels MeasureCrossoverKernels() {
  constexpr int kRounds = 12;
  // The limit includes building the chains and their first runs, and is tested only between
  // rounds. Round 0 runs regardless, so every build gets at least one timing, even past the
  // deadline.
  const CClock::time_point deadline = CClock::now() + std::chrono::milliseconds(2);
  const ECrossoverKernels rule = ChooseCrossoverKernelsByRule();
  std::unique_ptr<CTimedChain> chains[kCrossoverKernelsCount];
  ECrossoverKernels builds[kCrossoverKernelsCount];
  CClock::duration best[kCrossoverKernelsCount];
  int count = 0;
  for (int k = 0; k < kCrossoverKernelsCount; ++k) {
    const ECrossoverKernels kernels = static_cast<ECrossoverKernels>(k);
    // Skipping leaves no gaps: chains, builds and best share one compact index, and only their
    // first count entries are set.
    if (!CanRunCrossoverKernels(kernels)) continue;
    builds[count] = kernels;
    chains[count].reset(new CTimedChain(kernels));
    chains[count]->Run();  // first touch of the states and tables
    best[count++] = CClock::duration::max();
  }
  // Round by round over every build, so that a clock rising or a neighbour
  // busy for a while weighs on all of them alike; best of the rounds.
  for (int round = 0; round < kRounds && (round == 0 || CClock::now() < deadline); ++round) {
    for (int k = 0; k < count; ++k) best[k] = std::min(best[k], chains[k]->Run());
  }
  int fastest = -1;
  int ruled = -1;
  for (int k = 0; k < count; ++k) {
    if (best[k] <= CClock::duration::zero()) return rule;  // a clock that tells nothing
    if (fastest < 0 || best[k] < best[fastest]) fastest = k;
    if (builds[k] == rule) ruled = k;
  }
  if (fastest < 0 || ruled < 0) return rule;
  // Within 3 % the rule's build stays.
  if (best[ruled].count() * 100 <= best[fastest].count() * 103) return rule;
  // Reached only when the rule's build is over 3 % slower: against a fastest time of 1000 ticks,
  // 1030 keeps the rule (103000 <= 103000) and 1031 does not.
  return builds[fastest];
}

// The first call pays for the whole measurement, allocations included, and concurrent callers wait
// for it; later calls just read the stored choice.
ECrossoverKernels ChooseCrossoverKernels() {
  static const ECrossoverKernels s_choice = MeasureCrossoverKernels();
  return s_choice;
}

const char* GetCrossoverKernelsName(ECrossoverKernels kernels) {
  switch (kernels) {
    case ECrossoverKernels::kTwoLanes:
      return "two lanes";
    case ECrossoverKernels::kTwoLanesWide:
      return "two lanes AVX-512";
    case ECrossoverKernels::kFourLanes:
      return "four lanes AVX2";
    case ECrossoverKernels::kFourLanesWide:
      return "four lanes AVX-512";
    case ECrossoverKernels::kEightLanes:
      return "eight lanes AVX-512";
  }
  return "";
}

const char* GetProcessorName() {
  static const struct CName {
    // Zeroed, so that the 48 bytes of brand text are followed by a terminator, which also stops
    // the scan for leading spaces.
    char text[96] = {};
    CName() {
#if NIMBAL_HAS_CPUID
      unsigned int regs[12] = {};
      if (__get_cpuid_max(0x80000000u, nullptr) < 0x80000004u) return;
      for (unsigned int k = 0; k < 3; ++k) {
        // Each of the three leaves returns 16 characters, in the order EAX, EBX, ECX, EDX.
        __get_cpuid(0x80000002u + k, &regs[4 * k], &regs[4 * k + 1], &regs[4 * k + 2], &regs[4 * k + 3]);
      }
      std::memcpy(text, regs, sizeof regs);
      // Some processors pad the name with spaces at either end.
      size_t start = 0;
      while (text[start] == ' ') ++start;
      std::memmove(text, text + start, sizeof regs - start);
      size_t end = std::strlen(text);
      while (end > 0 && text[end - 1] == ' ') text[--end] = '\0';
      // Virtual machines often report a bare brand: the family and model tell the design.
      unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
      if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        unsigned int family = (eax >> 8) & 0xf;
        unsigned int model = (eax >> 4) & 0xf;
        // The extended family counts only when the base field is full, and the extended model
        // forms the high four bits. An eax of 0x00A20F12 gives family 15 + 10 = 25 and model 0x21
        // = 33.
        if (family == 0xf) family += (eax >> 20) & 0xff;
        if (family >= 6) model |= ((eax >> 16) & 0xf) << 4;
        std::snprintf(text + end, sizeof text - end, ", family %u model %u", family, model);
      }
#endif
    }
  } s_name;
  return s_name.text;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
