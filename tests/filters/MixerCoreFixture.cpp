/*
 * Drives the mono mixer core with one set of `values`, handed over on Reset and repeated as
 * variation 0 of each block, so a test changes an entry and runs the next block.
 */
#include "MixerCoreFixture.h"

namespace FiltersTest {

MixerCoreFixture::MixerCoreFixture()
    : core(PluginsFilters::CTarnixMixer::GetCoreSettings()), values(DefaultValues(core)) {
  // Set before Reset, which hands the values to the core.
  values.SetValue(Nimbal::Audio::DSP::CMultibandParamLayout::kBandsIndex, kBands);
  Reset();
}

void MixerCoreFixture::Reset() {
  bool ok = true;
  core.Init(kRate, ok);
  EXPECT_TRUE(ok);
  core.SetParamsValues(values);
}

void MixerCoreFixture::RunBlock(CChannels& in, CChannels& out) {
  CDynamicParamsVariations variations = HoldValues(values);
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();
  context.samplesCount = in.GetSamples();
  context.variations = &variations;
  core.Process(context);
}

bool MixerCoreFixture::RunTail(CChannels& out) {
  CDynamicParamsVariations variations = HoldValues(values);
  return ProcessTailBlock(core, out, &variations);
}

float MixerCoreFixture::BandPeak(int band) {
  // Without this refresh the reading would be stale.
  core.GetBand(band).UpdateOutputs();
  return core.GetBand(band).GetOutputParamsValues().GetValue(0);
}

}  // namespace FiltersTest
