/*
 * Checks a seven-band splitter built from CMixerChannel, from the parameters it publishes to the
 * samples and meters it produces. Tests take the published defaults as a flat vector, overwrite
 * single entries by index, hand the vector back through SetParamsValues and then stream audio in
 * blocks. Filtered output is compared with a double-precision Butterworth reference whose cutoffs
 * use the splitter's own frequency factor. A splitter keeps filter, fade and meter state between
 * blocks, so the order is Init, values, then audio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FiltersTestHelpers.h"
#include "Nimbal/Audio/DSP/MultibandFromFilterBase.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "PluginsFilters/MixerChannel.h"
#include "support/ButterworthReference.h"
#include "support/MultibandTestFilter.h"
#include "support/NaiveDFT.h"

namespace {

using namespace FiltersTest;
using Nimbal::DataModel::Objects::IConstParamInfo;
using NimbalTest::CButterworthReference;
using PluginsFilters::CMixerChannel;

using CMonoSplitter = NimbalTest::TMultibandTestFilter<CMixerChannel>;
// Turns a band or crossover number into an index of the flat value vector. The spacing depends on
// how many parameters a channel has, so the tests that use it follow a change there, while the
// literal indices such as 4, 7, 11 and 14 do not.
const CMultibandParamLayout kLayout(CMixerChannel::kParamsCount);

// The mono build's settings: 7 bands, slopes up to 16.
CMultibandSettings MonoSettings(int bands = 7) {
  // Both limits come back as parameter ranges: Slope entries run to 16 and Bands runs to the band
  // count.
  CMultibandSettings settings;
  settings.maxSlope = 16;
  settings.bandCount = bands;
  return settings;
}

// Values are in parameter index order, so an entry can be replaced by its published index.
// Starting from the defaults keeps each test down to the settings it is about.
std::vector<float> Defaults(const IFilter& filter) {
  return ReadValues(CParamsValues::FromDefaults(filter.GetParamsInfo()));
}

// One row of the published table. The first fields are the parameter's static description; sample
// is a value to format and text is what ValueText must return for it.
struct CExpected {
  int index;
  const char* name;
  int type;
  float min;
  float max;
  float defaultValue;
  const char* unit;
  float sample;
  const char* text;
};

TEST(MonoBandSplitterTest, PublishesTheFortyEightParametersOfTheMonoBuild) {
  const CMonoSplitter splitter(MonoSettings());
  const IFilter::ConstParamsInfo& infos = splitter.GetParamsInfo();
  ASSERT_EQ(48, infos.GetCount());
  // Rows pick out indices instead of listing all 48. The total is 1 for Bands, 5 for each of 7
  // bands and 2 for each of 6 crossovers: 1 + 35 + 12 = 48. A band block and its crossover take 7
  // slots, so B1 Bypass is at 1, B2 Bypass at 8 and B7 Bypass at 43. The samples also cover
  // rounding (1234.4 reads as 1234) and the signed gain format.
  const CExpected expected[] = {
      {0, "Bands", 1, 1, 7, 4, "", 4, "4"},
      {1, "B1 Bypass", 0, 0, 1, 0, "", 1, "On"},
      {2, "B1 Mute", 0, 0, 1, 0, "", 0, "Off"},
      {3, "B1 Solo", 0, 0, 1, 0, "", 1, "On"},
      {4, "B1 Gain", 2, -60, 60, 0, "dB", 3, "+3.0"},
      {5, "B1 Reset Max", 3, 0, 1, 0, "", 1, "1"},
      {6, "Freq 1-2", 2, 20, 22000, 80, "Hz", 80, "80"},
      {7, "Slope 1-2", 1, 1, 16, 4, "", 4, "48 dB/oct"},
      {8, "B2 Bypass", 0, 0, 1, 0, "", 0, "Off"},
      {13, "Freq 2-3", 2, 20, 22000, 400, "Hz", 1234.4f, "1234"},
      {14, "Slope 2-3", 1, 1, 16, 4, "", 1, "12 dB/oct"},
      {20, "Freq 3-4", 2, 20, 22000, 2000, "Hz", 2000, "2000"},
      {27, "Freq 4-5", 2, 20, 22000, 3900, "Hz", 3900, "3900"},
      {34, "Freq 5-6", 2, 20, 22000, 7800, "Hz", 7800, "7800"},
      {41, "Freq 6-7", 2, 20, 22000, 16000, "Hz", 16000, "16000"},
      {42, "Slope 6-7", 1, 1, 16, 4, "", 16, "192 dB/oct"},
      {43, "B7 Bypass", 0, 0, 1, 0, "", 1, "On"},
      {44, "B7 Mute", 0, 0, 1, 0, "", 1, "On"},
      {45, "B7 Solo", 0, 0, 1, 0, "", 0, "Off"},
      {46, "B7 Gain", 2, -60, 60, 0, "dB", -60, "-60.0"},
      {47, "B7 Reset Max", 3, 0, 1, 0, "", 0, "0"},
  };
  // SCOPED_TRACE puts the expected name into any failure, since the checks themselves don't say
  // which row they belong to.
  for (const CExpected& e : expected) {
    const IConstParamInfo& info = infos.GetAt(e.index);
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(e.name, info.GetName());
    EXPECT_EQ(e.type, info.GetType());
    EXPECT_EQ(e.min, info.GetMin());
    EXPECT_EQ(e.max, info.GetMax());
    EXPECT_EQ(e.defaultValue, info.GetDefault());
    // A null unit counts as an empty one here, so the table can use "" for both; a null pointer
    // would not match an empty string in EXPECT_STREQ.
    EXPECT_STREQ(e.unit, info.GetUnit() != nullptr ? info.GetUnit() : "");
    EXPECT_EQ(e.text, ValueText(info, e.sample));
    EXPECT_STREQ("", info.GetComment() != nullptr ? info.GetComment() : "");
  }
  // Every band block has the same shape: switches, then the channel's parameters.
  for (int j = 0; j < 7; ++j) {
    // Band numbers in names start at 1 while j starts at 0. For j = 6 the prefix is "B7 " and the
    // indices are 43 and 46.
    const std::string prefix = "B" + std::to_string(j + 1) + " ";
    EXPECT_EQ(prefix + "Bypass", infos.GetAt(1 + j * 7).GetName());
    EXPECT_EQ(prefix + "Gain", infos.GetAt(4 + j * 7).GetName());
  }
  // Slope values outside 1 ... 16 read as out of bounds.
  EXPECT_NE(std::string::npos, ValueText(infos.GetAt(7), 17.0f).find("Out"));
  EXPECT_NE(std::string::npos, ValueText(infos.GetAt(7), 0.0f).find("Out"));
}

TEST(MonoBandSplitterTest, PublishesEveryBandsMetersAsTwentyOneOutputs) {
  const CMonoSplitter splitter(MonoSettings());
  const IFilter::ConstParamsInfo& outputs = splitter.GetOutputParamsInfo();
  ASSERT_EQ(21, outputs.GetCount());
  const char* const meters[] = {"Peak", "Peak Hold", "Max Peak"};
  for (int b = 0; b < 7; ++b) {
    for (int q = 0; q < 3; ++q) {
      // Outputs are grouped by band, three meters each: band 2's Max Peak (b = 1, q = 2) is at 1 *
      // 3 + 2 = 5.
      const std::string name = "B" + std::to_string(b + 1) + " " + meters[q];
      EXPECT_EQ(name, outputs.GetAt(b * 3 + q).GetName());
      EXPECT_STREQ("dB", outputs.GetAt(b * 3 + q).GetUnit());
    }
  }
  // Index 20 is the last output, B7 Max Peak.
  EXPECT_EQ(10.0f, outputs.GetAt(20).GetMax());
  EXPECT_EQ(21, splitter.GetOutputParamsValues().GetCount());
}

TEST(MonoBandSplitterTest, DefaultCrossoverFrequenciesForOneToSevenBands) {
  // Row n - 1 holds the n - 1 crossover defaults for n bands, so the first row is empty. The
  // frequencies depend on the band count: the second crossover is at 3400 Hz with three bands but
  // at 1300 Hz with four.
  const std::vector<std::vector<float>> table = {
      {},
      {80},
      {80, 3400},
      {80, 1300, 5400},
      {80, 760, 2900, 11000},
      {80, 520, 3400, 6300, 12000},
      {80, 400, 2000, 3900, 7800, 16000},
  };
  for (int n = 1; n <= 7; ++n) {
    const std::vector<float>& expected = table[n - 1];
    const CMonoSplitter splitter(MonoSettings(n));
    const IFilter::ConstParamsInfo& infos = splitter.GetParamsInfo();
    // 1 + 5n + 2(n - 1) = 7n - 1 parameters: 6 for one band, 48 for seven. ASSERT stops here on a
    // wrong count, before GetAt is given indices that might not exist.
    ASSERT_EQ(7 * n - 1, infos.GetCount()) << n;
    for (int j = 0; j < n - 1; ++j) {
      // The free function and the published default are checked separately, so a splitter that
      // stops using the function's result is caught too.
      EXPECT_EQ(expected[j], DefaultCrossoverFrequency(j, n, 22000.0f, 2)) << n << " " << j;
      EXPECT_EQ(expected[j], infos.GetAt(kLayout.GetFrequencyIndex(j)).GetDefault()) << n << " " << j;
    }
  }
}

// The smallest layout: Bands can only be 1, and with no neighbouring band there is no Freq or
// Slope entry after B1 Reset Max.
TEST(MonoBandSplitterTest, OneBandHasNoCrossoverEntries) {
  const CMonoSplitter splitter(MonoSettings(1));
  const IFilter::ConstParamsInfo& infos = splitter.GetParamsInfo();
  const std::vector<std::string> names = {"Bands", "B1 Bypass", "B1 Mute", "B1 Solo", "B1 Gain", "B1 Reset Max"};
  ASSERT_EQ(6, infos.GetCount());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(names[i], infos.GetAt(i).GetName());
  EXPECT_EQ(1.0f, infos.GetAt(0).GetMin());
  EXPECT_EQ(1.0f, infos.GetAt(0).GetMax());
  EXPECT_EQ(1.0f, infos.GetAt(0).GetDefault());
  EXPECT_EQ(3, splitter.GetOutputParamsInfo().GetCount());
}

TEST(MonoBandSplitterTest, GainsReachEveryBandAlsoAboveTheActiveCount) {
  CMonoSplitter splitter(MonoSettings());
  bool ok = true;
  splitter.Init(44100.0, ok);
  ASSERT_TRUE(ok);
  std::vector<float> values = Defaults(splitter);
  // Only two bands are active, yet all seven gains are set, so a gain must reach its channel
  // whether or not that band is running.
  values[0] = 2.0f;
  for (int j = 0; j < 7; ++j) values[kLayout.GetBandParamIndex(j, CMixerChannel::kGain)] = -10.0f * j;
  splitter.SetParamsValues(MakeValues(values));
  EXPECT_EQ(2, splitter.GetActiveBandCount());
  // A gain of -10j dB is a factor of 10^(-10j / 20) = 10^(-0.5j): 1 for band 0, 0.1 for j = 2 and
  // 0.001 for j = 6, which sits on the -60 dB minimum.
  for (int j = 0; j < 7; ++j) EXPECT_FLOAT_EQ(std::pow(10.0f, -0.5f * j), splitter.GetBand(j).GetGain()) << j;
}

TEST(MonoBandSplitterTest, TailIsTheMetersTailAndThereIsNoLatency) {
  CMonoSplitter splitter(MonoSettings());
  bool ok = true;
  splitter.Init(44100.0, ok);
  // Both tails are 4.3 seconds: 4.3 * 44100 = 189630 and 4.3 * 48000 = 206400. The second Init on
  // the same splitter shows that the tail follows the new rate.
  EXPECT_EQ(189630, splitter.GetTailSize());
  splitter.Init(48000.0, ok);
  EXPECT_EQ(206400, splitter.GetTailSize());
  EXPECT_EQ(0, splitter.GetLatency());
}

// Runs a signal through the splitter in blocks.
std::vector<float> RunBlocks(CMonoSplitter& splitter, const std::vector<double>& signal, int block) {
  // The splitter is taken by reference and not reset, so its state carries on from block to block
  // and also from one call to the next.
  std::vector<float> output;
  for (size_t start = 0; start < signal.size(); start += block) {
    // The last block may be shorter: 6000 samples in blocks of 512 end with one of 368.
    const int n = static_cast<int>(std::min<size_t>(block, signal.size() - start));
    CChannels in(1, n);
    CChannels out(1, n);
    for (int i = 0; i < n; ++i) in.At(0, i) = static_cast<float>(signal[start + i]);
    ProcessBlock(splitter, in, out);
    output.insert(output.end(), out.Channel(0).begin(), out.Channel(0).end());
  }
  return output;
}

std::vector<double> Noise(int count) {
  // The fixed seed gives the same signal on every call, so a failing sample index can be
  // reproduced.
  std::mt19937 generator(11);
  std::uniform_real_distribution<double> distribution(-0.5, 0.5);
  std::vector<double> out(count);
  // Rounding to float first means that the reference, which works in double, and the splitter,
  // which takes float samples, filter exactly the same input.
  for (double& x : out) x = static_cast<float>(distribution(generator));
  return out;
}

// Splitting and summing at unity gain leaves the magnitude alone and only turns the phase. Each
// active crossover contributes one all-pass of its own order, so the expected output is the input
// run through both in series, not the input itself.
TEST(MonoBandSplitterTest, ThreeBandsAtUnityGainSumToTheTwoCrossoverAllPasses) {
  CMonoSplitter splitter(MonoSettings());
  bool ok = true;
  splitter.Init(44100.0, ok);
  std::vector<float> values = Defaults(splitter);
  values[0] = 3.0f;
  values[7] = 6.0f;   // Slope 1-2
  values[14] = 3.0f;  // Slope 2-3
  splitter.SetParamsValues(MakeValues(values));

  const std::vector<double> input = Noise(6000);
  const std::vector<float> output = RunBlocks(splitter, input, 512);
  // Taken from the splitter as a float, so that the reference filters get the same rounded cutoff.
  const float factor = splitter.GetCrossovers().GetAngularFrequencyFactor();
  const CButterworthReference allPass0(6, 80.0f * factor, CButterworthReference::kAllPass);
  const CButterworthReference allPass1(3, 400.0f * factor, CButterworthReference::kAllPass);
  const std::vector<double> expected = allPass1.Filter(allPass0.Filter(input));
  // Float hand-over between the crossovers and the band channels.
  const double kSinglePrecision = 2e-6;
  for (size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(expected[i], output[i], kSinglePrecision) << i;
}

TEST(MonoBandSplitterTest, BandGainsScaleTheirOwnBandsOnly) {
  CMonoSplitter splitter(MonoSettings());
  bool ok = true;
  splitter.Init(44100.0, ok);
  std::vector<float> values = Defaults(splitter);
  values[0] = 2.0f;
  values[4] = -20.0f;  // B1 Gain
  // Index 11 is B1 Gain plus the 7 slots of a band block: 4 + 7.
  values[11] = 6.0f;   // B2 Gain
  splitter.SetParamsValues(MakeValues(values));

  const std::vector<double> input = Noise(3000);
  const std::vector<float> output = RunBlocks(splitter, input, 256);
  // Band 0 = low part of crossover 0, band 1 = high part; summed unfiltered.
  const NimbalTest::CCrossoverReference parts =
      NimbalTest::SplitReference(4, 80.0f * splitter.GetCrossovers().GetAngularFrequencyFactor(), input);
  // -20 dB is a factor of 0.1 and 6 dB about 1.995. The reference split uses order 4 at 80 Hz
  // because slope and frequency keep their defaults here.
  const double low = std::pow(10.0f, 0.05f * -20.0f);
  const double high = std::pow(10.0f, 0.05f * 6.0f);
  for (size_t i = 0; i < input.size(); ++i) {
    ASSERT_NEAR(low * parts.low[i] + high * parts.high[i], output[i], 4e-6) << i;
  }
}

// Band 0 may write the host's outputs in place of its own buffer: outputs of
// every layout give the samples and meters that plain separate ones give,
// through a mute of band 0 (its fader) and back.
TEST(MonoBandSplitterTest, OutputsOfAnyLayoutGiveTheSamplesAndMetersOfPlainOnes) {
  // kInPlace gives input and output the same buffer, kStrideTwo writes every second float,
  // kStrideZero puts all samples on one address, and kNoSamples passes a stream on which Set was
  // never called.
  enum class ELayout { kInPlace, kStrideTwo, kStrideZero, kNoSamples };
  const ELayout layouts[] = {ELayout::kInPlace, ELayout::kStrideTwo, ELayout::kStrideZero, ELayout::kNoSamples};
  const std::vector<double> signal = Noise(4096);
  const int block = 64;
  for (ELayout layout : layouts) {
    SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(layout));
    CMonoSplitter plain(MonoSettings());
    CMonoSplitter tested(MonoSettings());
    std::vector<float> values = Defaults(plain);
    values[0] = 3.0f;
    values[kLayout.GetBandParamIndex(0) + CMixerChannel::kGain] = -6.0f;
    for (CMonoSplitter* splitter : {&plain, &tested}) {
      bool ok = true;
      splitter->Init(44100.0, ok);
      splitter->SetParamsValues(MakeValues(values));
    }
    for (int start = 0; start < static_cast<int>(signal.size()); start += block) {
      // Both switches fall on block boundaries, at blocks 16 and 32. The 1024 samples between them
      // outlast the 10 ms fade of 441 samples, so band 0 becomes fully muted before it is brought
      // back.
      if (start == 1024 || start == 2048) {
        values[kLayout.GetMuteIndex(0)] = start == 1024 ? 1.0f : 0.0f;
        for (CMonoSplitter* splitter : {&plain, &tested}) splitter->SetParamsValues(MakeValues(values));
      }
      std::vector<float> in(block), out(block), host(2 * block, 0.0f);
      // One assignment fills both buffers, so the double is narrowed to float once and both
      // splitters see the same input. The host buffer has 2 * block floats to make room for the
      // stride of two.
      for (int i = 0; i < block; ++i) in[i] = host[layout == ELayout::kStrideTwo ? 2 * i : i] = signal[start + i];
      CAudioStream plainStreams[2] = {{in.data(), block}, {out.data(), block}};
      CAudioStreams plainIn(1, &plainStreams[0], false), plainOut(1, &plainStreams[1], false);
      CProcessContext context;
      context.inputs = &plainIn;
      context.outputs = &plainOut;
      context.samplesCount = block;
      // The plain splitter runs first and writes to a separate buffer, so its input is still
      // intact when the tested one reads it for the layouts other than kInPlace.
      plain.Process(context);

      CAudioStream hostStream;
      if (layout == ELayout::kStrideTwo) hostStream.Set(host.data(), 2 * block, 2);
      if (layout == ELayout::kInPlace) hostStream.Set(host.data(), block);
      if (layout == ELayout::kStrideZero) hostStream.Set(host.data(), block, 0);
      CAudioStreams hostStreams(1, &hostStream, false);
      context.inputs = layout == ELayout::kInPlace ? &hostStreams : &plainIn;
      context.outputs = &hostStreams;
      tested.Process(context);
      const int stride = layout == ELayout::kStrideTwo ? 2 : 1;
      // Only these two layouts keep one readable float per sample. With stride zero the samples
      // overwrite each other, so that layout and the one without samples are judged by their
      // meters alone. The comparison is exact, with no tolerance.
      if (layout == ELayout::kInPlace || layout == ELayout::kStrideTwo) {
        for (int i = 0; i < block; ++i) ASSERT_EQ(out[i], host[i * stride]) << start + i;
      }
    }
    // Meter values are refreshed on both splitters before they are read and compared.
    plain.UpdateOutputs();
    tested.UpdateOutputs();
    EXPECT_EQ(ReadValues(plain.GetOutputParamsValues()), ReadValues(tested.GetOutputParamsValues()));
  }
}

// The low band alone (the band above muted) falls at the order-n low-pass run
// twice: 12·n dB per octave well above the crossover, as the slope text reads.
TEST(MonoBandSplitterTest, SlopeTextsReadTheFallPerOctaveAnImpulseResponseShows) {
  constexpr double kRate = 44100.0;
  constexpr double kPi = 3.14159265358979323846;
  // 800 Hz and 1600 Hz lie four and eight times above the crossover: the
  // magnitude is within 0.4 dB of its asymptote there, and above the noise
  // of single-precision samples for the orders measured.
  constexpr double kAsymptote = 0.5;
  // Higher orders fall so far by 1600 Hz that single-precision noise would spoil the measurement;
  // order 3 is already more than 100 dB down there.
  for (int order : {1, 2, 3}) {
    SCOPED_TRACE(order);
    CMonoSplitter splitter(MonoSettings());
    bool ok = true;
    splitter.Init(kRate, ok);
    std::vector<float> values = Defaults(splitter);
    values[0] = 2.0f;
    values[kLayout.GetFrequencyIndex(0)] = 200.0f;
    values[kLayout.GetSlopeIndex(0)] = static_cast<float>(order);
    // Muting band 1 leaves only the low-pass side in the sum. With both bands audible the sum
    // would be an all-pass with no slope to measure.
    values[kLayout.GetMuteIndex(1)] = 1.0f;
    splitter.SetParamsValues(MakeValues(values));
    // The mute fades over 10 ms of silence, which leaves the crossover at rest.
    RunBlocks(splitter, std::vector<double>(1024, 0.0), 512);
    std::vector<double> impulse(8192, 0.0);
    impulse[0] = 1.0;
    const std::vector<float> response = RunBlocks(splitter, impulse, 512);
    // Level at one frequency: the magnitude of the impulse response's transform there, in dB.
    auto dB = [&](double f) {
      return 20.0 * std::log10(std::abs(NimbalTest::NaiveTransformAt(response, 2.0 * kPi * f / kRate)));
    };
    const std::string text = ValueText(splitter.GetParamsInfo().GetAt(kLayout.GetSlopeIndex(0)), order);
    EXPECT_EQ(std::to_string(12 * order) + " dB/oct", text);
    // atof stops at the space, so "24 dB/oct" gives 24. The two frequencies are one octave apart,
    // so their level difference is the slope. For order 1 the analogue formula gives about -24.6
    // and -36.3 dB, a fall of 11.65 instead of 12, which is why a tolerance is needed.
    EXPECT_NEAR(std::atof(text.c_str()), dB(800.0) - dB(1600.0), kAsymptote);
  }
}

}  // namespace
