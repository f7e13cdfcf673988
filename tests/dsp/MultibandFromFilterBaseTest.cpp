/*
 * Checks a filter that splits its input into bands and hands each band to its own copy of a band
 * filter. The bands here pass their input through and record what they receive, so a test can look
 * inside the splitter after a call. A typical test builds a splitter, runs Init, takes the default
 * parameter list as a plain vector, changes entries found by index and sends it back through
 * SetParamsValues. Process, UpdateOutputs or a copy then follows, and the test reads the bands,
 * faders, bypass managers and crossovers. The settings and the parameter layout must agree on the
 * number of parameters per band, because the indexes are computed from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/DSP/MultibandFromFilterBase.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "support/AllocationCounter.h"
#include "support/MultibandTestFilter.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;
using DSPTest::CFakeFilter;
using DSPTest::MakeVariations;
using DSPTest::ReadValues;

// A band filter with two parameters and two outputs that passes its input
// unchanged and records what it is asked to do.
class CFakeBand : public CFakeFilter {
public:
  // Trim defaults to 1 rather than 0, which lets a test tell a default that was kept from an entry
  // that was merely zeroed.
  CFakeBand() : CFakeFilter(1, 1, {{"Gain", 0.0f}, {"Trim", 1.0f}}, {"Level", "Clip"}) { factor = 1.0f; }
  // IFilter can be named here only because it is a virtual base, which the most derived class
  // constructs itself. It is default-constructed, and what CFakeFilter copies comes from other.
  CFakeBand(const CFakeBand& other) : IFilter(), CFakeFilter(other) {}
  // Returns a new object that the caller must delete.
  IFilter* Clone() const override { return new CFakeBand(*this); }
  void SetTail(int samples) { m_tailSize = samples; }
  void SetLatency(int samples) { m_latency = samples; }
};

using CSplitter = NimbalTest::TMultibandTestFilter<CFakeBand>;

// Must equal the number of parameters CFakeBand declares, Gain and Trim. With another value
// kLayout would point at the wrong entries.
const int kP = 2;
const CMultibandParamLayout kLayout(kP);
// Returns where a band's run of entries starts: +0 Bypass, +1 Mute, +2 Solo, +3 Gain, +4 Trim. A
// run and the crossover after it take 3 + 2 + 2 = 7 entries and entry 0 is the band count, so band
// 1 starts at 8.
int BandFirst(int band) { return kLayout.GetBypassIndex(band); }
// Crossover i lies between bands i and i + 1, right after the parameters of band i: 6 for the
// first and 13 for the second.
int FreqIndex(int crossover) { return kLayout.GetFrequencyIndex(crossover); }

// Changes only the band count and the slope limit, so the frequency range and the default slope
// stay as a new settings object has them.
CMultibandSettings Settings(int bands, int maxSlope = 16) {
  CMultibandSettings settings;
  settings.bandCount = bands;
  settings.maxSlope = maxSlope;
  return settings;
}

// Gives a plain vector that a test can edit by index and hand back through ToParams.
std::vector<float> Defaults(const IFilter& filter) {
  return ReadValues(CParamsValues::FromDefaults(filter.GetParamsInfo()));
}

CParamsValues ToParams(const std::vector<float>& values) {
  return CParamsValues(static_cast<int>(values.size()), values.data());
}

// A splitter that has been through Init at 44100 and whose bands have forgotten the values
// recorded there. It uses EXPECT because the ASSERT macros return from the function and cannot be
// used in a constructor.
struct CSplitterFixture {
  explicit CSplitterFixture(int bands = 3) : splitter(Settings(bands)) {
    bool ok = true;
    splitter.Init(44100.0, ok);
    EXPECT_TRUE(ok);
    // Init already sends values to the bands. Clearing them lets a test count its own calls from
    // zero and read its first one at index 0.
    for (int j = 0; j < bands; ++j) splitter.GetBand(j).values.clear();
  }
  CSplitter splitter;
};

TEST(MultibandFromFilterBaseTest, NewSettingsHoldTheDefaults) {
  const CMultibandSettings settings;
  EXPECT_EQ(20.0f, settings.minFrequency);
  EXPECT_EQ(22000.0f, settings.maxFrequency);
  EXPECT_EQ(10, settings.maxSlope);
  EXPECT_EQ(4, settings.defaultSlope);
  EXPECT_EQ(5, settings.bandCount);
}

// The last band has no crossover after it, so three bands give 1 + 3 * 5 + 2 * 2 = 20 entries.
TEST(MultibandFromFilterBaseTest, ParameterListInterleavesSwitchesBandParametersAndCrossovers) {
  CSplitter splitter(Settings(3));
  const std::vector<std::string> expected = {
      "Bands",     "B1 Bypass", "B1 Mute",   "B1 Solo", "B1 Gain", "B1 Trim",   "Freq 1-2",
      "Slope 1-2", "B2 Bypass", "B2 Mute",   "B2 Solo", "B2 Gain", "B2 Trim",   "Freq 2-3",
      "Slope 2-3", "B3 Bypass", "B3 Mute",   "B3 Solo", "B3 Gain", "B3 Trim"};
  const IFilter::ConstParamsInfo& infos = splitter.GetParamsInfo();
  // Stops the test on a mismatch, since the loop below indexes expected by the filter's own count.
  ASSERT_EQ(static_cast<int>(expected.size()), infos.GetCount());
  for (int i = 0; i < infos.GetCount(); ++i) EXPECT_EQ(expected[i], infos.GetAt(i).GetName()) << i;
  // Two of three bands are active by default, so tests that send unchanged defaults leave the
  // third band inactive.
  EXPECT_EQ(2.0f, infos.GetAt(0).GetDefault());
  EXPECT_EQ(3.0f, infos.GetAt(0).GetMax());
  EXPECT_EQ(1.0f, infos.GetAt(BandFirst(1) + 4).GetDefault());  // B2 Trim keeps its default
  EXPECT_EQ(3400.0f, infos.GetAt(FreqIndex(1)).GetDefault());

  // The named layout finds every entry where the list puts it.
  const CMultibandParamLayout layout = splitter.GetParamLayout();
  EXPECT_EQ(infos.GetCount(), layout.GetCount(3));
  // EXPECT_STREQ compares the text, where EXPECT_EQ on two C strings would compare addresses. In
  // the loop the std::string on the left makes EXPECT_EQ compare text as well.
  EXPECT_STREQ("Bands", infos.GetAt(CMultibandParamLayout::kBandsIndex).GetName());
  for (int j = 0; j < 3; ++j) {
    const std::string b = "B" + std::to_string(j + 1) + " ";
    EXPECT_EQ(b + "Bypass", infos.GetAt(layout.GetBypassIndex(j)).GetName());
    EXPECT_EQ(b + "Mute", infos.GetAt(layout.GetMuteIndex(j)).GetName());
    EXPECT_EQ(b + "Solo", infos.GetAt(layout.GetSoloIndex(j)).GetName());
    EXPECT_EQ(b + "Gain", infos.GetAt(layout.GetBandParamIndex(j)).GetName());
    EXPECT_EQ(b + "Trim", infos.GetAt(layout.GetBandParamIndex(j, 1)).GetName());
    // There is no crossover after the last band: its frequency index would be 6 + 2 * 7 = 20, one
    // past the end of the list.
    if (j == 2) break;
    const std::string pair = std::to_string(j + 1) + "-" + std::to_string(j + 2);
    EXPECT_EQ("Freq " + pair, infos.GetAt(layout.GetFrequencyIndex(j)).GetName());
    EXPECT_EQ("Slope " + pair, infos.GetAt(layout.GetSlopeIndex(j)).GetName());
  }

  const IFilter::ConstParamsInfo& outputs = splitter.GetOutputParamsInfo();
  const std::vector<std::string> outputNames = {"B1 Level", "B1 Clip", "B2 Level", "B2 Clip", "B3 Level", "B3 Clip"};
  ASSERT_EQ(6, outputs.GetCount());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(outputNames[i], outputs.GetAt(i).GetName()) << i;
  EXPECT_EQ(6, splitter.GetOutputParamsValues().GetCount());
}

TEST(MultibandFromFilterBaseTest, ProductAndChannelsComeFromTheFirstBand) {
  CSplitter splitter(Settings(3));
  // Compares addresses, so the splitter has to return the band's own object and not an equal copy.
  EXPECT_EQ(&splitter.GetBand(0).GetProductInfo(), &splitter.GetProductInfo());
  EXPECT_EQ(&splitter.GetBand(0).GetProcessInfo(), &splitter.GetProcessInfo());
  EXPECT_EQ(nullptr, splitter.GetOutputDataSync());
  EXPECT_EQ(0, splitter.GetCurveOutputs().GetCount());
  EXPECT_EQ(0, splitter.GetSurfaceOutputs().GetCount());
  EXPECT_EQ(0, splitter.GetStringOutputs().GetCount());
  // A second splitter with another band count shows that the empty dirty lists are shared between
  // instances.
  CSplitter other(Settings(2));
  EXPECT_EQ(0, splitter.GetCurveOutputsDirty().GetCount());
  EXPECT_EQ(&splitter.GetCurveOutputsDirty(), &other.GetCurveOutputsDirty());
  EXPECT_EQ(&splitter.GetSurfaceOutputsDirty(), &other.GetSurfaceOutputsDirty());
  // The curve list and the surface list must still be two separate objects. The casts to void* let
  // the addresses be compared whatever the two types are.
  EXPECT_NE(static_cast<void*>(&splitter.GetCurveOutputsDirty()),
            static_cast<void*>(&splitter.GetSurfaceOutputsDirty()));
  EXPECT_EQ(&CLegacyPresets::GetEmpty(), &splitter.GetLegacyPresets());
  EXPECT_EQ(0, splitter.GetLegacyPresets().GetCount());
}

TEST(MultibandFromFilterBaseTest, InitInitialisesEveryBandAndAppliesTheDefaults) {
  CSplitter splitter(Settings(3));
  bool ok = true;
  splitter.Init(48000.0, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(48000.0, splitter.GetSampleRate());
  // Only two bands are active, yet the loop below expects all three to be initialised, so a band
  // can be switched on later without another Init.
  EXPECT_EQ(2, splitter.GetActiveBandCount());
  for (int j = 0; j < 3; ++j) {
    const CFakeBand& band = splitter.GetBand(j);
    ASSERT_FALSE(band.values.empty()) << j;
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), band.values.back()) << j;
    EXPECT_EQ(48000.0, band.GetSampleRate());
    // A fade of 10 ms at 48000 Hz lasts 480 samples, which makes the step 1/480. Taking the
    // absolute value lets the check hold for either fade direction.
    EXPECT_FLOAT_EQ(1000.0f / (10.0f * 48000.0f), std::fabs(splitter.GetCrossFader(j).GetIncrement()));
  }
  // The factor turns a frequency in Hz into radians per sample: 1000 Hz at this rate becomes about
  // 0.131.
  EXPECT_FLOAT_EQ(static_cast<float>(2.0 * 3.14159265358979323846 / 48000.0),
                  splitter.GetCrossovers().GetAngularFrequencyFactor());
}

TEST(MultibandFromFilterBaseTest, BandThatRefusesTheRateSkipsTheDefaults) {
  CSplitter splitter(Settings(3));
  splitter.GetBand(1).clearOk = true;
  bool ok = true;
  splitter.Init(44100.0, ok);
  EXPECT_FALSE(ok);
  // Bands initialised after the refusal see ok cleared and skip their own defaults too.
  EXPECT_TRUE(splitter.GetBand(2).values.empty());
  // A second entry would mean that the splitter had sent out its own default list despite the
  // refusal.
  EXPECT_EQ(1u, splitter.GetBand(0).values.size());  // its own defaults only
}

TEST(MultibandFromFilterBaseTest, ParameterValuesReachEveryBandIncludingInactiveOnes) {
  CSplitterFixture f(3);
  std::vector<float> values = Defaults(f.splitter);
  values[0] = 1.0f;  // one active band
  for (int j = 0; j < 3; ++j) {
    // Gives each band its own pair, for example 20 and -2 for band 1, so values delivered to the
    // wrong band show up.
    values[BandFirst(j) + 3] = 10.0f * (j + 1);
    values[BandFirst(j) + 4] = -1.0f * (j + 1);
  }
  f.splitter.SetParamsValues(ToParams(values));
  EXPECT_EQ(1, f.splitter.GetActiveBandCount());
  for (int j = 0; j < 3; ++j) {
    // One call on the splitter must reach each band exactly once, also the two that are inactive.
    ASSERT_EQ(1u, f.splitter.GetBand(j).values.size()) << j;
    EXPECT_EQ((std::vector<float>{10.0f * (j + 1), -1.0f * (j + 1)}), f.splitter.GetBand(j).values[0]) << j;
  }
  // A short list hands the bands only what it holds.
  f.splitter.SetParamsValues(ToParams(std::vector<float>(values.begin(), values.begin() + BandFirst(1) + 5)));
  // The short list has 8 + 5 = 13 entries and ends right after B2 Trim. Band 1 therefore still
  // gets its full pair, while band 2 is called with an empty list.
  EXPECT_EQ(2u, f.splitter.GetBand(1).values.back().size());
  EXPECT_EQ(0u, f.splitter.GetBand(2).values.back().size());
}

TEST(MultibandFromFilterBaseTest, BandCountIsHeldWithinOneToNAndNonFiniteGivesTheDefault) {
  struct Case {
    float value;
    int active;
  };
  // Fractions are cut off, so 2.9 gives 2, and 0.5 is then raised to the minimum of 1. Values
  // above the band count are lowered to it. NaN and the infinities have no integer value to hold
  // in range and give 3, the default for five bands.
  const Case cases[] = {{1.0f, 1},  {2.9f, 2}, {3.0f, 3},     {5.0f, 5},       {99.0f, 5},    {0.0f, 1},
                        {-3.0f, 1}, {0.5f, 1}, {NAN, 3},      {INFINITY, 3},   {-INFINITY, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.active, ActiveBandCountFrom(c.value, 5)) << c.value;
    // Each case gets a new splitter, so the inputs recorded by its bands come from this case
    // alone.
    CSplitterFixture f(5);
    std::vector<float> values = Defaults(f.splitter);
    values[0] = c.value;
    f.splitter.SetParamsValues(ToParams(values));
    EXPECT_EQ(c.active, f.splitter.GetActiveBandCount()) << c.value;
    // N bands in a row are separated by N - 1 crossovers, so one band needs none.
    EXPECT_EQ(c.active - 1, f.splitter.GetCrossovers().GetBank(0).GetActiveCrossoverCount()) << c.value;

    // Every active band runs; the output is written and finite.
    CBuffers in = CBuffers::Ramp(1, 64, 0.5f, 0.0f, -0.01f);
    // Filled with NaN beforehand, so a sample that Process leaves unwritten fails the finite check
    // below.
    CBuffers out(1, 64, NAN);
    CProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &out.Streams();
    context.samplesCount = 64;
    f.splitter.Process(context);
    for (float y : out.Channel(0)) ASSERT_TRUE(std::isfinite(y)) << c.value;
    for (int j = 0; j < 5; ++j) {
      // Inactive bands receive parameter values but must not be run.
      const bool ran = !f.splitter.GetBand(j).inputsSeen.empty();
      EXPECT_EQ(j < c.active, ran) << c.value << " band " << j;
    }
  }
}

TEST(MultibandFromFilterBaseTest, BandVariationsAreTheBandsSliceWithTrailingZeroEntriesDropped) {
  CSplitterFixture f(3);
  const int size = f.splitter.GetParamsInfo().GetCount();
  // The first entry holds the values at the start of the block, and the later ones hold how they
  // move.
  std::vector<float> start(size, 0.0f);
  std::vector<float> first(size, 0.0f);
  std::vector<float> second(size, 0.0f);
  start[BandFirst(1) + 3] = -6.0f;
  start[BandFirst(1) + 4] = 2.0f;
  first[BandFirst(1) + 3] = 0.5f;
  second[BandFirst(0) + 3] = 0.25f;  // moves band 0 only
  const CDynamicParamsVariations variations = MakeVariations({start, first, second});

  f.splitter.DemuxBandVariations(1, &variations);
  const IParamsVariations& band = f.splitter.GetBandVariations();
  // Only band 0 moves in the third entry, so band 1's slice of it is all zero and is dropped,
  // leaving two of three.
  ASSERT_EQ(2, band.GetCount());
  EXPECT_EQ((std::vector<float>{-6.0f, 2.0f}), ReadValues(band.GetAt(0)));
  EXPECT_EQ((std::vector<float>{0.5f, 0.0f}), ReadValues(band.GetAt(1)));

  // For band 0 the second entry is zero but the third is not. Only trailing entries may go,
  // because removing one from the middle would shift the ones after it, so all three stay.
  f.splitter.DemuxBandVariations(0, &variations);
  EXPECT_EQ(3, f.splitter.GetBandVariations().GetCount());
  // Nothing is set for band 2, yet its first entry stays because it holds the values themselves.
  // Without variations, as in the next call, the result is empty.
  f.splitter.DemuxBandVariations(2, &variations);
  EXPECT_EQ(1, f.splitter.GetBandVariations().GetCount());
  f.splitter.DemuxBandVariations(2, nullptr);
  EXPECT_EQ(0, f.splitter.GetBandVariations().GetCount());
}

TEST(MultibandFromFilterBaseTest, TailAndLatencyAreTheLargestOfTheBands) {
  CSplitter splitter(Settings(3));
  EXPECT_EQ(0, splitter.GetTailSize());
  splitter.GetBand(0).SetTail(100);
  splitter.GetBand(2).SetTail(700);
  splitter.GetBand(1).SetLatency(32);
  EXPECT_EQ(700, splitter.GetTailSize());
  EXPECT_EQ(32, splitter.GetLatency());
  // Band 1 still has a tail of 0, so the largest is 0 and the negative sizes must not come
  // through.
  splitter.GetBand(0).SetTail(-5);
  splitter.GetBand(2).SetTail(-5);
  EXPECT_EQ(0, splitter.GetTailSize());
}

TEST(MultibandFromFilterBaseTest, UpdateOutputsCollectsEveryBandsOutputsBandByBand) {
  CSplitterFixture f(3);
  for (int j = 0; j < 3; ++j) {
    // The tens digit names the band and the last digit the output, so 21 can only be output 1 of
    // band 2.
    f.splitter.GetBand(j).m_outputValues.SetValue(0, 10.0f * j);
    f.splitter.GetBand(j).m_outputValues.SetValue(1, 10.0f * j + 1.0f);
  }
  f.splitter.UpdateOutputs();
  EXPECT_EQ((std::vector<float>{0, 1, 10, 11, 20, 21}), ReadValues(f.splitter.GetOutputParamsValues()));
  // Band 2 is inactive with the default count of two, and its refresh is still expected to run.
  for (int j = 0; j < 3; ++j) {
    const std::vector<std::string>& calls = f.splitter.GetBand(j).calls;
    EXPECT_EQ("UpdateCurveOutputs", calls.back()) << j;
  }
}

TEST(MultibandFromFilterBaseTest, ProcessIgnoresContextsWithTooFewChannels) {
  CSplitterFixture f(3);
  CBuffers none(0, 16);
  CBuffers in(1, 16, 1.0f);
  // Filled with 7, so any write to the output by a refused call is visible.
  CBuffers out(1, 16, 7.0f);
  CProcessContext context;
  context.inputs = &none.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = 16;
  f.splitter.Process(context);
  EXPECT_EQ(7.0f, out.At(0, 0));
  EXPECT_FALSE(f.splitter.IsTailActive());
  context.inputs = &in.Streams();
  context.outputs = &none.Streams();
  f.splitter.Process(context);
  EXPECT_EQ(7.0f, out.At(0, 0));
  // The context now has an input channel but no output channel, and the tail call must turn it
  // down as well.
  EXPECT_FALSE(f.splitter.ProcessTail(context));
}

TEST(MultibandFromFilterBaseTest, OneActiveBandPassesTheWholeInputThroughBandZero) {
  CSplitterFixture f(3);
  std::vector<float> values = Defaults(f.splitter);
  values[0] = 1.0f;
  f.splitter.SetParamsValues(ToParams(values));
  CBuffers in = CBuffers::Ramp(1, 32, 1.0f, 0.0f, 0.5f);
  CBuffers out(1, 32);
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = 32;
  f.splitter.Process(context);
  // Exact equality holds only if no crossover filter touches the signal when one band is active.
  EXPECT_EQ(in.Channel(0), out.Channel(0));
  // One recorded input means that the block reached the band in one piece.
  EXPECT_EQ(1u, f.splitter.GetBand(0).inputsSeen.size());
  EXPECT_TRUE(f.splitter.GetBand(1).inputsSeen.empty());
}

// The work streams take each block's size, also after a run of equal blocks
// and after their buffers were released: split into blocks of changing sizes,
// with a release in between, the output is the one the same samples give in
// one block on each side of the release.
TEST(MultibandFromFilterBaseTest, WorkStreamsFollowTheBlockSizeAndComeBackAfterARelease) {
  // The sizes shrink, grow, drop to a single sample and repeat. The runs add up to 178 and 145
  // samples.
  const std::vector<std::vector<int>> runs = {{32, 17, 64, 1, 64}, {64, 64, 17}};
  CSplitterFixture blocks(3);
  CSplitterFixture whole(3);
  std::vector<float> values = Defaults(blocks.splitter);
  // With three active bands both crossovers run, so filter state has to carry over from block to
  // block.
  values[0] = 3.0f;
  for (CSplitterFixture* f : {&blocks, &whole}) f->splitter.SetParamsValues(ToParams(values));
  int position = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE(testing::Message() << "run " << r);
    int total = 0;
    for (int n : runs[r]) total += n;
    CBuffers in(1, total);
    // The position continues over the runs, so the second run starts at sample 178 of the same
    // sine.
    for (int i = 0; i < total; ++i) in.Channel(0)[i] = std::sin(0.37f * static_cast<float>(position + i));
    position += total;

    CBuffers expected(1, total);
    CProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &expected.Streams();
    context.samplesCount = total;
    whole.splitter.Process(context);

    std::vector<float> actual;
    int first = 0;
    for (int n : runs[r]) {
      CBuffers part(1, n);
      CBuffers out(1, n);
      for (int i = 0; i < n; ++i) part.Channel(0)[i] = in.Channel(0)[first + i];
      context.inputs = &part.Streams();
      context.outputs = &out.Streams();
      context.samplesCount = n;
      blocks.splitter.Process(context);
      actual.insert(actual.end(), out.Channel(0).begin(), out.Channel(0).end());
      first += n;
    }
    // Compares exactly, without a tolerance: where the blocks are cut must not change a single
    // sample.
    EXPECT_EQ(expected.Channel(0), actual);
    // Both splitters go through the same release, Init and parameters, so they enter the next run
    // in the same state. The values are sent again because Init goes back to the defaults.
    for (CSplitterFixture* f : {&blocks, &whole}) {
      f->splitter.ReleaseResources();
      bool ok = true;
      f->splitter.Init(44100.0, ok);
      f->splitter.SetParamsValues(ToParams(values));
    }
  }
}

TEST(MultibandFromFilterBaseTest, CopyKeepsListsAndStateButStartsNewCrossovers) {
  CSplitterFixture f(3);
  std::vector<float> values = Defaults(f.splitter);
  values[0] = 2.0f;
  values[BandFirst(1) + 1] = 1.0f;  // B2 Mute
  f.splitter.SetParamsValues(ToParams(values));
  // Makes sure the original has a designed crossover; otherwise the zero expected in the copy
  // would prove nothing.
  ASSERT_NE(0.0, f.splitter.GetCrossovers().GetBank(0).GetCrossover(0).GetLowPassA().sections[0].b0);

  std::unique_ptr<IFilter> clone(f.splitter.Clone());
  // The reference cast throws if Clone returns another type. The unique_ptr keeps ownership, so
  // copy is valid only while clone lives.
  CSplitter& copy = dynamic_cast<CSplitter&>(*clone);
  EXPECT_EQ(f.splitter.GetParamsInfo().GetCount(), copy.GetParamsInfo().GetCount());
  EXPECT_STREQ("Freq 1-2", copy.GetParamsInfo().GetAt(FreqIndex(0)).GetName());
  EXPECT_EQ(6, copy.GetOutputParamsInfo().GetCount());
  EXPECT_EQ(2, copy.GetActiveBandCount());
  EXPECT_EQ(44100.0, copy.GetSampleRate());
  // These states follow from the B2 Mute set above and have to be carried over to the copy.
  EXPECT_TRUE(copy.GetCrossFader(1).IsSecondSelected());
  EXPECT_TRUE(copy.GetBypassManager(1).IsBypassed());
  // The copy's crossovers have no coefficients until it is given parameters, even though its band
  // count and sample rate are already in place.
  EXPECT_EQ(0.0, copy.GetCrossovers().GetBank(0).GetCrossover(0).GetLowPassA().sections[0].b0);
  EXPECT_NE(&f.splitter.GetBand(0), &copy.GetBand(0));
  // The next parameters design the copy's crossovers like the original's.
  copy.SetParamsValues(ToParams(values));
  EXPECT_EQ(f.splitter.GetCrossovers().GetBank(0).GetCrossover(0).GetLowPassA().sections[0].b0,
            copy.GetCrossovers().GetBank(0).GetCrossover(0).GetLowPassA().sections[0].b0);
}

TEST(MultibandFromFilterBaseTest, BlocksAllocateNothingAfterInit) {
  CSplitterFixture f(5);
  // Recording stores inputs and values in growing vectors, which would be counted as allocations.
  for (int j = 0; j < 5; ++j) f.splitter.GetBand(j).recording = false;
  std::vector<float> values = Defaults(f.splitter);
  values[0] = 5.0f;
  std::vector<float> moving(values.size(), 0.0f);
  // Five bands have four crossovers. Each frequency moves by 2 per sample, 1024 over the block, so
  // the path for moving crossovers is measured too.
  for (int j = 0; j < 4; ++j) moving[FreqIndex(j)] = 2.0f;
  moving[BandFirst(2) + 3] = 0.1f;
  const CDynamicParamsVariations variations = MakeVariations({values, moving});
  const CParamsValues params = ToParams(values);
  CBuffers in(1, 512, 0.25f);
  CBuffers out(1, 512);
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = 512;
  context.variations = &variations;

  // Opened only after the buffers, parameters and variations exist, so just the four calls below
  // are counted.
  NimbalTest::CAllocationScope scope;
  f.splitter.SetParamsValues(params);
  f.splitter.Process(context);
  f.splitter.ProcessTail(context);
  f.splitter.UpdateOutputs();
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
