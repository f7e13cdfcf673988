/*
 * Checks that audio processing does not allocate memory once everything is set up. A first test
 * makes sure the counting scope itself works, since a counter stuck at zero would let the real
 * check pass. The fixture then builds and prepares a filter chain, a bypass manager and a cross
 * fader, and reserves room for the parameter ramps. Its Block method plays the part of the host
 * for one block, and the last test calls it with changing sizes and switches inside one open
 * scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/CrossFader.h"
#include "Nimbal/Audio/DSP/FilterBypassManager.h"
#include "Nimbal/Audio/DSP/FilterChain.h"
#include "Nimbal/Audio/DSP/Filters/Gain.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;
using DSPTest::CFakeFilter;
using NimbalTest::CAllocationScope;

// Allocations the optimiser cannot drop: their results escape.
void* volatile g_sink = nullptr;

TEST(AllocationCounterTest, CountsThisThreadsAllocationsWhileAScopeIsOpen) {
  // Results are kept here and checked after the scope closes, so allocations made by the
  // assertions cannot be counted.
  long counts[3] = {};
  {
    CAllocationScope scope;
    counts[0] = scope.GetCount();
    std::unique_ptr<int> one(new int(1));
    g_sink = one.get();
    std::unique_ptr<float[]> many(new float[64]);
    g_sink = many.get();
    counts[1] = scope.GetCount();
    {
      CAllocationScope inner;
      std::vector<int> grown(100);
      g_sink = grown.data();
      counts[2] = inner.GetCount();
    }
    // Packs two results into one number: the inner scope counts only the vector, 1, and the outer
    // one has by now counted 3, which makes 100 * 3 + 1 = 301. Nested allocations therefore belong
    // to both scopes.
    counts[2] += 100 * scope.GetCount();
  }
  EXPECT_EQ(0, counts[0]);
  EXPECT_EQ(2, counts[1]);
  EXPECT_EQ(301, counts[2]);
}

// A product-like chain: a core with parameters, a gain stage behind a section,
// an analyser without outputs behind a section, and a ringing stage whose
// section starts off; the host drives it through a master bypass manager.
class NoAllocationTest : public testing::Test {
protected:
  static constexpr int kMaxBlock = 512;

  // Whatever needs memory has to be done here, before the test opens its scope.
  void SetUp() override {
    CFakeFilter* core = new CFakeFilter(2, 2, {{"Low", 0.0f}, {"High", 1.0f}});
    CFakeFilter* analyser = new CFakeFilter(2, 0, {{"Speed", 0.5f}}, {"Peak", "Max"}, {"Spectrum"});
    CFakeFilter* ringing = new CFakeFilter(2, 2, {{"Decay", 0.3f}}, {}, {}, 1000);
    // Recording would grow vectors during processing and spoil the count.
    for (CFakeFilter* filter : {core, analyser, ringing}) filter->recording = false;
    chain.AddFilter(core, true);
    chain.ExposeAllParams("Core ");
    chain.AddFilter(new Filters::CGain(), true);
    chain.ExposeAllParams();
    gainSection = chain.AddBypassSection("Gain On", true);
    chain.AddFilter(analyser, true);
    chain.ExposeParam(0);
    chain.ExposeAllOutputParams("Meter ");
    chain.ExposeAllCurveOutputs();
    analyserSection = chain.AddBypassSection("Meter On", true);
    chain.AddFilter(ringing, true);
    ringingSection = chain.AddBypassSection("Tail On", false);

    // Set before Init, and to the same limit as the bypass manager and the buffers below. No block
    // in the test is larger.
    chain.SetMaxBlockSize(kMaxBlock);
    bool ok = true;
    chain.Init(44100.0, ok);
    ASSERT_TRUE(ok);
    master.SetSampleRate(44100.0);
    master.SetFadeTime(10.0f);
    master.Prepare(chain, kMaxBlock);
    fader.SetSampleRate(44100.0);
    fader.SetFadeTime(10.0f);

    const CParamsValues defaults = CParamsValues::FromDefaults(chain.GetParamsInfo());
    // Both lists start at the defaults, so the first block ramps only what the test has changed.
    current.reset(new CParamsValues(defaults));
    targets.reset(new CParamsValues(defaults));
    // A ramp needs two entries, the start values and the increments. Reserving them here keeps the
    // first SetRamp from allocating inside the scope.
    variations.Reserve(2, defaults.GetCount());
  }

  // One host block: ramp the parameters, trim, run, refresh the outputs.
  void Block(int samples, bool tail) {
    // SetRamp also moves current on to the targets, so the next block starts where this one ends.
    // A block of 0 samples leaves current as it is.
    variations.SetRamp(*current, *targets, samples);
    // Drops the increments when nothing moves. Their storage stays, so the next ramp can bring the
    // entry back without allocating.
    variations.TrimTrailingZeroVariations();
    CProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &out.Streams();
    context.samplesCount = samples;
    context.variations = &variations;
    if (tail) {
      master.ProcessTail(chain, context);
    } else {
      master.Process(chain, context);
    }
    fader.Process(in.Streams(), out.Streams(), out.Streams(), samples);
    chain.UpdateOutputs();
  }

  CFilterChain chain{4};
  CFilterBypassManager master;
  CCrossFader fader;
  int gainSection = -1;
  int analyserSection = -1;
  int ringingSection = -1;
  std::unique_ptr<CParamsValues> current;
  std::unique_ptr<CParamsValues> targets;
  CDynamicParamsVariations variations;
  CBuffers in = CBuffers::Ramp(2, kMaxBlock, 0.25f, 0.125f, 0.0f);
  CBuffers out{2, kMaxBlock};
};

TEST_F(NoAllocationTest, ProcessingRampsBypassesFadesAndTailsAllocateNothing) {
  CAllocationScope scope;
  // Includes the largest block, a single sample and an empty block.
  const int sizes[] = {kMaxBlock, 64, 1, 0, 300, kMaxBlock, 32, 7};
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < static_cast<int>(sizeof(sizes) / sizeof(sizes[0])); ++b) {
      const int n = sizes[b];
      // Move a few parameters, switch sections and the master bypass now and then.
      targets->SetValue(0, static_cast<float>((b + round) % 5));
      targets->SetValue(2, b % 2 == 0 ? -6.0f : 3.0f);
      targets->SetValue(gainSection, b % 3 == 0 ? 0.0f : 1.0f);
      targets->SetValue(analyserSection, b % 4 == 1 ? 0.0f : 1.0f);
      // Alternates from block to block and swaps with the round, so each block size meets this
      // section both on and off.
      targets->SetValue(ringingSection, (b + round) % 2 == 0 ? 1.0f : 0.0f);
      // On for blocks 2 and 7. Block 7 is also a tail block, so the tail runs under bypass too.
      master.SetBypass(b % 5 == 2);
      fader.Select(b % 2 == 1);
      if (b == 4) chain.SetParamsValues(*targets);
      Block(n, b % 4 == 3);
    }
  }
  // A few tail blocks with the master bypassed.
  master.SetBypass(true);
  // Four blocks make 2048 samples, more than the 1000 given to the ringing filter.
  for (int b = 0; b < 4; ++b) Block(kMaxBlock, true);
  EXPECT_EQ(0, scope.GetCount());
}

}  // namespace
