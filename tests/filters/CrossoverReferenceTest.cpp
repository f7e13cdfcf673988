// The band splitter's output against the per-sample crossover reference, bit
// for bit, over band counts, slopes, moving frequencies, band switching, odd
// block sizes and long tails; and the crossover chain on its own with two
// channels and strided streams.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "FiltersTestHelpers.h"
#include "MixerCoreFixture.h"
#include "Nimbal/Audio/DSP/CrossoverChain.h"
#include "support/CrossoverReference.h"

namespace {

using namespace FiltersTest;
using NimbalTest::CCrossoverReference;

const double kRate = 44100.0;
const int kMaxBlock = 1024;

uint32_t Bits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Every build of the loops a chain can run, each where this processor has it.
struct CBuild {
  const char* name;
  Nimbal::Audio::DSP::ECrossoverKernels kernels;
};
const CBuild kBuilds[] = {{"two lanes", Nimbal::Audio::DSP::ECrossoverKernels::kTwoLanes},
                          {"two lanes AVX-512", Nimbal::Audio::DSP::ECrossoverKernels::kTwoLanesWide},
                          {"four lanes AVX2", Nimbal::Audio::DSP::ECrossoverKernels::kFourLanes},
                          {"four lanes AVX-512", Nimbal::Audio::DSP::ECrossoverKernels::kFourLanesWide},
                          {"eight lanes AVX-512", Nimbal::Audio::DSP::ECrossoverKernels::kEightLanes}};
static_assert(sizeof kBuilds / sizeof kBuilds[0] == Nimbal::Audio::DSP::kCrossoverKernelsCount, "every build");

bool Runs(const CBuild& build) { return Nimbal::Audio::DSP::CanRunCrossoverKernels(build.kernels); }

void Choose(Nimbal::Audio::DSP::CCrossoverChain& chain, const CBuild& build) {
  ASSERT_TRUE(chain.SetKernels(build.kernels)) << build.name;
}

std::vector<float> Noise(int count, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> samples(count);
  for (float& x : samples) x = distribution(generator);
  return samples;
}

// One run: N bands; per phase a "Bands" value, a slope for every crossover
// (cycled), a frequency per crossover, how it moves and how many blocks of
// what size; the input is noise, then silence for the tail blocks.
struct CPhase {
  float bands;
  std::vector<float> slopes;
  float frequencyScale;  // on the default frequencies
  float slopePerSample;  // first difference of every "Freq", Hz per sample
  float curvePerSample;  // second difference
  int blockSize;
  int blocks;
  bool silent;
  bool withoutVariations;
};

struct CCase {
  const char* name;
  int bandCount;
  std::vector<CPhase> phases;
};

class CSplitterRun {
public:
  CSplitterRun(int bandCount, const CBuild& build)
      : m_core(Settings(bandCount)), m_reference(1, bandCount, 16, 4, 20.0f, 22000.0f) {
    Choose(m_core.GetCrossovers(), build);
    m_core.SetMaxBlockSize(kMaxBlock);
    bool ok = true;
    m_core.Init(kRate, ok);
    m_reference.SetSampleRate(kRate);
    m_reference.SetBandParamsCount(2);
    const IFilter::ConstParamsInfo& infos = m_core.GetParamsInfo();
    for (int i = 0; i < infos.GetCount(); ++i) m_defaults.push_back(infos.GetAt(i).GetDefault());
    // Init hands the defaults over; so does the reference's first update.
    const CParamsValues defaults = MakeValues(m_defaults);
    m_reference.UpdateCrossovers(defaults, (bandCount + 1) / 2);
  }

