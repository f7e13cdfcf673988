/*
 * Tests the one-channel seven-band product as a host meets it: its published lists, its sound, its
 * meters and curves, its tail and its memory use. The fixture keeps a mixer and a separate set of
 * values; Set edits only the values, and Run sends them along with each block to whichever filter
 * it is given. One set of values can so drive the mixer, a clone or a second product. Meters and
 * curves are read after UpdateOutputs, which Run does not call. Plain indices into the lists rest
 * on the name order built by the two helper functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "FiltersTestHelpers.h"
#include "MixerCoreFixture.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "PluginsFilters/TarnixMixer.h"
#include "support/AllocationCounter.h"
#include "support/NaiveDFT.h"

namespace {

using namespace Nimbal::Audio::DSP;
using FiltersTest::CChannels;
using PluginsFilters::CTarnixMixer;

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// 1 + 7 · 5 + 12 = 48 names for the band block, then three for the master. That puts the master
// gain at 48, its reset at 49 and "Analysis" at 50, the indices used as numbers below.
std::vector<std::string> ExpectedParamNames() {
  std::vector<std::string> names = {"Bands"};
  for (int m = 1; m <= 7; ++m) {
    const std::string prefix = "B" + std::to_string(m) + " ";
    for (const char* own : {"Bypass", "Mute", "Solo", "Gain", "Reset Max"}) names.push_back(prefix + own);
    if (m < 7) {
      const std::string pair = std::to_string(m) + "-" + std::to_string(m + 1);
      names.push_back("Freq " + pair);
      names.push_back("Slope " + pair);
    }
  }
  for (const char* own : {"Gain", "Max Peak Reset", "Analysis"}) names.push_back(own);
  return names;
}

// Three meters for each band fill 0 to 20, and the master's follow as 21 to 23. The master's
// maximum is named "Peak Max", the bands' "Max Peak".
std::vector<std::string> ExpectedOutputNames() {
  std::vector<std::string> names;
  for (int m = 1; m <= 7; ++m) {
    for (const char* own : {"Peak", "Peak Hold", "Max Peak"}) names.push_back("B" + std::to_string(m) + " " + own);
  }
  for (const char* own : {"Peak", "Peak Hold", "Peak Max"}) names.push_back(own);
  return names;
}

// Values from -0.5 to just under 0.5, the same for the same seed, so two filters can be compared
// on identical input.
void FillNoise(std::vector<float>& samples, unsigned seed) {
  for (float& v : samples) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<float>((seed >> 9) & 0xffff) / 65536.0f - 0.5f;
  }
}

// An initialised product filter, its values at the defaults.
class TarnixMixerTest : public testing::Test {
protected:
  TarnixMixerTest() : values(FiltersTest::DefaultValues(mixer)) {
    bool ok = true;
    mixer.Init(kRate, ok);
    EXPECT_TRUE(ok);
  }

  void Set(const char* name, float value) { FiltersTest::SetParam(values, mixer, name, value); }

  // All seven bands at unity, every crossover at slope 16.
  void SetFlatSteepest() {
    Set("Bands", 7.0f);
    // Seven bands have six crossovers, "1-2" to "6-7".
    for (int m = 1; m < 7; ++m) Set(("Slope " + std::to_string(m) + "-" + std::to_string(m + 1)).c_str(), 16.0f);
  }

  // Runs `signal` through in blocks of `block`, the values held, and returns the output.
  std::vector<float> Run(IFilter& filter, const std::vector<float>& signal, int block = 512) {
    std::vector<float> result(signal.size());
    CDynamicParamsVariations variations = FiltersTest::HoldValues(values);
    for (size_t start = 0; start < signal.size(); start += block) {
      // The last block may be short: 44100 samples run as 86 blocks of 512 and one of 68.
      const int n = static_cast<int>(std::min<size_t>(block, signal.size() - start));
      CChannels in(1, n);
      CChannels out(1, n);
      std::copy(signal.begin() + start, signal.begin() + start + n, in.Channel(0).begin());
      FiltersTest::ProcessBlock(filter, in, out, &variations);
      std::copy(out.Channel(0).begin(), out.Channel(0).end(), result.begin() + start);
    }
    return result;
  }

  // Declared before the values, whose initialiser reads the defaults from it.
  CTarnixMixer mixer;
  CParamsValues values;
};

TEST_F(TarnixMixerTest, PublishesItsMembersListsInOrder) {
  EXPECT_EQ(ExpectedParamNames(), FiltersTest::ParamNames(mixer));
  EXPECT_EQ(ExpectedOutputNames(), FiltersTest::OutputNames(mixer));

  const IFilter::ConstParamsInfo& params = mixer.GetParamsInfo();
  ASSERT_EQ(51, params.GetCount());
  EXPECT_EQ(-60.0f, params.GetAt(48).GetMin());
  EXPECT_EQ(60.0f, params.GetAt(48).GetMax());
  EXPECT_EQ(0.0f, params.GetAt(48).GetDefault());
  EXPECT_STREQ("dB", params.GetAt(48).GetUnit());
  EXPECT_EQ("+1.5", FiltersTest::ValueText(params.GetAt(48), 1.5f));
  EXPECT_EQ(3, params.GetAt(49).GetType());
  EXPECT_EQ(0, params.GetAt(50).GetType());
  EXPECT_EQ(1.0f, params.GetAt(50).GetDefault());
  EXPECT_EQ("Off", FiltersTest::ValueText(params.GetAt(50), 0.0f));
  EXPECT_EQ("On", FiltersTest::ValueText(params.GetAt(50), 1.0f));
  EXPECT_EQ(4.0f, params.GetAt(0).GetDefault());
  // Index 7 is "Slope 1-2", after "Bands", the five parameters of band 1 and "Freq 1-2". Its
  // default of 4 steps reads as 4 · 12 dB.
  EXPECT_EQ("48 dB/oct", FiltersTest::ValueText(params.GetAt(7), params.GetAt(7).GetDefault()));

  const IFilter::ConstParamsInfo& outputs = mixer.GetOutputParamsInfo();
  ASSERT_EQ(24, outputs.GetCount());
  // The two maxima, 2 for band 1 and 23 for the master, reach up to 10 dB, while the master's held
  // peak at 22 ends at 0 dB.
  EXPECT_EQ(10.0f, outputs.GetAt(2).GetMax());
  EXPECT_EQ(0.0f, outputs.GetAt(22).GetMax());
  EXPECT_EQ(10.0f, outputs.GetAt(23).GetMax());
  EXPECT_EQ(-60.0f, outputs.GetAt(21).GetMin());

  const IFilter::ConstCurvesInfo& curves = mixer.GetCurveOutputsInfo();
  ASSERT_EQ(9, curves.GetCount());
  ASSERT_EQ(9, mixer.GetCurveOutputs().GetCount());
  ASSERT_EQ(9, mixer.GetCurveOutputsDirty().GetCount());
  // Curves 0 to 7 belong to the core and have no names; the analyser's spectrum comes last.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(nullptr, curves.GetAt(c).GetName());
  EXPECT_STREQ("Instant Spectrum", curves.GetAt(8).GetName());

  EXPECT_EQ(1, mixer.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(1, mixer.GetProcessInfo().GetOutputs().GetCount());
  EXPECT_STREQ("Tarnix-7 Mixer", mixer.GetProductInfo().GetName());
  EXPECT_STREQ("1.0", mixer.GetProductInfo().GetVersion());
  EXPECT_STREQ("Sonvelle", mixer.GetProductInfo().GetComment());
  EXPECT_STREQ("Tarnix Mixer Core", mixer.GetCore().GetProductInfo().GetName());
  EXPECT_STREQ("1.0", mixer.GetCore().GetProductInfo().GetVersion());
}

TEST_F(TarnixMixerTest, ACloneHasTheSameListsAndProcessesAlike) {
  Set("B3 Gain", -9.0f);
  Set("Freq 2-3", 700.0f);
  Set("Gain", 3.0f);
  // The values set above are not in the mixer yet, so the clone is made at the defaults. Both
  // filters then receive the same values through Run.
  std::unique_ptr<IFilter> clone(mixer.Clone());
  bool ok = true;
  clone->Init(kRate, ok);
  EXPECT_EQ(ExpectedParamNames(), FiltersTest::ParamNames(*clone));
  EXPECT_EQ(ExpectedOutputNames(), FiltersTest::OutputNames(*clone));
  EXPECT_EQ(9, clone->GetCurveOutputs().GetCount());

  std::vector<float> signal(8192);
  FillNoise(signal, 3);
  const std::vector<float> ours = Run(mixer, signal);
  const std::vector<float> theirs = Run(*clone, signal);
  EXPECT_EQ(ours, theirs);

  mixer.UpdateOutputs();
  clone->UpdateOutputs();
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(mixer.GetOutputParamsValues().GetValue(i), clone->GetOutputParamsValues().GetValue(i)) << i;
  }
  // The core's eight curves only; the spectrum at index 8 is left out of the comparison.
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(mixer.GetCurveOutputs().GetValue(c).Evaluate(1500.0f), clone->GetCurveOutputs().GetValue(c).Evaluate(1500.0f));
  }
}

TEST_F(TarnixMixerTest, AClonedCoresChangesNeverMarkTheOriginalsCurves) {
  CTarnixMixer::CCore& core = mixer.GetCore();
  core.UpdateOutputs();
  // With the original's flags cleared by hand, one found set at the end could only have been set
  // through the clone.
  for (int c = 0; c < 8; ++c) core.GetCurveOutputsDirty().GetAt(c).ResetDirty();
  std::unique_ptr<IFilter> clone(core.Clone());
  bool ok = true;
  clone->Init(kRate, ok);
  clone->UpdateOutputs();
  for (int c = 0; c < 8; ++c) {
    EXPECT_TRUE(clone->GetCurveOutputsDirty().GetAt(c).IsDirty());
    EXPECT_FALSE(core.GetCurveOutputsDirty().GetAt(c).IsDirty());
    // Different addresses: the clone evaluates curve objects of its own.
    EXPECT_NE(&clone->GetCurveOutputs().GetValue(c), &core.GetCurveOutputs().GetValue(c));
  }
}

TEST_F(TarnixMixerTest, UnityGainWithSevenSteepBandsHasAFlatMagnitude) {
  SetFlatSteepest();
  // A long impulse response: the all-pass cascade at 80 Hz rings for a while.
  std::vector<float> impulse(1 << 16, 0.0f);
  impulse[0] = 1.0f;
  const std::vector<float> response = Run(mixer, impulse, 4096);
  double energy = 0.0;
  for (float v : response) energy += static_cast<double>(v) * v;
  // For a magnitude of 1 at all frequencies the squares of the impulse response sum to 1
  // (Parseval). The sum also shows that the 65536 samples, about 1.5 s, hold practically the whole
  // ringing.
  EXPECT_NEAR(1.0, energy, 1e-3);
  for (double f : FiltersTest::SumProbeFrequencies()) {
    const std::complex<double> h = NimbalTest::NaiveTransformAt(response, 2.0 * kPi * f / kRate);
    EXPECT_NEAR(0.0, 20.0 * std::log10(std::abs(h)), 0.01) << f << " Hz";
  }
}

TEST_F(TarnixMixerTest, AnalysisOffLeavesTheAudioAsItIsAndTheSpectrumFalls) {
  CTarnixMixer off;
  bool ok = true;
  off.Init(kRate, ok);
  std::vector<float> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(2.0 * kPi * 1000.0 * i / kRate);

  // Has to run before "Analysis" is changed, because Run takes the values as they stand at the
  // call.
  const std::vector<float> on = Run(mixer, tone);
  Set("Analysis", 0.0f);
  const std::vector<float> bypassed = Run(off, tone);
  // Both mixers started fresh and heard the same tone, so switching the analyser may not change a
  // single sample.
  EXPECT_EQ(on, bypassed);

  mixer.UpdateOutputs();
  off.UpdateOutputs();
  const float heard = mixer.GetCurveOutputs().GetValue(8).Evaluate(1000.0f);
  const float notHeard = off.GetCurveOutputs().GetValue(8).Evaluate(1000.0f);
  EXPECT_GT(heard, -20.0f);
  // A sine of amplitude 0.5 has its peak near -6 dB. It has to show above -20 dB where it is
  // analysed and at least 40 dB lower where it is not.
  EXPECT_LT(notHeard, heard - 40.0f);
}

TEST_F(TarnixMixerTest, MasterGainAndMeterFollowTheirPublishedParameters) {
  Set("Gain", -6.0206f);
  std::vector<float> dc(4096, 0.8f);
  // One band keeps the crossovers out of the path, and -6.0206 dB halves the constant 0.8 to 0.4,
  // which the meters read as about -7.96 dB.
  Set("Bands", 1.0f);
  const std::vector<float> out = Run(mixer, dc);
  EXPECT_NEAR(0.4f, out.back(), 1e-5f);
  mixer.UpdateOutputs();
  EXPECT_NEAR(20.0 * std::log10(0.4), mixer.GetOutputParamsValues().GetValue(21), 1e-3);
  EXPECT_NEAR(20.0 * std::log10(0.4), mixer.GetOutputParamsValues().GetValue(23), 1e-3);

  // Max Peak Reset clears the maximum on its way up: it restarts from the
  // falling envelope.
  Run(mixer, std::vector<float>(8192, 0.0f));
  Set("Max Peak Reset", 1.0f);
  // This block starts with the reset at 1 where the one before had 0, and that rise clears the
  // maximum.
  Run(mixer, std::vector<float>(64, 0.0f));
  mixer.UpdateOutputs();
  const float peak = mixer.GetOutputParamsValues().GetValue(21);
  const float max = mixer.GetOutputParamsValues().GetValue(23);
  EXPECT_LT(max, 20.0 * std::log10(0.4) - 5.0);
  // Apart by the 64 samples of release since the clear.
  EXPECT_NEAR(peak, max, 0.1f);
}

TEST_F(TarnixMixerTest, TailIsTheLongestMembersTail) {
  const int expected = std::max({mixer.GetCore().GetTailSize(), mixer.GetGain().GetTailSize(),
                                 mixer.GetPeakMeter().GetTailSize(), mixer.GetAnalyzer().GetTailSize()});
  EXPECT_EQ(expected, mixer.GetTailSize());
  // At least the held peak's fall through 60 dB after 1.5 s of hold, about 5.5 s.
  EXPECT_GE(mixer.GetTailSize(), mixer.GetPeakMeter().GetTailSize());
  // A little under the 5.5 s, so that rounding in the tail's length does not matter.
  EXPECT_GT(mixer.GetTailSize(), static_cast<int>(5.4 * kRate));
}

TEST_F(TarnixMixerTest, BlocksOfAnySizeUpToTheAnnouncedMaximumAllocateNothing) {
  const int kMax = 512;
  CTarnixMixer host;
  // A mixer of its own, because the fixture's is initialised without a maximum block size.
  host.SetMaxBlockSize(kMax);
  bool ok = true;
  host.Init(kRate, ok);
  // Changes only the fixture's values; the host gets them through the lists built from them.
  SetFlatSteepest();
  CDynamicParamsVariations held = FiltersTest::HoldValues(values);
  CDynamicParamsVariations moving =
      FiltersTest::MakeVariations({FiltersTest::ReadValues(values), std::vector<float>(51, 0.0f)});
  // The core's parameters come first in the product's list.
  const CMultibandParamLayout layout(PluginsFilters::CMixerChannel::kParamsCount);
  // Row 1 holds the steps per sample: 0.01 moves the crossovers by 5.12 Hz over the longest block,
  // and -0.001 lowers the master gain by about half a decibel.
  for (int j = 0; j < 6; ++j) moving.GetAt(1).SetValue(layout.GetFrequencyIndex(j), 0.01f);
  moving.GetAt(1).SetValue(48, -0.001f);
  CDynamicParamsVariations analysisOff = FiltersTest::HoldValues(values);
  analysisOff.GetAt(0).SetValue(50, 0.0f);
  CChannels in(1, kMax);
  std::vector<float> noise(kMax);
  FillNoise(noise, 5);
  std::copy(noise.begin(), noise.end(), in.Channel(0).begin());
  CChannels out(1, kMax);
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();

  // The null entry stands for a block that comes without variations.
  const IParamsVariations* lists[] = {&held, &moving, &analysisOff, nullptr};
  auto runAll = [&] {
    for (int n : {kMax, 1, 32, 64, 511, 100}) {
      for (const IParamsVariations* variations : lists) {
        context.samplesCount = n;
        context.variations = variations;
        host.Process(context);
        host.UpdateOutputs();
      }
    }
    // The tail is rendered without inputs. The sample count of 100 and the null variations are
    // still those of the loop's last turn.
    context.inputs = nullptr;
    host.ProcessTail(context);
    // Put back for the second pass, whose blocks would otherwise find no input.
    context.inputs = &in.Streams();
  };
  runAll();  // warm-up
  // Counting starts after one full pass, so the second pass repeats the same sizes and the same
  // changes of values with everything already in place.
  NimbalTest::CAllocationScope scope;
  runAll();
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
