/*
 * Pins down the order of hooks and the tail accounting of the base DSP filter, using a fake that
 * logs its calls, the values it receives and the channels it sees. Context wraps buffers into a
 * process context, where a null buffer becomes a null stream pointer. Process sets the tail
 * counter to zero and ProcessTail advances it, so tests clear the logs between the setup calls and
 * the call under test. The last tests cover the shared empty output lists and the copying done by
 * the preset list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;
using DSPTest::CFakeFilter;
using DSPTest::MakeVariations;
using Calls = std::vector<std::string>;

// The context keeps pointers into the buffers and the variations, so these must outlive the call
// that uses it.
CProcessContext Context(CBuffers* inputs, CBuffers* outputs, int samples, const IParamsVariations* variations = nullptr) {
  CProcessContext context;
  context.inputs = inputs != nullptr ? &inputs->Streams() : nullptr;
  context.outputs = outputs != nullptr ? &outputs->Streams() : nullptr;
  context.samplesCount = samples;
  context.variations = variations;
  return context;
}

TEST(BaseCoreDSPFilterTest, InitAppliesTheDefaultsBetweenOnInitAndOnReset) {
  CFakeFilter filter(1, 1, {{"A", 1.5f}, {"B", -2.0f}});
  bool ok = true;
  filter.Init(48000.0, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(48000.0, filter.GetSampleRate());
  // The defaults arrive as one set after OnInit and before OnReset, so a reset already sees the
  // parameter values. Output values and curves are refreshed last.
  EXPECT_EQ(filter.calls, (Calls{"OnInit", "SetParamsValues", "OnReset", "UpdateOutputParamValues",
                                 "UpdateCurveOutputs"}));
  ASSERT_EQ(1u, filter.values.size());
  EXPECT_EQ(filter.values[0], (std::vector<float>{1.5f, -2.0f}));
}

TEST(BaseCoreDSPFilterTest, InitThatFailsSkipsTheDefaultsButStillResets) {
  CFakeFilter filter(1, 1, {{"A", 1.0f}}, {}, {}, 100);
  // Makes the fake's OnInit report failure by clearing the ok flag. The parameter default is then
  // not applied, but the reset and both output updates still run.
  filter.clearOk = true;
  CBuffers out(1, 8);
  filter.Process(Context(nullptr, &out, 8));
  filter.calls.clear();
  bool ok = true;
  filter.Init(44100.0, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(filter.calls, (Calls{"OnInit", "OnReset", "UpdateOutputParamValues", "UpdateCurveOutputs"}));
  EXPECT_EQ(0, filter.GetTailCounter());
}

TEST(BaseCoreDSPFilterTest, TailSizeZeroIsIdleAtOnce) {
  CFakeFilter filter(1, 1, {{"A", 0.0f}});
  // The output starts at 5.0 so that the zeros checked below must have been written by the idle
  // block.
  CBuffers in(1, 16, 1.0f), out(1, 16, 5.0f);
  filter.Process(Context(&in, &out, 16));
  filter.calls.clear();
  filter.values.clear();
  CDynamicParamsVariations variations = MakeVariations({{3.0f}, {0.5f}});
  EXPECT_FALSE(filter.ProcessTail(Context(&in, &out, 16, &variations)));
  EXPECT_EQ(filter.calls, (Calls{"ProcessTail", "SetParamsValues", "OnIdle"}));
  // An idle block still takes in parameters, but just one set arrives, 3.0. The 0.5 doesn't show
  // up as a value.
  EXPECT_EQ(filter.values, (std::vector<std::vector<float>>{{3.0f}}));
  EXPECT_EQ(out.Channel(0), std::vector<float>(16, 0.0f));
  EXPECT_EQ(16, filter.GetTailCounter());
}

TEST(BaseCoreDSPFilterTest, ATailOf1000SamplesRingsForTwoBlocksOf512) {
  CFakeFilter filter(2, 1, {}, {}, {}, 1000);
  CBuffers in(2, 512, 1.0f), out(1, 512);
  filter.Process(Context(&in, &out, 512));
  EXPECT_EQ(0, filter.GetTailCounter());
  filter.inputChannelsSeen.clear();
  filter.calls.clear();

  // The result depends on the counter before the block is added: 0 and 512 are below 1000 and
  // ring, 1024 and 1536 are not. The second block therefore rings in full although the tail ends
  // inside it.
  const std::vector<bool> expected = {true, true, false, false};
  const std::vector<int64_t> counters = {512, 1024, 1536, 2048};
  for (size_t i = 0; i < expected.size(); ++i) {
    // A nonzero sample is planted before each block, so a block that left the output untouched
    // would fail.
    out.At(0, 0) = 9.0f;
    EXPECT_EQ(expected[i], filter.ProcessTail(Context(&in, &out, 512))) << "block " << i;
    EXPECT_EQ(counters[i], filter.GetTailCounter());
    // Ringing blocks process silence; idle ones write it.
    EXPECT_EQ(0.0f, out.At(0, 0));
  }
  // The tail ran on a silent input as wide as the filter's inputs.
  EXPECT_EQ(filter.inputChannelsSeen, (std::vector<int>{2, 2}));
  EXPECT_EQ(2, filter.idleCalls);
}

TEST(BaseCoreDSPFilterTest, NullStreamsSkipTheAudioButNotTheContextHook) {
  CFakeFilter filter(1, 1, {}, {}, {}, 1000);
  CBuffers out(1, 64);
  filter.ProcessTail(Context(nullptr, &out, 64));
  ASSERT_EQ(64, filter.GetTailCounter());
  filter.calls.clear();

  // Without an input stream no audio or parameter hook runs, yet the counter goes back from 64 to
  // 0.
  filter.Process(Context(nullptr, &out, 64));
  EXPECT_EQ(filter.calls, (Calls{"Process", "ProcessContext"}));
  EXPECT_EQ(0, filter.GetTailCounter());

  filter.ProcessTail(Context(nullptr, &out, 64));
  filter.calls.clear();
  // With no output either, the block is not counted: the counter stays at 64 and neither the idle
  // hook nor the context hook is called.
  EXPECT_FALSE(filter.ProcessTail(Context(nullptr, nullptr, 64)));
  EXPECT_EQ(filter.calls, (Calls{"ProcessTail"}));
  EXPECT_EQ(64, filter.GetTailCounter());
}

TEST(BaseCoreDSPFilterTest, TheTailCounterStopsShortOfTheLargestValue) {
  CFakeFilter filter(1, 1);
  CBuffers out(1, 512);
  // Adding 512 here would overflow a signed 64-bit value, which is undefined behaviour in C++, so
  // the counter must stay where it is.
  filter.SetTailCounter(INT64_MAX - 100);
  EXPECT_FALSE(filter.ProcessTail(Context(nullptr, &out, 512)));
  EXPECT_EQ(INT64_MAX - 100, filter.GetTailCounter());
  // The largest start that still advances by a full block: INT64_MAX - 513 + 512 = INT64_MAX - 1.
  // The next block would overflow and is not added.
  filter.SetTailCounter(INT64_MAX - 513);
  filter.ProcessTail(Context(nullptr, &out, 512));
  EXPECT_EQ(INT64_MAX - 1, filter.GetTailCounter());
  filter.ProcessTail(Context(nullptr, &out, 512));
  EXPECT_EQ(INT64_MAX - 1, filter.GetTailCounter());
}

TEST(BaseCoreDSPFilterTest, ACopyKeepsTheTailCounterAndTheDescriptions) {
  CFakeFilter filter(1, 1, {{"Gain", 0.5f}}, {"Level"}, {}, 1000, 12);
  CBuffers out(1, 100);
  bool ok = true;
  filter.Init(44100.0, ok);
  filter.ProcessTail(Context(nullptr, &out, 100));

  CFakeFilter copy(filter);
  EXPECT_EQ(100, copy.GetTailCounter());
  EXPECT_EQ(1000, copy.GetTailSize());
  EXPECT_EQ(12, copy.GetLatency());
  EXPECT_EQ(44100.0, copy.GetSampleRate());
  ASSERT_EQ(1, copy.GetParamsInfo().GetCount());
  EXPECT_STREQ("Gain", copy.GetParamsInfo().GetAt(0).GetName());
  // Different addresses show that the copy has its own parameter descriptions and doesn't point
  // into the source filter.
  EXPECT_NE(&filter.GetParamsInfo().GetAt(0), &copy.GetParamsInfo().GetAt(0));
  EXPECT_STREQ("Level", copy.GetOutputParamsInfo().GetAt(0).GetName());
}

// A filter that overrides none of the output queries.
class CPlainFilter : public CBaseCoreDSPFilter {
public:
  // The caller owns the returned object.
  IFilter* Clone() const override { return new CPlainFilter(*this); }
  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override { return m_product; }
  const IProcessInfo& GetProcessInfo() const override { return m_process; }

private:
  Nimbal::DataModel::Objects::CProductInfo m_product;
  CProcessInfo m_process{1, 1};
};

TEST(BaseCoreDSPFilterTest, OutputListsOfAFilterWithoutOutputsAreEmptyAndShared) {
  CPlainFilter a, b;
  EXPECT_EQ(0, a.GetOutputParamsValues().GetCount());
  EXPECT_EQ(0, a.GetStringOutputs().GetCount());
  EXPECT_EQ(0, a.GetCurveOutputs().GetCount());
  EXPECT_EQ(0, a.GetSurfaceOutputs().GetCount());
  EXPECT_EQ(0, a.GetCurveOutputsDirty().GetCount());
  EXPECT_EQ(0, a.GetSurfaceOutputsDirty().GetCount());
  // The two dirty lists must be separate objects although both are empty. Casting to void*
  // compares the addresses alone.
  EXPECT_NE(static_cast<void*>(&a.GetCurveOutputsDirty()), static_cast<void*>(&a.GetSurfaceOutputsDirty()));
  // Two filters return the same list object, so this empty default is not stored per filter.
  EXPECT_EQ(&a.GetCurveOutputs(), &b.GetCurveOutputs());
  EXPECT_EQ(0, a.GetLegacyPresets().GetCount());
  EXPECT_EQ(&a.GetLegacyPresets(), &b.GetLegacyPresets());
  EXPECT_EQ(nullptr, a.GetOutputDataSync());
  EXPECT_EQ(CBaseCoreDSPFilter::kDefaultMaxBlockSize, a.GetMaxBlockSize());
}

TEST(LegacyPresetsTest, ListCopiesItsPresetsAndCountsValuePresets) {
  const float values[2] = {-6.0f, 2.0f};
  const CLegacyPreset table[3] = {CLegacyPreset(0, "One", nullptr, 2, values), CLegacyPreset(1, "Two", "x", 2, values),
                                  CLegacyPreset(0, nullptr, nullptr, 0, nullptr)};
  CLegacyPresets presets(3, table);
  EXPECT_EQ(3, presets.GetCount());
  EXPECT_EQ(2, presets.GetValuePresetCount());
  EXPECT_STREQ("One", presets.GetPreset(0)->GetName());
  // This compares pointers, not text. The name was duplicated, so the list doesn't rely on the
  // table's strings. Null texts stay null.
  EXPECT_NE(table[0].GetName(), presets.GetPreset(0)->GetName());
  EXPECT_EQ(nullptr, presets.GetPreset(0)->GetSecondText());
  EXPECT_EQ(2.0f, presets.GetPreset(1)->GetValues().GetValue(1));
  EXPECT_EQ(nullptr, presets.GetPreset(2)->GetName());
  EXPECT_EQ(0, CLegacyPresets(0, nullptr).GetCount());
}

}  // namespace
