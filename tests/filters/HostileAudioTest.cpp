// What a plug-in validator or a glitching upstream plug-in feeds the product:
// non-finite and absurd samples. The output stays finite, the next finite block
// sounds as from a fresh start, the meters read normally again, and Init always
// starts from clean state.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FiltersTestHelpers.h"
#include "PluginsFilters/TarnixMixer.h"

namespace {

using namespace Nimbal::Audio::DSP;
using FiltersTest::CChannels;
using PluginsFilters::CTarnixMixer;

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
constexpr int kMasterPeak = 21;

// Noise of amplitude 0.5, the same for the same seed.
std::vector<float> Noise(int samples, unsigned seed) {
  std::vector<float> noise(samples);
  for (float& v : noise) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<float>((seed >> 9) & 0xffff) / 65536.0f - 0.5f;
  }
  return noise;
}

bool AllFinite(const std::vector<float>& samples) {
  for (float v : samples) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// An initialised product filter with `bands` bands at slope 16, its values held
// through every block as a host sends them.
struct CHostedMixer {
  CHostedMixer(int bands, float bandGaindB = 0.0f, float masterGaindB = 0.0f, double rate = kRate)
      : values(FiltersTest::DefaultValues(mixer)) {
    mixer.SetMaxBlockSize(kBlock);
    bool ok = true;
    mixer.Init(rate, ok);
    EXPECT_TRUE(ok);
    Set("Bands", static_cast<float>(bands));
    for (int m = 1; m <= 7; ++m) {
      Set(("B" + std::to_string(m) + " Gain").c_str(), bandGaindB);
      if (m < 7) Set(("Slope " + std::to_string(m) + "-" + std::to_string(m + 1)).c_str(), 16.0f);
    }
    Set("Gain", masterGaindB);
  }
  void Set(const char* name, float value) { FiltersTest::SetParam(values, mixer, name, value); }

  std::vector<float> Block(const std::vector<float>& input) {
    CChannels in(1, static_cast<int>(input.size()));
    CChannels out(1, static_cast<int>(input.size()));
    in.Channel(0) = input;
    CDynamicParamsVariations held = FiltersTest::HoldValues(values);
    FiltersTest::ProcessBlock(mixer, in, out, &held);
    return out.Channel(0);
  }
  float Output(int index) {
    mixer.UpdateOutputs();
    return mixer.GetOutputParamsValues().GetValue(index);
  }

  CTarnixMixer mixer;
  CParamsValues values;
};

struct CHostileCase {
  const char* name;
  float value;
  bool wholeBlock;   // every sample of the block, or one sample in its middle
  bool loudGains;    // every band and the master at +60 dB
  bool nonFinite;    // the block resets the state (its output is silence)
};

const float kInf = std::numeric_limits<float>::infinity();
const CHostileCase kHostileCases[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN(), false, false, true},
    {"PlusInfinity", kInf, false, false, true},
    {"MinusInfinity", -kInf, false, false, true},
    {"NaNBlockLoud", std::numeric_limits<float>::quiet_NaN(), true, true, true},
    {"Plus1e30", 1e30f, true, true, false},
    {"Minus1e30", -1e30f, false, false, false},
    {"LargestFloatLoud", FLT_MAX, true, true, true},  // overflows inside: caught at the output
    {"Denormal", 1e-40f, true, false, false},
    {"FullScaleSquare", 1.0f, true, false, false},  // sign alternating every 16 samples
};

class HostileInput : public testing::TestWithParam<std::tuple<int, CHostileCase>> {};

TEST_P(HostileInput, OutputStaysFiniteAndTheNextFiniteBlockSoundsAsAfterAFreshStart) {
  const int bands = std::get<0>(GetParam());
  const CHostileCase& c = std::get<1>(GetParam());
  const float gaindB = c.loudGains ? 60.0f : 0.0f;
  CHostedMixer hit(bands, gaindB, gaindB);
  for (unsigned b = 0; b < 8; ++b) EXPECT_TRUE(AllFinite(hit.Block(Noise(kBlock, b))));

  std::vector<float> hostile = Noise(kBlock, 99);
  for (int i = 0; i < kBlock; ++i) {
    if (c.wholeBlock || i == kBlock / 2) {
      const bool negative = std::string(c.name) == "FullScaleSquare" && (i / 16) % 2 == 1;
      hostile[i] = negative ? -c.value : c.value;
    }
  }
  const std::vector<float> during = hit.Block(hostile);
  EXPECT_TRUE(AllFinite(during));
  if (c.nonFinite) {
    EXPECT_EQ(std::vector<float>(kBlock, 0.0f), during);
  }

  // After a non-finite block the product starts from clean state: it sounds
  // exactly as a new instance given the same blocks.
  CHostedMixer fresh(bands, gaindB, gaindB);
  for (unsigned b = 0; b < 40; ++b) {
    const std::vector<float> input = Noise(kBlock, 1000 + b);
    const std::vector<float> out = hit.Block(input);
    ASSERT_TRUE(AllFinite(out)) << "block " << b;
    const std::vector<float> expected = fresh.Block(input);
    if (c.nonFinite) {
      ASSERT_EQ(expected, out) << "block " << b;
    }
  }

  // Every meter reads a number within its range; after a non-finite block the
  // master peak follows the noise again instead of sticking at the floor.
  for (int i = 0; i < hit.mixer.GetOutputParamsInfo().GetCount(); ++i) {
    const auto& info = hit.mixer.GetOutputParamsInfo().GetAt(i);
    const float value = hit.Output(i);
    EXPECT_TRUE(std::isfinite(value)) << info.GetName();
    EXPECT_GE(value, info.GetMin()) << info.GetName();
    EXPECT_LE(value, info.GetMax()) << info.GetName();
  }
  if (c.nonFinite) {
    EXPECT_EQ(fresh.Output(kMasterPeak), hit.Output(kMasterPeak));
  }
  if (!c.loudGains) {
    EXPECT_GT(hit.Output(kMasterPeak), -20.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(BandCounts, HostileInput,
                         testing::Combine(testing::Values(1, 2, 7), testing::ValuesIn(kHostileCases)),
                         [](const testing::TestParamInfo<HostileInput::ParamType>& info) {
                           return std::to_string(std::get<0>(info.param)) + "Bands" + std::get<1>(info.param).name;
                         });

// A sample-rate change after use sounds exactly as a new instance at that rate.
TEST(Reinitialisation, AReinitialisedInstanceSoundsExactlyAsANewOne) {
  CHostedMixer used(7);
  for (unsigned b = 0; b < 20; ++b) used.Block(Noise(kBlock, b));
  bool ok = true;
  used.mixer.Init(48000.0, ok);
  ASSERT_TRUE(ok);
  CHostedMixer fresh(7, 0.0f, 0.0f, 48000.0);
  for (unsigned b = 0; b < 20; ++b) {
    const std::vector<float> input = Noise(kBlock, 500 + b);
    ASSERT_EQ(fresh.Block(input), used.Block(input)) << "block " << b;
  }
}

}  // namespace
