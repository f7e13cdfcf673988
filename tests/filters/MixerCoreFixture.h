#pragma once
// The mono mixer core (seven mixer channels, slopes up to 16) at 44.1 kHz with
// its values at hand, and the parameter layout of its bands (P = 2).

#include <gtest/gtest.h>

#include "FiltersTestHelpers.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/TarnixMixerCore.h"

namespace FiltersTest {

using CMonoMixerCore = PluginsFilters::TTarnixMixerCore<PluginsFilters::CMixerChannel>;

// The mono product's core settings.
CMonoMixerCore::CSettings MonoCoreSettings();

class MixerCoreFixture : public testing::Test {
protected:
  static constexpr double kRate = 44100.0;
  static constexpr int kBands = 7;
  static constexpr int kStride = 7;  // P + 5

  // Initialised, all seven bands active, the defaults otherwise.
  MixerCoreFixture();

  static int Bypass(int band) { return 1 + band * kStride; }
  static int Mute(int band) { return 2 + band * kStride; }
  static int Solo(int band) { return 3 + band * kStride; }
  static int Gain(int band) { return 4 + band * kStride; }
  static int Freq(int crossover) { return 6 + crossover * kStride; }
  static int Slope(int crossover) { return 7 + crossover * kStride; }

  // Init again and hand over the values.
  void Reset();
  // One block of `in` into `out`, the values as the block's variation 0.
  void RunBlock(CChannels& in, CChannels& out);
  // One tail block into `out`, the values as variation 0.
  bool RunTail(CChannels& out);
  // "Peak" of a band's channel, refreshed.
  float BandPeak(int band);

  CMonoMixerCore core;
  CParamsValues values;
};

}  // namespace FiltersTest