  // Runs the phases; the first differing sample as (block, sample), or (-1, -1).
  std::pair<int, int> Run(const std::vector<CPhase>& phases, int bandCount) {
    int block = 0;
    unsigned seed = 11;
    for (const CPhase& phase : phases) {
      std::vector<float> values = m_defaults;
      values[0] = phase.bands;
      std::vector<float> first(values.size(), 0.0f);
      std::vector<float> second(values.size(), 0.0f);
      for (int j = 0; j < bandCount - 1; ++j) {
        values[Freq(j)] = m_defaults[Freq(j)] * phase.frequencyScale;
        values[Slope(j)] = phase.slopes[j % phase.slopes.size()];
        first[Freq(j)] = phase.slopePerSample * (j % 2 == 0 ? 1.0f : -0.5f);
        second[Freq(j)] = phase.curvePerSample;
      }
      for (int k = 0; k < phase.blocks; ++k, ++block) {
        const int n = phase.blockSize;
        std::vector<float> input = phase.silent ? std::vector<float>(n, 0.0f) : Noise(n, seed++);
        std::vector<std::vector<float>> rows = {values};
        if (phase.curvePerSample != 0.0f) {
          rows = {values, first, second};
        } else if (phase.slopePerSample != 0.0f) {
          rows = {values, first};
        }
        const CDynamicParamsVariations variations = MakeVariations(rows);
        const IParamsVariations* given = phase.withoutVariations && k % 2 == 1 ? nullptr : &variations;

        CChannels in(1, n);
        CChannels out(1, n);
        CChannels expected(1, n);
        in.Channel(0) = input;
        ProcessBlock(m_core, in, out, given);
        m_core.UpdateOutputs();
        in.Channel(0) = input;
        m_reference.ProcessBlock(in.Streams(), expected.Streams(), n, given);
        for (int i = 0; i < n; ++i) {
          if (Bits(out.At(0, i)) != Bits(expected.At(0, i))) return {block, i};
          if (out.At(0, i) != 0.0f) ++m_sounding;
        }
        // The moving frequencies go on from where the block left them.
        if (phase.slopePerSample != 0.0f) {
          for (int j = 0; j < bandCount - 1; ++j) {
            values[Freq(j)] += first[Freq(j)] * n;
            first[Freq(j)] += second[Freq(j)] * n;
          }
        }
      }
    }
    return {-1, -1};
  }
  // Samples of the output that were not 0.
  long GetSounding() const { return m_sounding; }
  bool Uses(const CBuild& build) const {
    return m_core.GetCrossovers().GetKernels() == build.kernels;
  }

private:
  static CMonoMixerCore::CSettings Settings(int bandCount) {
    CMonoMixerCore::CSettings settings = PluginsFilters::CTarnixMixer::GetCoreSettings();
    settings.multiband.bandCount = bandCount;
    return settings;
  }
  static int Freq(int crossover) { return 6 + crossover * 7; }
  static int Slope(int crossover) { return 7 + crossover * 7; }

