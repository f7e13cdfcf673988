#pragma once
// The mono mixer core (the product's own core settings) at 44.1 kHz with
// its values at hand, and the parameter layout of its bands (P = 2).

#include <gtest/gtest.h>

#include "FiltersTestHelpers.h"
#include "Nimbal/Audio/DSP/MultibandParamLayout.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/TarnixMixer.h"
#include "PluginsFilters/TarnixMixerCore.h"

namespace FiltersTest {

using CMonoMixerCore = PluginsFilters::CTarnixMixer::CCore;

class MixerCoreFixture : public testing::Test {
protected:
  static constexpr double kRate = 44100.0;
  static constexpr int kBands = 7;

  // Initialised, all seven bands active, the defaults otherwise.
  MixerCoreFixture();

  static Nimbal::Audio::DSP::CMultibandParamLayout Layout() {
    return Nimbal::Audio::DSP::CMultibandParamLayout(PluginsFilters::CMixerChannel::kParamsCount);
  }
  static int Bypass(int band) { return Layout().GetBypassIndex(band); }
  static int Mute(int band) { return Layout().GetMuteIndex(band); }
  static int Solo(int band) { return Layout().GetSoloIndex(band); }
  static int Gain(int band) { return Layout().GetBandParamIndex(band, PluginsFilters::CMixerChannel::kGain); }
  static int Freq(int crossover) { return Layout().GetFrequencyIndex(crossover); }
  static int Slope(int crossover) { return Layout().GetSlopeIndex(crossover); }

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
