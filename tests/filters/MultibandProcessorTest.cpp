/*
 * Runs CMultibandProcessor directly, between a crossover chain and seven mixer channels that the
 * fixture owns. A test edits the shared value vector, and Run or RunTail passes it along with the
 * block as its variations; the results are read from the output samples, the band meters and each
 * band's bypass manager and cross-fader. Fades, filters and meters live on between blocks, so
 * tests first run enough samples to settle. SetUp has to connect the channels and prepare the
 * buffers before any block is processed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FilterParamsSupport.h"
#include "Nimbal/Audio/DSP/MultibandProcessor.h"
#include "PluginsFilters/MixerChannel.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Nimbal::Audio::DSP;
using FiltersTest::CChannels;
using PluginsFilters::CMixerChannel;

constexpr double kRate = 44100.0;
constexpr int kBands = 7;
constexpr int kStride = 7;  // P + 5 with the mixer channel's two parameters
constexpr int kRamp = 441;  // 10 ms at 44.1 kHz
// Linear ramps in single precision over a few hundred samples.
constexpr float kRampTolerance = 2e-5f;

// Seven mixer channels between a crossover chain and the processor, laid out
// as a band splitter lays them out.
class MultibandProcessorTest : public testing::Test {
protected:
  MultibandProcessorTest()
      : chain(1, kBands, 16, 4, 20.0f, 22000.0f), processor(1, 1, kBands, &chain), values(48) {
    // Six frequencies for seven bands: the last band has no crossover above it, which is why the
    // loop below checks j before it reads this array. The slope sits one slot after its frequency.
    const float frequencies[] = {80, 400, 2000, 3900, 7800, 16000};
    values.SetValue(0, kBands);
    for (int j = 0; j < kBands; ++j) {
      if (j < kBands - 1) {
        values.SetValue(Freq(j), frequencies[j]);
        values.SetValue(Freq(j) + 1, 4.0f);
      }
    }
  }

  void SetUp() override {
    // The chain and the processor both locate entries in the flat vector by the channel's
    // parameter count, so both are told it is 2 before any values are read.
    chain.SetBandParamsCount(2);
    chain.SetSampleRate(kRate);
    processor.SetBandParamsCount(2);
    for (int b = 0; b < kBands; ++b) {
      bool ok = true;
      bands[b].Init(kRate, ok);
      processor.SetBandFilter(b, &bands[b]);
    }
    processor.SetSampleRate(kRate);
    // 4096 is the longest block used by the tests here.
    processor.Prepare(4096);
    processor.UpdateCrossovers(values);
  }

  // Indices into the flat vector, 7 apart from band to band: Bypass(6) is 1 + 6 * 7 = 43, and
  // Freq(5) is 41.
  static int Bypass(int band) { return 1 + band * kStride; }
  static int Mute(int band) { return 2 + band * kStride; }
  static int Solo(int band) { return 3 + band * kStride; }
  static int Gain(int band) { return 4 + band * kStride; }
  static int Freq(int crossover) { return 6 + crossover * kStride; }

  // One block of the input with the values as the block's variation 0.
  void Run(CChannels& in, CChannels& out) {
    // The context only holds a pointer to the variations, so they have to stay alive until Process
    // returns.
    CDynamicParamsVariations variations = FiltersTest::HoldValues(values);
    CProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &out.Streams();
    context.samplesCount = in.GetSamples();
    context.variations = &variations;
    processor.Process(context);
  }

  // Leaves the context's inputs unset, as there is no more input, and takes the block length from
  // the output. The result is true while something still rings.
  bool RunTail(CChannels& out) {
    CDynamicParamsVariations variations = FiltersTest::HoldValues(values);
    CProcessContext context;
    context.outputs = &out.Streams();
    context.samplesCount = out.GetSamples();
    context.variations = &variations;
    return processor.ProcessTail(context);
  }

  // The channel's outputs must be updated before reading, or the value is from an earlier update.
  // -60 dB is the reading of a band that got no signal.
  float Peak(int band) {
    bands[band].UpdateOutputs();
    return bands[band].GetOutputParamsValues().GetValue(0);
  }

  // Declared before the processor because members are initialised in declaration order and the
  // processor's constructor is given the chain's address.
  CCrossoverChain chain;
  CMultibandProcessor processor;
  CMixerChannel bands[kBands];
  CParamsValues values;
};

// With one band active, band 0 carries the whole input: a constant 1 comes out
// as the band gain (processed), 1 (bypassed) or 0 (silenced), with 441-sample
// linear ramps between them.
TEST_F(MultibandProcessorTest, SwitchesRampOver441SamplesBetweenProcessedUnprocessedAndSilent) {
  // otherSolo is set on band 5, which is not running while only one band is active, so it shows
  // that a solo counts even from an inactive band.
  struct CSwitches {
    bool bypass, mute, solo, otherSolo;
  };
  struct CCase {
    const char* name;
    CSwitches from;
    CSwitches to;
  };
  const CCase cases[] = {
      {"bypass", {false, false, false, false}, {true, false, false, false}},
      {"unbypass", {true, false, false, false}, {false, false, false, false}},
      {"mute", {false, false, false, false}, {false, true, false, false}},
      {"unmute", {false, true, false, false}, {false, false, false, false}},
      {"outsoloed by an inactive band", {false, false, false, false}, {false, false, false, true}},
      {"soloed itself", {false, false, false, false}, {false, false, true, false}},
      {"bypassed and soloed", {false, false, false, false}, {true, false, true, true}},
      {"muted though soloed", {false, false, true, false}, {false, true, true, false}},
      {"mute while bypassed", {true, false, false, false}, {true, true, false, false}},
  };
  const float processed = 0.1f;  // -20 dB
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto apply = [&](const CSwitches& s) {
      values.SetValue(0, 1.0f);
      values.SetValue(Gain(0), -20.0f);
      values.SetValue(Bypass(0), s.bypass);
      values.SetValue(Mute(0), s.mute);
      values.SetValue(Solo(0), s.solo);
      values.SetValue(Solo(5), s.otherSolo);
    };
    // Settle in the starting state, then switch and watch one block of 600.
    auto heard = [&](const CSwitches& s) {
      // Mute wins over the band's own solo, and a solo elsewhere silences any band that isn't
      // soloed itself.
      const bool silent = s.mute || (s.otherSolo && !s.solo);
      // A silenced band also stops being processed, so muting moves two ramps at once: processing
      // from 1 to 0 and silencing from 0 to 1.
      const bool bypassed = s.bypass || silent;
      return std::make_pair(bypassed ? 0.0f : 1.0f, silent ? 1.0f : 0.0f);
    };
    apply(c.from);
    CChannels in(1, 600, 1.0f);
    CChannels out(1, 600);
    // One block of 600 already outlasts the 441-sample ramp, so two blocks also clear whatever the
    // previous case left on this shared processor.
    Run(in, out);
    Run(in, out);
    apply(c.to);
    Run(in, out);

    const auto start = heard(c.from);
    const auto end = heard(c.to);
    for (int i = 0; i < 600; i += 20) {
      const float t = i < kRamp ? static_cast<float>(i) / kRamp : 1.0f;
      const float processing = start.first + (end.first - start.first) * t;
      const float silencing = start.second + (end.second - start.second) * t;
      // The gain is blended between 1 and 0.1, then faded out. For "mute" at sample 220, t is
      // about 0.499, so processing is 0.501 and silencing 0.499: (1 - 0.9 * 0.501) * 0.501 =
      // 0.275.
      const float expected = (1.0f + (processed - 1.0f) * processing) * (1.0f - silencing);
      EXPECT_NEAR(expected, out.At(0, i), kRampTolerance) << "sample " << i;
    }
    EXPECT_FALSE(processor.GetBypassManager(0).IsFading());
    EXPECT_FALSE(processor.GetCrossFader(0).IsFading());
  }
}

TEST_F(MultibandProcessorTest, UnchangedValuesStartNoRamp) {
  CChannels in(1, 64, 0.5f);
  CChannels out(1, 64);
  values.SetValue(Mute(3), 1.0f);
  Run(in, out);
  EXPECT_TRUE(processor.GetCrossFader(3).IsFading());
  // Together with the first block this makes 8 * 64 = 512 samples, enough to finish the 441-sample
  // ramp.
  for (int k = 0; k < 7; ++k) Run(in, out);
  EXPECT_FALSE(processor.GetCrossFader(3).IsFading());
  // Handing over the same values again, here and in the next block, must not restart a fade that
  // has ended.
  processor.UpdateCrossovers(values);
  Run(in, out);
  EXPECT_FALSE(processor.GetCrossFader(3).IsFading());
  EXPECT_FALSE(processor.GetBypassManager(3).IsFading());
}

TEST_F(MultibandProcessorTest, SoloOfABandOutsideTheActiveOnesSilencesTheOutput) {
  values.SetValue(0, 3.0f);
  values.SetValue(Solo(6), 1.0f);
  CChannels in(1, 1024, 0.25f);
  CChannels out(1, 1024);
  // The fade to silence takes place in this first block; only the second one is checked.
  Run(in, out);
  Run(in, out);
  // Only the summing all-passes still ring out what the fade let through.
  for (int i = 0; i < 1024; i += 97) EXPECT_NEAR(0.0f, out.At(0, i), 1e-6f);
  for (int b = 0; b < 3; ++b) {
    EXPECT_FALSE(processor.GetBypassManager(b).IsActive());
    EXPECT_TRUE(processor.GetCrossFader(b).IsSecondSelected());
  }
  // Band 6 holds the solo, so it stays switched to processing even though it lies above the three
  // active bands.
  EXPECT_TRUE(processor.GetBypassManager(6).IsActive());
}

TEST_F(MultibandProcessorTest, BandsAboveTheActiveCountDoNotRun) {
  struct CCase {
    float bands;
    int active;
  };
  // Counts are cut to whole numbers (3.9 gives 3) and held within 1 and 7. NaN gives 4, and since
  // the case before it gives 7, that 4 can't be a leftover count.
  const CCase cases[] = {{1.0f, 1}, {3.0f, 3}, {3.9f, 3}, {0.0f, 1}, {-5.0f, 1}, {1e9f, 7}, {NAN, 4}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.bands);
    MultibandProcessorTest::SetUp();
    values.SetValue(0, c.bands);
    // White-ish noise reaches every band's range.
    CChannels in(1, 2048);
    unsigned seed = 12345;
    for (int i = 0; i < 2048; ++i) {
      // Unsigned arithmetic wraps, so the sequence is well defined and the same for every case.
      // The 16 bits taken from it give values from -0.5 up to just under 0.5.
      seed = seed * 1103515245u + 12345u;
      in.At(0, i) = static_cast<float>((seed >> 9) & 0xffff) / 65536.0f - 0.5f;
    }
    CChannels out(1, 2048);
    // The idle bands must read exactly -60 dB, so no meter may still hold a peak from the previous
    // case.
    for (int b = 0; b < kBands; ++b) {
      bool ok = true;
      bands[b].Init(kRate, ok);
    }
    Run(in, out);
    EXPECT_EQ(c.active, processor.GetActiveBandCount());
    EXPECT_EQ(c.active - 1 < 0 ? 0 : c.active - 1, chain.GetBank(0).GetActiveCrossoverCount());
    for (int b = 0; b < kBands; ++b) {
      if (b < c.active) {
        EXPECT_GT(Peak(b), -60.0f) << "band " << b;
      } else {
        EXPECT_EQ(-60.0f, Peak(b)) << "band " << b;
      }
    }
  }
}

TEST_F(MultibandProcessorTest, EveryBandGetsItsOwnSliceOfTheVariations) {
  CDynamicParamsVariations variations =
      FiltersTest::MakeVariations({std::vector<float>(48, 1.0f), std::vector<float>(48, 0.0f)});
  // Band 2's slice is entries 18 and 19, so this single change must appear in its second variation
  // and nowhere in band 3's.
  variations.GetAt(1).SetValue(Gain(2), -0.5f);
  processor.DemuxBandVariations(2, &variations);
  EXPECT_EQ((std::vector<std::vector<float>>{{1.0f, 1.0f}, {-0.5f, 0.0f}}),
            (std::vector<std::vector<float>>{FiltersTest::ReadValues(processor.GetBandVariations().GetAt(0)),
                                             FiltersTest::ReadValues(processor.GetBandVariations().GetAt(1))}));
  // Band 3's part of the second variation is all zeros and is dropped, leaving one. A null pointer
  // gives none.
  processor.DemuxBandVariations(3, &variations);
  EXPECT_EQ(1, processor.GetBandVariations().GetCount());
  processor.DemuxBandVariations(3, nullptr);
  EXPECT_EQ(0, processor.GetBandVariations().GetCount());
}

TEST_F(MultibandProcessorTest, TailReportsRingingBandsAndEndsInSilence) {
  CChannels in(1, 512);
  for (int i = 0; i < 512; ++i) in.At(0, i) = 0.8f * std::sin(2.0 * 3.14159265 * 1000.0 * i / kRate);
  CChannels out(1, 512);
  Run(in, out);

  // Filled with 7 so that silence has to be written; an untouched buffer would fail the zero
  // checks.
  CChannels tail(1, 4096, 7.0f);
  int ringing = 0;
  while (RunTail(tail)) {
    ++ringing;
    // Keeps a tail that never ends from hanging the test run.
    ASSERT_LT(ringing, 200) << "the tail never ends";
  }
  // The band meters ring for about 4.3 s after the input stopped.
  EXPECT_NEAR(189630.0 / 4096.0, ringing, 2.0);
  for (int i = 0; i < 4096; i += 101) EXPECT_EQ(0.0f, tail.At(0, i));

  // From then on: silence and false.
  tail.Channel(0).assign(4096, 3.0f);
  EXPECT_FALSE(RunTail(tail));
  EXPECT_EQ(0.0f, tail.At(0, 17));
  EXPECT_FALSE(processor.IsTailActive());
}

TEST_F(MultibandProcessorTest, TooFewChannelsLeaveTheOutputAlone) {
  // An input stream without channels: the block is skipped and the output keeps its 0.75 instead
  // of being cleared.
  CChannels in(0, 32);
  CChannels out(1, 32, 0.75f);
  Run(in, out);
  EXPECT_EQ(0.75f, out.At(0, 5));
  CChannels none(0, 32);
  EXPECT_FALSE(RunTail(none));
}

TEST_F(MultibandProcessorTest, BlocksAllocateNothingOncePrepared) {
  CChannels in(1, 4096, 0.3f);
  CChannels out(1, 4096);
  values.SetValue(Solo(1), 1.0f);
  // The first block runs before counting starts, so one-time allocations are not counted.
  Run(in, out);
  NimbalTest::CAllocationScope scope;
  for (int n : {32, 4096, 1, 512}) {
    // The context is built by hand without variations, because Run would also count whatever
    // HoldValues allocates. Changed values go in through UpdateCrossovers instead.
    CProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &out.Streams();
    context.samplesCount = n;
    processor.Process(context);
    // The block sizes pick band 4 and then band 1 three times, so fades started by a mute are part
    // of what is counted.
    values.SetValue(Mute(n % 7), 1.0f);
    processor.UpdateCrossovers(values);
    context.inputs = nullptr;
    processor.ProcessTail(context);
  }
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