  CMonoMixerCore m_core;
  CCrossoverReference m_reference;
  std::vector<float> m_defaults;
  long m_sounding = 0;
};

const std::vector<float> kAllSlopes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

const CCase kCases[] = {
    {"TwoBandsEverySlope", 2, {{2, {1}, 1, 0, 0, 64, 3, false, false},  {2, {2}, 1, 0, 0, 64, 3, false, false},
                               {2, {7}, 1, 0, 0, 64, 3, false, false},  {2, {8}, 1, 0, 0, 64, 3, false, false},
                               {2, {15}, 1, 0, 0, 64, 3, false, false}, {2, {16}, 1, 0, 0, 64, 3, false, false}}},
    {"SevenBandsSlopeEight", 7, {{7, {8}, 1, 0, 0, 512, 6, false, false}, {7, {8}, 1, 0, 0, 64, 10, false, false}}},
    {"SevenBandsSlopesOneToSixteen", 7, {{7, kAllSlopes, 1, 0, 0, 100, 8, false, false},
                                         {7, {16, 15, 14, 13, 12, 11}, 0.7f, 0, 0, 37, 8, false, false}}},
    {"OddBlockSizes", 5, {{5, {5, 6}, 1, 0, 0, 1, 9, false, false},  {5, {5, 6}, 1, 0, 0, 3, 9, false, false},
                          {5, {9, 3}, 1, 0, 0, 65, 5, false, false}, {5, {9, 3}, 1, 0, 0, 511, 2, false, false}}},
    {"MovingFrequencies", 7, {{7, {8}, 1, 0.5f, 0, 64, 8, false, false},
                              {7, {5, 16}, 1, -0.25f, 0.0005f, 101, 6, false, false},
                              {7, {3}, 1, 0.1f, 0, 1, 17, false, false},
                              {7, {7}, 1, 0.3f, 0, 512, 3, false, false}}},
    {"MovingWithThreeActiveBands", 6, {{3, {4, 11}, 1.2f, 0.4f, -0.001f, 64, 8, false, false}}},
    {"BandSwitching", 7, {{7, {8}, 1, 0, 0, 64, 4, false, false},   {3, {8}, 1, 0, 0, 64, 4, false, false},
                          {1, {8}, 1, 0, 0, 64, 3, false, false},   {6, {10}, 0.8f, 0, 0, 64, 4, false, false},
                          {7, {6, 9}, 0.8f, 0, 0, 64, 4, false, false}, {2, {6, 9}, 1, 0.2f, 0, 64, 3, false, false},
                          {7, {6, 9}, 1, 0, 0, 64, 3, false, false}}},
    // A block beyond the largest announced size makes the work buffers grow.
    {"BlocksOutgrowingTheMaxBlockSize", 7, {{7, {8}, 1, 0, 0, 64, 3, false, false},
                                            {7, {8}, 1, 0, 0, 3000, 2, false, false},
                                            {7, {8}, 1, 0, 0, 64, 3, false, false}}},
    {"BlocksWithoutVariations", 4, {{4, {8, 2}, 1, 0, 0, 64, 8, false, true}, {3, {12}, 1, 0.3f, 0, 64, 8, false, true}}},
    {"TailsDecayToZero", 7, {{7, {16}, 0.02f, 0, 0, 512, 2, false, false}, {7, {16}, 0.02f, 0, 0, 512, 400, true, false},
                             {7, {3, 4}, 1, 0, 0, 64, 2, false, false}, {7, {3, 4}, 1, 0, 0, 64, 600, true, false}}},
    // Crossovers at 2 and 10 kHz ring down past the section flush within the
    // silence and come to rest; then the signal comes back.
    {"TailsReachTheSectionFlush", 3, {{3, {8, 5}, 25, 0, 0, 512, 2, false, false},
                                      {3, {8, 5}, 25, 0, 0, 512, 120, true, false},
                                      {3, {8, 5}, 25, 0, 0, 64, 4, false, false}}},
    // Neighbours of one even slope, also while they ring down past the flush,
    // at odd block sizes and while they move.
    {"PairedCrossovers", 6, {{6, {12}, 1, 0, 0, 3, 7, false, false},     {6, {12}, 1, 0, 0, 61, 5, false, false},
                             {5, {2}, 1, 0, 0, 300, 3, false, false},    {6, {10, 10, 6, 6, 9}, 1, 0, 0, 64, 4, false, false},
                             {6, {4}, 1, 0.4f, 0, 64, 3, false, false},  {6, {4}, 1, 0, 0, 64, 3, false, true},
                             {3, {8}, 25, 0, 0, 512, 2, false, false},   {3, {8}, 25, 0, 0, 512, 120, true, false},
                             // Blocks longer than a chunk, and barely longer than the wavefront.
                             {6, {12}, 1, 0, 0, 700, 2, false, false},   {6, {12}, 1, 0, 0, 12, 6, false, false}}},
};

class CrossoverReferenceTest : public testing::TestWithParam<CCase> {};

TEST_P(CrossoverReferenceTest, SplitterOutputIsBitIdenticalToThePerSampleReference) {
  const CCase& c = GetParam();
  for (const CBuild& build : kBuilds) {
    if (!Runs(build)) continue;
    CSplitterRun run(c.bandCount, build);
    ASSERT_TRUE(run.Uses(build)) << build.name;
    const std::pair<int, int> difference = run.Run(c.phases, c.bandCount);
    EXPECT_EQ(-1, difference.first) << build.name << ", block " << difference.first << ", sample "
                                    << difference.second;
    EXPECT_GT(run.GetSounding(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossoverReferenceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CCase>& info) { return std::string(info.param.name); });

// Two channels, the second with stride 2, the sum written in place; moving and
// constant blocks alternate. Crossovers split one by one between the merges,
// or all at once into their own streams before them.
void RunTwoChannelsWithStrides(const float (&slopes)[6], bool allSplitsFirst, const CBuild& build) {
  const int bands = 7;
  const int n = 96;
  Nimbal::Audio::DSP::CCrossoverChain chain(2, bands, 16, 4, 20.0f, 22000.0f);
  CCrossoverReference reference(2, bands, 16, 4, 20.0f, 22000.0f);
  Choose(chain, build);
  chain.SetSampleRate(kRate);
  chain.SetBandParamsCount(2);
  reference.SetSampleRate(kRate);
  reference.SetBandParamsCount(2);

  std::vector<float> values(48, 0.0f);
  std::vector<float> first(48, 0.0f);
  const float freqs[] = {80, 400, 2000, 3900, 7800, 16000};
  for (int j = 0; j < bands - 1; ++j) {
    values[6 + 7 * j] = freqs[j];
    values[7 + 7 * j] = slopes[j];
    first[6 + 7 * j] = 0.7f;
  }
  // Per side: channel 0 plain, channel 1 every second sample of a wider buffer.
  struct CSide {
    std::vector<float> plain[3];
    std::vector<float> wide[3];
    CAudioStream streams[3][2];
    std::unique_ptr<CAudioStreams> vectors[3];
    CSide() {
      for (int s = 0; s < 3; ++s) {
        plain[s].assign(n, 0.0f);
        wide[s].assign(2 * n, 0.0f);
        streams[s][0].Set(plain[s].data(), n);
        streams[s][1].Set(wide[s].data(), 2 * n, 2);
        vectors[s].reset(new CAudioStreams(2, streams[s], false));
      }
    }
  } product, expected;
  const std::vector<float> noise = Noise(8 * n, 5);

  for (int block = 0; block < 6; ++block) {
    for (CSide* side : {&product, &expected}) {
      for (int i = 0; i < n; ++i) {
        side->plain[0][i] = noise[block * n + i];
        side->wide[0][2 * i] = -noise[(block + 1) % 4 * n + i];
      }
    }
    const CDynamicParamsVariations variations =
        block % 2 == 0 ? MakeVariations({values}) : MakeVariations({values, first});
    const CParamsValues now = MakeValues(values);
    chain.UpdateCrossovers(now, bands);
    reference.UpdateCrossovers(now, bands);
    if (allSplitsFirst) {
      // Every band into its own streams, then every merge.
      std::vector<float> bandsOut[bands - 1][2];
      CAudioStream bandStreams[bands - 1][2];
      std::vector<std::unique_ptr<CAudioStreams>> bandVectors;
      std::vector<Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>*> targets;
      for (int j = 0; j < bands - 1; ++j) {
        bandsOut[j][0].assign(n, 0.0f);
        bandsOut[j][1].assign(2 * n, 0.0f);
        bandStreams[j][0].Set(bandsOut[j][0].data(), n);
        bandStreams[j][1].Set(bandsOut[j][1].data(), 2 * n, 2);
        bandVectors.emplace_back(new CAudioStreams(2, bandStreams[j], false));
        targets.push_back(bandVectors.back().get());
      }
      chain.SplitBands(bands - 1, *product.vectors[0], targets.data(), n, &variations);
      for (int j = 0; j < bands - 1; ++j) {
        reference.SplitBand(j, *expected.vectors[0], *expected.vectors[1], n, &variations);
        for (int i = 0; i < n; ++i) {
          ASSERT_EQ(Bits(expected.plain[1][i]), Bits(bandsOut[j][0][i])) << "block " << block << " band " << j;
          ASSERT_EQ(Bits(expected.wide[1][2 * i]), Bits(bandsOut[j][1][2 * i])) << "block " << block << " band " << j;
        }
        chain.MergeBand(j, *product.vectors[2], *bandVectors[j], *product.vectors[2], n, &variations);
        reference.MergeBand(j, *expected.vectors[2], *expected.vectors[1], *expected.vectors[2], n, &variations);
      }
      product.plain[1] = expected.plain[1];
      product.wide[1] = expected.wide[1];
    } else {
      for (int j = 0; j < bands - 1; ++j) {
        chain.SplitBand(j, *product.vectors[0], *product.vectors[1], n, &variations);
        reference.SplitBand(j, *expected.vectors[0], *expected.vectors[1], n, &variations);
        chain.MergeBand(j, *product.vectors[2], *product.vectors[1], *product.vectors[2], n, &variations);
        reference.MergeBand(j, *expected.vectors[2], *expected.vectors[1], *expected.vectors[2], n, &variations);
      }
    }
    for (int s = 0; s < 3; ++s) {
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(Bits(expected.plain[s][i]), Bits(product.plain[s][i])) << "block " << block << " stream " << s;
        ASSERT_EQ(Bits(expected.wide[s][2 * i]), Bits(product.wide[s][2 * i])) << "block " << block << " stream " << s;
      }
    }
    if (block % 2 == 1) {
      for (int j = 0; j < bands - 1; ++j) values[6 + 7 * j] += first[6 + 7 * j] * n;
    }
  }
}

TEST(CrossoverChainReferenceTest, TwoChannelsWithStridesMatchThePerSampleReference) {
  for (const CBuild& build : kBuilds) {
    SCOPED_TRACE(build.name);
    if (Runs(build)) RunTwoChannelsWithStrides({3, 5, 7, 9, 11, 13}, false, build);
  }
}

TEST(CrossoverChainReferenceTest, AllSplitsAtOnceMatchThePerSampleReference) {
  for (const CBuild& build : kBuilds) {
    SCOPED_TRACE(build.name);
    if (!Runs(build)) continue;
    RunTwoChannelsWithStrides({8, 8, 6, 6, 16, 16}, true, build);
    RunTwoChannelsWithStrides({4, 4, 4, 7, 2, 2}, true, build);
    RunTwoChannelsWithStrides({2, 6, 10, 14, 12, 4}, true, build);
  }
}

// One block of one channel through every split and merge of both chains, in
// the order the mixer runs them: streams 0 remainder, 1 band, 2 sum.
void SplitAndMergeBoth(Nimbal::Audio::DSP::CCrossoverChain& chain, CCrossoverReference& reference, int bands,
                       CChannels& product, CChannels& expected, int n, const IParamsVariations* given) {
  CAudioStream ps[3], es[3];
  for (int s = 0; s < 3; ++s) {
    ps[s].Set(product.Channel(s).data(), n);
    es[s].Set(expected.Channel(s).data(), n);
  }
  CAudioStreams p0(1, &ps[0], false), p1(1, &ps[1], false), p2(1, &ps[2], false);
  CAudioStreams e0(1, &es[0], false), e1(1, &es[1], false), e2(1, &es[2], false);
  for (int j = 0; j < bands - 1; ++j) {
    chain.SplitBand(j, p0, p1, n, given);
    reference.SplitBand(j, e0, e1, n, given);
    chain.MergeBand(j, p2, p1, p2, n, given);
    reference.MergeBand(j, e2, e1, e2, n, given);
  }
}

// Between blocks the chain keeps its constant splits' and compensation
// all-passes' coefficients ready for the wavefronts. After each change that
// designs new ones, the blocks that follow (without variations, as a host
// sends them while nothing moves) match the reference.
struct CCoefficientChange {
  const char* name;
  // Applies the change to values, band count and rate; true: a block with the
  // values moving (their first differences in `moves`) instead of an update.
  bool (*apply)(std::vector<float>& values, std::vector<float>& moves, int& bands, double& rate);
  // Then, two blocks later, an update to this many bands (0: none).
  int laterBands;
};

const CCoefficientChange kCoefficientChanges[] = {
    {"frequency",
     [](std::vector<float>& values, std::vector<float>&, int&, double&) {
       values[6 + 7 * 2] = 3100.0f;
       return false;
     },
     0},
    {"slope",
     [](std::vector<float>& values, std::vector<float>&, int&, double&) {
       values[7 + 7 * 1] = 12.0f;
       return false;
     },
     0},
    // A crossover switched off takes its new frequency when it comes back.
    {"band count",
     [](std::vector<float>& values, std::vector<float>&, int& bands, double&) {
       bands = 4;
       values[6 + 7 * 5] = 17000.0f;
       return false;
     },
     7},
    {"sample rate",
     [](std::vector<float>&, std::vector<float>&, int&, double& rate) {
       rate = 96000.0;
       return false;
     },
     0},
    {"moving",
     [](std::vector<float>&, std::vector<float>& moves, int&, double&) {
       moves[6 + 7 * 3] = 9.0f;
       return true;
     },
     0},
};

TEST(CrossoverChainReferenceTest, BlocksAfterACoefficientChangeMatchThePerSampleReference) {
  const int bandCount = 7;
  const int n = 64;
  for (const CBuild& build : kBuilds) {
    if (!Runs(build)) continue;
    for (const CCoefficientChange& change : kCoefficientChanges) {
      SCOPED_TRACE(change.name);
      Nimbal::Audio::DSP::CCrossoverChain chain(1, bandCount, 16, 4, 20.0f, 22000.0f);
      CCrossoverReference reference(1, bandCount, 16, 4, 20.0f, 22000.0f);
      Choose(chain, build);
      chain.SetBandParamsCount(2);
      reference.SetBandParamsCount(2);
      // Even slopes within one wavefront: every split and all-pass of 2 or
      // more sections runs from the coefficients kept ready.
      std::vector<float> values(48, 0.0f);
      std::vector<float> moves(48, 0.0f);
      const float freqs[] = {90, 420, 1800, 4100, 7800, 15000};
      const float slopes[] = {8, 6, 16, 4, 8, 10};
      for (int j = 0; j < bandCount - 1; ++j) {
        values[6 + 7 * j] = freqs[j];
        values[7 + 7 * j] = slopes[j];
      }
      int bands = bandCount;
      double rate = kRate;
      auto update = [&] {
        chain.SetSampleRate(rate);
        reference.SetSampleRate(rate);
        const CParamsValues now = MakeValues(values);
        chain.UpdateCrossovers(now, bands);
        reference.UpdateCrossovers(now, bands);
      };
      update();
      const std::vector<float> noise = Noise(8 * n, 9);
      // Streams 0 remainder, 1 band, 2 sum; the first differing sample of
      // any, as block · n + sample, or −1.
      auto runBlock = [&](int block, const IParamsVariations* given) {
        CChannels product(3, n);
        CChannels expected(3, n);
        product.Channel(0) = expected.Channel(0) =
            std::vector<float>(noise.begin() + block * n, noise.begin() + (block + 1) * n);
        SplitAndMergeBoth(chain, reference, bands, product, expected, n, given);
        for (int s = 0; s < 3; ++s) {
          for (int i = 0; i < n; ++i) {
            if (Bits(expected.At(s, i)) != Bits(product.At(s, i))) return block * n + i;
          }
        }
        return -1;
      };
      for (int block = 0; block < 8; ++block) {
        const IParamsVariations* given = nullptr;
        CDynamicParamsVariations moving;
        if (block == 5 && change.laterBands > 0) {
          bands = change.laterBands;
          update();
        }
        if (block == 3) {
          if (change.apply(values, moves, bands, rate)) {
            // Only this block moves; the ones after it bring no variations.
            moving = MakeVariations({values, moves});
            given = &moving;
          } else {
            update();
          }
        }
        const int difference = runBlock(block, given);
        if (difference >= 0) {
          ADD_FAILURE() << build.name << ", block " << block << ", sample " << difference % n;
          break;
        }
      }
    }
  }
}

}  // namespace

namespace {

uint64_t Bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Every state value of a product cascade against the reference's; counts the zeros.
void ExpectSameStates(const CCrossoverFilter& product, const CCrossoverReference::CCascade& reference,
                      const char* name, int& zeros) {
  ASSERT_EQ(reference.used, product.usedSections) << name;
  for (int k = 0; k < product.usedSections; ++k) {
    const CCrossoverFilter::CSection& p = product.sections[k];
    const CCrossoverReference::CSection& r = reference.sections[k];
    const double ours[] = {p.x1, p.x2, p.y1, p.y2};
    const double theirs[] = {r.x1, r.x2, r.y1, r.y2};
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(Bits(theirs[v]), Bits(ours[v])) << name << " section " << k << " value " << v;
      if (ours[v] == 0.0) ++zeros;
    }
  }
  if (product.useOddStage) {
    EXPECT_EQ(Bits(reference.ox1), Bits(product.oddStage.x1)) << name;
    EXPECT_EQ(Bits(reference.oy1), Bits(product.oddStage.y1)) << name;
  }
}

}  // namespace

