#include "MixerCoreFixture.h"

namespace FiltersTest {

CMonoMixerCore::CSettings MonoCoreSettings() {
  CMonoMixerCore::CSettings settings;
  settings.bandCurveChannels = {0};
  settings.totalCurveChannels = {0};
  settings.multiband.minFrequency = 20.0f;
  settings.multiband.maxFrequency = 22000.0f;
  settings.multiband.maxSlope = 16;
  settings.multiband.defaultSlope = 4;
  settings.multiband.bandCount = 7;
  return settings;
}

MixerCoreFixture::MixerCoreFixture() : core(MonoCoreSettings()), values(DefaultValues(core)) {
  values.SetValue(0, kBands);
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
  core.GetBand(band).UpdateOutputs();
  return core.GetBand(band).GetOutputParamsValues().GetValue(0);
}

}  // namespace FiltersTest
