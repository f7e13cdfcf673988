/*
 * Exercises two linear faders sample by sample: CFilterBypassManager blends a filter's output with
 * its input, and CCrossFader blends two given inputs. Both keep a position from 0 to 1 and a
 * signed increment, and processing moves the position until it reaches the end that was selected.
 * Position 1 means the filter's output for the manager and the second input for the fader. Rate
 * and fade time must be set before a switch for it to ramp. Constant inputs make the mix readable
 * straight from the output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/CrossFader.h"
#include "Nimbal/Audio/DSP/FilterBypassManager.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;
using DSPTest::CFakeFilter;

CProcessContext Context(CBuffers& inputs, CBuffers& outputs, int samples) {
  CProcessContext context;
  context.inputs = &inputs.Streams();
  context.outputs = &outputs.Streams();
  context.samplesCount = samples;
  return context;
}

// 10 ms at 44100 Hz is 441 samples, so the step is 1/441, about 0.0022676.
const float kIncrement10ms = static_cast<float>(CLinearFade::StepFor(10.0f, 44100.0));

class BypassManagerTest : public testing::Test {
protected:
  void SetUp() override {
    manager.SetSampleRate(44100.0);
    manager.SetFadeTime(10.0f);
  }
  // Runs n samples of input 1.0 through the manager (the filter doubles it).
  void Run(int samples) {
    CBuffers in(1, samples, 1.0f), out(1, samples);
    manager.Process(filter, Context(in, out, samples));
    // Copied out because both buffers end with this function.
    last = out.Channel(0);
  }

  CFakeFilter filter{1, 1};
  CFilterBypassManager manager;
  std::vector<float> last;
};

TEST_F(BypassManagerTest, FadeIncrementGivesA441SampleFadeAt10msAnd44100Hz) {
  EXPECT_EQ(kIncrement10ms, manager.GetIncrement());
  EXPECT_EQ(1.0f, manager.GetPosition());
  EXPECT_NEAR(0.0022676, manager.GetIncrement(), 1e-7);

  manager.SetBypass(true);
  EXPECT_EQ(-kIncrement10ms, manager.GetIncrement());
  EXPECT_TRUE(manager.IsFading());
  // After 440 steps the position is about 1/441, still above 0. The 441st step reaches the end,
  // where it must be exactly 0 and not a rounding remainder.
  Run(440);
  EXPECT_TRUE(manager.IsFading());
  EXPECT_GT(manager.GetPosition(), 0.0f);
  Run(1);
  EXPECT_FALSE(manager.IsFading());
  EXPECT_EQ(0.0f, manager.GetPosition());
}

TEST_F(BypassManagerTest, FadingMixesTheInputWithTheFilterOutput) {
  manager.SetBypass(true);
  Run(4);
  // Processed 2.0, unprocessed 1.0, ramp 1, 1 - i, 1 - 2i, 1 - 3i.
  for (int k = 0; k < 4; ++k) {
    // The ramp is read before it is stepped, so the first sample is still the full filter output,
    // 2.0.
    const float c = 1.0f - k * kIncrement10ms;
    EXPECT_NEAR((2.0f - 1.0f) * c + 1.0f, last[k], 1e-6f) << k;
  }
  // The filter processed the block into the work streams, not the outputs.
  ASSERT_EQ(1u, filter.outputsSeen.size());
  // While fading, the unprocessed input is needed for the mix, so the filter writes to the
  // manager's own streams.
  EXPECT_EQ(&manager.GetWorkStreams(), filter.outputsSeen[0]);
}

TEST_F(BypassManagerTest, AReversalMidFadeTurnsBackFromWhereTheRampStands) {
  manager.SetBypass(true);
  // 100 steps down leave the position near 0.773. The reversal changes just the sign of the
  // increment, so the signal doesn't jump.
  Run(100);
  const float position = manager.GetPosition();
  manager.SetBypass(false);
  EXPECT_EQ(position, manager.GetPosition());
  EXPECT_EQ(kIncrement10ms, manager.GetIncrement());
  EXPECT_TRUE(manager.IsFading());
  Run(50);
  EXPECT_GT(manager.GetPosition(), position);
  // 50 steps up leave about 50 to go, so this block passes the end and the position must be held
  // at 1.
  Run(100);
  EXPECT_FALSE(manager.IsFading());
  EXPECT_EQ(1.0f, manager.GetPosition());
  Run(8);
  EXPECT_EQ(last, std::vector<float>(8, 2.0f));
}

TEST_F(BypassManagerTest, BypassAndBackWithinOneBlockKeepsThePosition) {
  manager.SetBypass(true);
  manager.SetBypass(false);
  EXPECT_EQ(1.0f, manager.GetPosition());
  EXPECT_GT(manager.GetIncrement(), 0.0f);
  // No sample was processed between the two switches, so the ramp never left 1 and the output is
  // the plain filter signal.
  Run(16);
  EXPECT_EQ(last, std::vector<float>(16, 2.0f));
  EXPECT_FALSE(manager.IsFading());
}

TEST(BypassManagerSwitchTest, WithoutARateOrFadeTimeTheSwitchIsImmediate) {
  // Three ways to have no usable ramp: no rate set, a rate of 0, and a valid rate with a fade time
  // of 0. In each the increment is 0 and the switch must take effect at once, not wait for a fade
  // that can't advance.
  for (int setup = 0; setup < 3; ++setup) {
    CFakeFilter filter(1, 1);
    CFilterBypassManager manager;
    if (setup == 1) manager.SetSampleRate(0.0);
    if (setup == 2) manager.SetSampleRate(44100.0);
    manager.SetFadeTime(setup == 2 ? 0.0f : 10.0f);
    EXPECT_EQ(0.0f, manager.GetIncrement()) << setup;
    manager.SetBypass(true);
    EXPECT_FALSE(manager.IsFading());
    CBuffers in(1, 8, 1.0f), out(1, 8);
    manager.Process(filter, Context(in, out, 8));
    EXPECT_EQ(out.Channel(0), std::vector<float>(8, 1.0f)) << setup;
    manager.SetBypass(false);
    manager.Process(filter, Context(in, out, 8));
    EXPECT_EQ(out.Channel(0), std::vector<float>(8, 2.0f)) << setup;
  }
}

TEST(BypassManagerSwitchTest, AFadeAfterAnImmediateSwitchStartsFromTheRealState) {
  CFakeFilter filter(1, 1);
  CFilterBypassManager manager;
  manager.SetSampleRate(44100.0);
  manager.SetFadeTime(0.0f);
  manager.SetBypass(true);  // immediate
  manager.SetFadeTime(10.0f);
  manager.SetBypass(false);
  CBuffers in(1, 4, 1.0f), out(1, 4);
  manager.Process(filter, Context(in, out, 4));
  // Fades in from the unprocessed signal instead of jumping to the filter's.
  EXPECT_EQ(1.0f, out.At(0, 0));
  // Three steps up from 0 give 1 + 3/441, about 1.007. Had the immediate switch left the position
  // at 1, the output would start at 2.0.
  EXPECT_LT(out.At(0, 3), 1.1f);
}

TEST_F(BypassManagerTest, ABypassedFilterPassesItsInputBitExactAndKeepsRunningItsTail) {
  manager.SetBypass(true);
  // Exactly one fade length, so the bypass is complete before the logs are cleared.
  Run(441);
  ASSERT_FALSE(manager.IsFading());
  filter.calls.clear();
  filter.inputsSeen.clear();
  filter.outputsSeen.clear();

  CBuffers in = CBuffers::Ramp(1, 64, 0.1f, 0.0f, 0.37f);
  CBuffers out(1, 64);
  for (int block = 0; block < 3; ++block) manager.Process(filter, Context(in, out, 64));
  // Exact comparison: the input is copied and not mixed with a factor, which could round.
  EXPECT_EQ(out.Channel(0), in.Channel(0));
  int tails = 0;
  for (size_t i = 0; i < filter.calls.size(); ++i) {
    EXPECT_NE("Process", filter.calls[i]);
    if (filter.calls[i] == "ProcessTail") ++tails;
  }
  EXPECT_EQ(3, tails);
  for (size_t i = 0; i < filter.inputsSeen.size(); ++i) {
    // The bypassed filter gets no input and writes to the work streams, so its tail runs down
    // without reaching the output.
    EXPECT_EQ(nullptr, filter.inputsSeen[i]);
    EXPECT_EQ(&manager.GetWorkStreams(), filter.outputsSeen[i]);
  }

  // In place: the block is left as it is.
  CBuffers same = CBuffers::Ramp(1, 64, -1.0f, 0.0f, 0.01f);
  const std::vector<float> before = same.Channel(0);
  // Input and output are the same buffer here, so writing the filter's tail to the outputs would
  // destroy the signal to be passed on.
  manager.Process(filter, Context(same, same, 64));
  EXPECT_EQ(before, same.Channel(0));
}

TEST_F(BypassManagerTest, ABypassedTailIsSilentWhileTheFilterTailRuns) {
  CFakeFilter ringing(1, 1, {}, {}, {}, 10000);
  manager.SetBypass(true);
  CBuffers in(1, 441, 1.0f), out(1, 441);
  manager.Process(ringing, Context(in, out, 441));
  ASSERT_FALSE(manager.IsFading());

  CBuffers tailOut(1, 64, 5.0f);
  // The result reports the filter's own tail, still ringing within its 10000 samples, although
  // what is heard is silence. The 5.0 in the buffer must be overwritten.
  EXPECT_TRUE(manager.ProcessTail(ringing, Context(in, tailOut, 64)));
  EXPECT_EQ(tailOut.Channel(0), std::vector<float>(64, 0.0f));
}

TEST_F(BypassManagerTest, AFadingTailMixesSilenceWithTheFilterTail) {
  CFakeFilter ringing(1, 1, {}, {}, {}, 10000);
  manager.SetBypass(true);
  CBuffers in(1, 8, 1.0f), out(1, 8, 5.0f);
  EXPECT_TRUE(manager.ProcessTail(ringing, Context(in, out, 8)));
  // The fake's tail is silence too: silence either way.
  EXPECT_EQ(out.Channel(0), std::vector<float>(8, 0.0f));
  EXPECT_TRUE(manager.IsFading());
  float position = 1.0f;
  // Steps in float one by one, as 1 - 8 * step could round differently and the comparison is
  // exact.
  for (int k = 0; k < 8; ++k) position -= kIncrement10ms;
  EXPECT_EQ(position, manager.GetPosition());
}

TEST(BypassManagerCopyTest, ACopyTakesTheStateButNotTheWorkStreams) {
  CFakeFilter filter(2, 2);
  CFilterBypassManager manager;
  manager.SetSampleRate(48000.0);
  manager.SetFadeTime(5.0f);
  manager.Prepare(filter, 256);
  // The copy is taken with a fade pending, so direction and progress must carry over while the
  // work streams stay behind.
  manager.SetBypass(true);
  CFilterBypassManager copy(manager);
  EXPECT_EQ(48000.0, copy.GetSampleRate());
  EXPECT_TRUE(copy.IsFading());
  EXPECT_TRUE(copy.IsBypassed());
  EXPECT_EQ(manager.GetIncrement(), copy.GetIncrement());
  EXPECT_EQ(0, copy.GetWorkStreams().GetCount());
}

class CrossFaderTest : public testing::Test {
protected:
  void Run(int samples) {
    CBuffers first(1, samples, 1.0f), second(1, samples, 3.0f), out(1, samples);
    fader.Process(first.Streams(), second.Streams(), out.Streams(), samples);
    last = out.Channel(0);
  }
  CCrossFader fader;
  std::vector<float> last;
};

TEST_F(CrossFaderTest, FadesOverTheFadeTime) {
  fader.SetSampleRate(44100.0);
  fader.SetFadeTime(10.0f);
  // The first input is selected by default, so the increment points down even before any switch.
  EXPECT_EQ(-kIncrement10ms, fader.GetIncrement());
  Run(4);
  EXPECT_EQ(last, std::vector<float>(4, 1.0f));
  fader.Select(true);
  EXPECT_TRUE(fader.IsSecondSelected());
  Run(441);
  EXPECT_EQ(1.0f, last[0]);
  // The last sample of the fade is mixed at position 440/441, about 2.995. The full 3.0 first
  // appears in the next block.
  EXPECT_LT(last[440], 3.0f);
  EXPECT_FALSE(fader.IsFading());
  EXPECT_EQ(1.0f, fader.GetPosition());
  Run(4);
  EXPECT_EQ(last, std::vector<float>(4, 3.0f));
}

TEST_F(CrossFaderTest, FadeTimeZeroSwitchesAfterTheFirstSample) {
  fader.SetSampleRate(44100.0);
  fader.SetFadeTime(0.0f);
  fader.Select(true);
  Run(4);
  // The first sample is mixed at the old position 0, and the single step then covers the whole
  // range.
  EXPECT_EQ(last, (std::vector<float>{1.0f, 3.0f, 3.0f, 3.0f}));
  EXPECT_FALSE(fader.IsFading());
}

TEST_F(CrossFaderTest, WithoutARateOneBlockStaysOnThePreviousInput) {
  fader.Select(true);
  EXPECT_TRUE(fader.IsFading());
  // Without a rate there is no step length, so this block keeps the old input and the switch
  // completes at its end. Unlike the bypass manager, the fader reports a fade until then.
  Run(4);
  EXPECT_EQ(last, std::vector<float>(4, 1.0f));
  Run(4);
  EXPECT_EQ(last, std::vector<float>(4, 3.0f));
  // And back again.
  fader.Select(false);
  Run(4);
  EXPECT_EQ(last, std::vector<float>(4, 3.0f));
  Run(4);
  EXPECT_EQ(last, std::vector<float>(4, 1.0f));
}

TEST_F(CrossFaderTest, SetSampleRateEndsAFadeAtTheSelection) {
  fader.SetSampleRate(44100.0);
  fader.SetFadeTime(10.0f);
  fader.Select(true);
  Run(10);
  // Ten steps have brought the position to about 0.023. A new rate doesn't rescale the running
  // fade but jumps to the selected end.
  fader.SetSampleRate(48000.0);
  EXPECT_FALSE(fader.IsFading());
  EXPECT_EQ(1.0f, fader.GetPosition());
}

}  // namespace