// The outputs of a ring-down are float zeros long before the sections' own
// states fall below 2^-960 and are flushed: the states themselves are
// compared after the silence.
TEST(CrossoverChainReferenceTest, RingDownLeavesTheSameFlushedStatesAsThePerSampleReference) {
  const int bands = 4;
  const int n = 512;
  Nimbal::Audio::DSP::CCrossoverChain chain(1, bands, 16, 4, 20.0f, 22000.0f);
  CCrossoverReference reference(1, bands, 16, 4, 20.0f, 22000.0f);
  chain.SetSampleRate(kRate);
  chain.SetBandParamsCount(2);
  reference.SetSampleRate(kRate);
  reference.SetBandParamsCount(2);
  std::vector<float> values(27, 0.0f);
  const float freqs[] = {2000, 6000, 12000};
  const float slopes[] = {8, 5, 12};
  for (int j = 0; j < bands - 1; ++j) {
    values[6 + 7 * j] = freqs[j];
    values[7 + 7 * j] = slopes[j];
  }
  const CParamsValues now = MakeValues(values);
  chain.UpdateCrossovers(now, bands);
  reference.UpdateCrossovers(now, bands);
  CChannels product(3, n);
  CChannels expected(3, n);
  const std::vector<float> noise = Noise(n, 3);
  for (int block = 0; block < 160; ++block) {
    product.Channel(0) = expected.Channel(0) = block == 0 ? noise : std::vector<float>(n, 0.0f);
    SplitAndMergeBoth(chain, reference, bands, product, expected, n, nullptr);
  }
  int zeros = 0;
  for (int j = 0; j < bands - 1; ++j) {
    const CCrossover& x = chain.GetBank(0).GetCrossover(j);
    const CCrossoverReference::CCrossover& r = reference.GetBank(0).crossovers[j];
    ExpectSameStates(x.GetLowPassA(), r.a, "A", zeros);
    ExpectSameStates(x.GetLowPassB(), r.b, "B", zeros);
    ExpectSameStates(x.GetAllPassC(), r.c, "C", zeros);
  }
  for (int i = 0; i < bands - 2; ++i) {
    ExpectSameStates(chain.GetBank(0).GetAllPass(i), reference.GetBank(0).allPasses[i], "all-pass", zeros);
  }
  EXPECT_GT(zeros, 0);
}

