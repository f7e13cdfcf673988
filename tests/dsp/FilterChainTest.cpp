/*
 * Drives CFilterChain with fake filters that double the samples they process and log the buffers,
 * variations and calls they receive. A test adds the fakes, wraps its buffers with Context, runs
 * Process or ProcessTail, then compares logged stream addresses and output values. The addresses
 * show whether a filter read the inputs or worked in place on the outputs, and the factors of two
 * in the values show how many filters touched a channel.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/FilterChain.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;
using DSPTest::CFakeFilter;
using DSPTest::MakeVariations;
using Calls = std::vector<std::string>;

// The context points at the stream vectors inside the buffers, so both buffers must outlive the
// call that uses it. Passing one buffer for both arguments gives in-place processing.
CProcessContext Context(CBuffers& inputs, CBuffers& outputs, int samples,
                        const IParamsVariations* variations = nullptr) {
  CProcessContext context;
  context.inputs = &inputs.Streams();
  context.outputs = &outputs.Streams();
  context.samplesCount = samples;
  context.variations = variations;
  return context;
}

TEST(FilterChainTest, TheFirstSubFilterReadsTheInputsAndTheRestWorkInPlace) {
  CFilterChain chain(2);
  CFakeFilter* first = new CFakeFilter(2, 2);
  CFakeFilter* second = new CFakeFilter(2, 2);
  chain.AddFilter(first, true);
  chain.AddFilter(second, true);
  CBuffers in(2, 4, 1.0f), out(2, 4);
  chain.Process(Context(in, out, 4));
  EXPECT_EQ(&in.Streams(), first->inputsSeen[0]);
  EXPECT_EQ(&out.Streams(), first->outputsSeen[0]);
  EXPECT_EQ(&out.Streams(), second->inputsSeen[0]);
  // Two doublings turn 1.0 into 4.0, while the input buffer keeps its 1.0 because the first filter
  // already writes to the outputs.
  EXPECT_EQ(out.Channel(1), std::vector<float>(4, 4.0f));
  EXPECT_EQ(in.Channel(0), std::vector<float>(4, 1.0f));

  // Fully in place: the same vector in and out.
  chain.Process(Context(in, in, 4));
  EXPECT_EQ(in.Channel(0), std::vector<float>(4, 4.0f));
}

TEST(FilterChainTest, ANarrowFirstWriterLeavesTheOtherChannelsCarryingTheInput) {
  CFilterChain chain(2);
  CFakeFilter* narrow = new CFakeFilter(1, 1);
  CFakeFilter* wide = new CFakeFilter(2, 2);
  chain.AddFilter(narrow, true);
  chain.AddFilter(wide, true);
  CBuffers in = CBuffers::Ramp(2, 4, 1.0f, 10.0f, 0.0f);  // channel 0: 1, channel 1: 11
  CBuffers out(2, 4, -5.0f);
  chain.Process(Context(in, out, 4));
  // The first writer covers one of two channels, so it runs on the outputs, which must already
  // hold a copy of the input. Channel 1 then brings 11 rather than the initial -5 to the wide
  // filter: 11 * 2 = 22, while channel 0 gets 1 * 2 * 2 = 4.
  EXPECT_EQ(&out.Streams(), narrow->inputsSeen[0]);
  EXPECT_EQ(wide->inputChannelsSeen[0], 2);
  EXPECT_EQ(out.Channel(0), std::vector<float>(4, 4.0f));
  EXPECT_EQ(out.Channel(1), std::vector<float>(4, 22.0f));
}

TEST(FilterChainTest, ASubFilterWithoutOutputsDoesNotBreakTheChain) {
  CFilterChain chain(3);
  CFakeFilter* analyser = new CFakeFilter(2, 0);
  CFakeFilter* writer = new CFakeFilter(2, 2);
  CFakeFilter* last = new CFakeFilter(2, 2);
  chain.AddFilter(analyser, true);
  chain.AddFilter(writer, true);
  chain.AddFilter(last, true);
  CBuffers in(2, 4, 1.0f), out(2, 4);
  chain.Process(Context(in, out, 4));
  EXPECT_EQ(&in.Streams(), analyser->inputsSeen[0]);
  // The analyser writes nothing, so the outputs carry no signal yet and the writer must still read
  // the inputs. Reading moves to the outputs only after the writer has run.
  EXPECT_EQ(&in.Streams(), writer->inputsSeen[0]);
  EXPECT_EQ(&out.Streams(), last->inputsSeen[0]);
  EXPECT_EQ(out.Channel(0), std::vector<float>(4, 4.0f));
}

TEST(FilterChainTest, EmptyVariationsReachTheSubFiltersAsNullInProcessButNotInTheTail) {
  CFilterChain chain(1);
  CFakeFilter* filter = new CFakeFilter(1, 1, {{"A", 0.0f}});
  chain.AddFilter(filter, true);
  chain.ExposeAllParams();
  CBuffers io(1, 4);
  CDynamicParamsVariations empty;
  chain.Process(Context(io, io, 4, &empty));
  chain.Process(Context(io, io, 4, nullptr));
  chain.ProcessTail(Context(io, io, 4, &empty));
  chain.ProcessTail(Context(io, io, 4, nullptr));
  // The log holds two Process calls followed by two ProcessTail calls. Process replaces an empty
  // set with null, while ProcessTail hands it on as an empty object, hence the single false at
  // index 2.
  EXPECT_EQ(filter->variationsNull, (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(filter->variations[2].empty());

  CDynamicParamsVariations one = MakeVariations({{2.0f}});
  chain.Process(Context(io, io, 4, &one));
  EXPECT_EQ(filter->variations.back(), (std::vector<std::vector<float>>{{2.0f}}));
}

TEST(FilterChainTest, TailAndLatencyAreSums) {
  CFilterChain chain(2);
  chain.AddFilter(new CFakeFilter(1, 1, {}, {}, {}, 100, 0), true);
  chain.AddFilter(new CFakeFilter(1, 1, {}, {}, {}, 250, 64), true);
  EXPECT_EQ(350, chain.GetTailSize());
  EXPECT_EQ(64, chain.GetLatency());

  // INT_MAX + INT_MAX does not fit in an int, so the sum of the tails must stop at INT_MAX instead
  // of wrapping.
  CFilterChain huge(2);
  huge.AddFilter(new CFakeFilter(1, 1, {}, {}, {}, INT_MAX, 0), true);
  huge.AddFilter(new CFakeFilter(1, 1, {}, {}, {}, INT_MAX, 0), true);
  EXPECT_EQ(INT_MAX, huge.GetTailSize());
}

class ChainTailTest : public testing::Test {
protected:
  void Add(int tail) {
    CFakeFilter* filter = new CFakeFilter(1, 1, {}, {}, {}, tail);
    chain.AddFilter(filter, true);
    filters.push_back(filter);
  }
  bool Tail() {
    // Clearing the logs first makes calls[0] the first call of this pass, even if Tail is run more
    // than once.
    for (CFakeFilter* filter : filters) filter->calls.clear();
    return chain.ProcessTail(Context(in, out, 8));
  }
  CFilterChain chain{3};
  std::vector<CFakeFilter*> filters;
  CBuffers in{1, 8, 1.0f};
  CBuffers out{1, 8};
};

TEST_F(ChainTailTest, SubFiltersAfterTheFirstRingingOneProcessItsTailInPlace) {
  Add(0);
  Add(1000);
  Add(0);
  EXPECT_TRUE(Tail());
  EXPECT_EQ(filters[0]->calls[0], "ProcessTail");
  EXPECT_EQ(filters[1]->calls[0], "ProcessTail");
  // The second filter still rings, so its output is ordinary signal to the third one, which
  // therefore gets Process instead of ProcessTail.
  EXPECT_EQ(filters[2]->calls[0], "Process");
  EXPECT_EQ(&out.Streams(), filters[2]->inputsSeen.back());
  EXPECT_EQ(&out.Streams(), filters[2]->outputsSeen.back());
}

TEST_F(ChainTailTest, WhenNothingRingsEverySubFilterRunsItsOwnTail) {
  Add(0);
  Add(0);
  Add(0);
  EXPECT_FALSE(Tail());
  for (CFakeFilter* filter : filters) EXPECT_EQ(filter->calls[0], "ProcessTail");
  EXPECT_EQ(out.Channel(0), std::vector<float>(8, 0.0f));
}

TEST(FilterChainTest, AChainWithoutSubFiltersLeavesTheOutputsAlone) {
  CFilterChain chain(0);
  CBuffers in(1, 4, 1.0f), out(1, 4, 7.0f);
  EXPECT_EQ(0, chain.GetTailSize());
  EXPECT_EQ(0, chain.GetLatency());
  chain.Process(Context(in, out, 4));
  EXPECT_FALSE(chain.ProcessTail(Context(in, out, 4)));
  EXPECT_EQ(out.Channel(0), std::vector<float>(4, 7.0f));
}

TEST(FilterChainTest, ABypassedSectionLeavesTheBlockUnchangedInTheChain) {
  CFilterChain chain(2);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  // The section takes in just one of the two filters, the one added last: with both bypassed the
  // settled output would be 1.0, not 2.0.
  chain.AddBypassSection("Second", true);
  bool ok = true;
  chain.Init(44100.0, ok);
  const float off = 0.0f;
  chain.SetParamsValues(CParamsValues(1, &off));
  CBuffers in(1, 512, 1.0f), out(1, 512);
  chain.Process(Context(in, out, 512));  // fades out over 441 samples
  // The fade begins at the full effect, 1 * 2 * 2 = 4, and has reached the bypassed value 2 by
  // sample 441, so sample 511 lies safely past its end.
  EXPECT_EQ(4.0f, out.At(0, 0));
  EXPECT_LT(out.At(0, 200), 4.0f);
  EXPECT_EQ(2.0f, out.At(0, 511));
  chain.Process(Context(in, out, 512));
  EXPECT_EQ(out.Channel(0), std::vector<float>(512, 2.0f));
}

}  // namespace