// The choice is timed once per process; whatever wins, it is a build this
// processor runs, later calls give it again, and chains made without a build
// run it.
TEST(CrossoverKernelChoiceTest, TheMeasuredChoiceIsARunnableBuildAndStaysTheSame) {
  using namespace Nimbal::Audio::DSP;
  const ECrossoverKernels choice = ChooseCrossoverKernels();
  EXPECT_TRUE(CanRunCrossoverKernels(choice)) << GetCrossoverKernelsName(choice);
  EXPECT_EQ(choice, ChooseCrossoverKernels());
  EXPECT_TRUE(CanRunCrossoverKernels(ChooseCrossoverKernelsByRule()));
  const ECrossoverKernels measured = MeasureCrossoverKernels();
  EXPECT_TRUE(CanRunCrossoverKernels(measured)) << GetCrossoverKernelsName(measured);
  EXPECT_EQ(choice, ChooseCrossoverKernels());
  CCrossoverChain chain(1, 7, 16, 4, 20.0f, 22000.0f);
  EXPECT_EQ(choice, chain.GetKernels());
  // A chain given its build runs it from the start, or two lanes where the processor lacks it.
  for (const CBuild& build : kBuilds) {
    CCrossoverChain given(1, 7, 16, 4, 20.0f, 22000.0f, build.kernels);
    EXPECT_EQ(Runs(build) ? build.kernels : ECrossoverKernels::kTwoLanes, given.GetKernels()) << build.name;
  }
}
