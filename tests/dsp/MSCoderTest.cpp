/*
 * Tests the mid/side encoder and decoder, first as separate filters and then as a pair in a
 * CFilterChain under one switch. The encoder replaces left and right by mid and side, and the
 * decoder restores them, both in place on two channels. In the chain the pair shares one bypass
 * section, so both must change state in the same block; with only one of them active the output
 * would stay encoded or be decoded without need.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/FilterChain.h"
#include "Nimbal/Audio/DSP/Filters/MSEncoder.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "support/AllocationCounter.h"
#include "support/AudioBuffers.h"

namespace {

using namespace Nimbal::Audio::DSP;
using Nimbal::Audio::DSP::Filters::CMSDecoder;
using Nimbal::Audio::DSP::Filters::CMSEncoder;
using DSPTest::CBuffers;
using DSPTest::MakeVariations;

TEST(MSCoderTest, EncodesHalvedSumAndRightMinusLeftAndDecodesBackExactly) {
  struct CCase {
    float l, r, mid, side;
  };
  // Mid is (l + r) / 2 and side is (r - l) / 2: for -3 and 5 that gives 1 and 4, and decoding
  // gives 1 - 4 = -3 and 1 + 4 = 5. The values are short binary fractions, so the round trip is
  // exact. In place, both inputs must be read before either result is written.
  const CCase cases[] = {
      {1.0f, 0.0f, 0.5f, -0.5f}, {1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.5f, 0.5f},
      {-3.0f, 5.0f, 1.0f, 4.0f}, {0.25f, 0.25f, 0.25f, 0.0f},  // a mono signal has no side
  };
  CMSEncoder encoder;
  CMSDecoder decoder;
  bool ok = true;
  encoder.Init(44100.0, ok);
  decoder.Init(44100.0, ok);
  const int n = sizeof(cases) / sizeof(cases[0]);
  CBuffers io(2, n);
  for (int i = 0; i < n; ++i) {
    io.At(0, i) = cases[i].l;
    io.At(1, i) = cases[i].r;
  }
  // In place, as the chain runs them.
  NimbalTest::ProcessBlock(encoder, io, io);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(cases[i].mid, io.At(0, i)) << i;
    EXPECT_EQ(cases[i].side, io.At(1, i)) << i;
  }
  NimbalTest::ProcessBlock(decoder, io, io);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(cases[i].l, io.At(0, i)) << i;
    EXPECT_EQ(cases[i].r, io.At(1, i)) << i;
  }
}

TEST(MSCoderTest, DescribeThemselvesAsTwoInTwoOutWithoutParameters) {
  CMSEncoder encoder;
  CMSDecoder decoder;
  EXPECT_STREQ("M/S Encoder", encoder.GetProductInfo().GetName());
  EXPECT_STREQ("M/S Decoder", decoder.GetProductInfo().GetName());
  for (IFilter* filter : {static_cast<IFilter*>(&encoder), static_cast<IFilter*>(&decoder)}) {
    EXPECT_EQ(2, filter->GetProcessInfo().GetInputs().GetCount());
    EXPECT_EQ(2, filter->GetProcessInfo().GetOutputs().GetCount());
    EXPECT_EQ(0, filter->GetParamsInfo().GetCount());
    EXPECT_EQ(0, filter->GetTailSize());
  }
  std::unique_ptr<IFilter> clone(decoder.Clone());
  CBuffers io(2, 1);
  io.At(0, 0) = 1.0f;
  io.At(1, 0) = 2.0f;
  NimbalTest::ProcessBlock(*clone, io, io);
  // Mid 1 and side 2 decode to 1 - 2 = -1 and 1 + 2 = 3, so the clone works as a decoder without
  // Init.
  EXPECT_EQ(-1.0f, io.At(0, 0));
  EXPECT_EQ(3.0f, io.At(1, 0));
}

TEST(MSCoderTest, SkipsBlocksWithFewerThanTwoStreams) {
  CMSEncoder encoder;
  CBuffers in1(1, 4, 1.0f);
  CBuffers in2(2, 4, 1.0f);
  CBuffers out1(1, 4, 7.0f);
  CBuffers out2(2, 4, 7.0f);
  // Either side having a single stream is enough to skip the block, and the outputs then keep
  // their 7.0 instead of being cleared.
  NimbalTest::ProcessBlock(encoder, in1, out2);
  NimbalTest::ProcessBlock(encoder, in2, out1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(7.0f, out1.At(0, i));
    EXPECT_EQ(7.0f, out2.At(0, i));
    EXPECT_EQ(7.0f, out2.At(1, i));
  }
}

// The encoder first, the decoder last, both switched by one "M/S" parameter.
class MSSwitchTest : public testing::Test {
protected:
  void SetUp() override {
    // The filters are members of the fixture, so false is passed here, unlike the chain tests that
    // pass true for filters made with new.
    chain.AddFilter(&encoder, false);
    section = chain.AddBypassSection("M/S", false);
    chain.AddFilter(&decoder, false);
    // This joins the filter added last, the decoder, to the section made for the encoder, so it
    // has to follow the decoder's AddFilter.
    chain.AddToBypassSection(section);
    bool ok = true;
    chain.Init(44100.0, ok);
  }
  // The index is the order of the AddFilter calls in SetUp. The bypass manager is dereferenced
  // unchecked, which relies on both filters having been put into the section.
  CFilterBypassManager& Encoder() { return *chain.GetItem(0).GetBypassManager(); }
  CFilterBypassManager& Decoder() { return *chain.GetItem(1).GetBypassManager(); }
  // One block whose variations start "M/S" at value.
  void Block(float value, int samples) {
    CBuffers io(2, samples, 0.5f);
    const CDynamicParamsVariations variations = MakeVariations({{value}});
    NimbalTest::ProcessBlock(chain, io, io, &variations);
  }

  // Both filters are declared before the chain, so the chain, which refers to them, is destroyed
  // first.
  CMSEncoder encoder;
  CMSDecoder decoder;
  CFilterChain chain{2};
  int section = -1;
};

TEST_F(MSSwitchTest, BothFiltersSwitchAtOneHalfInTheSameBlockAndFadeForTenMilliseconds) {
  ASSERT_EQ(0, section);
  ASSERT_EQ(1, chain.GetParamsInfo().GetCount());
  EXPECT_STREQ("M/S", chain.GetParamsInfo().GetAt(0).GetName());
  // Built in the default state, off; a block with "M/S" at 0 keeps them so.
  Block(0.0f, 441);
  EXPECT_TRUE(Encoder().IsBypassed());
  EXPECT_TRUE(Decoder().IsBypassed());
  EXPECT_FALSE(Encoder().IsFading());
  EXPECT_FALSE(Decoder().IsFading());

  Block(0.5f, 440);
  // The state changes as soon as the switch does, while the fade is still running: after 440 of
  // 441 samples the filters are active and fading at once.
  EXPECT_TRUE(Encoder().IsActive());
  EXPECT_TRUE(Decoder().IsActive());
  EXPECT_TRUE(Encoder().IsFading());
  EXPECT_TRUE(Decoder().IsFading());
  EXPECT_EQ(Encoder().GetPosition(), Decoder().GetPosition());
  Block(0.5f, 1);  // 441 samples: 10 ms at 44.1 kHz
  EXPECT_FALSE(Encoder().IsFading());
  EXPECT_FALSE(Decoder().IsFading());

  // Just under one half already counts as off, so the threshold itself belongs to the on state.
  Block(0.49f, 1);
  EXPECT_TRUE(Encoder().IsBypassed());
  EXPECT_TRUE(Decoder().IsBypassed());
}

TEST_F(MSSwitchTest, TheSwitchedPairIsTransparentOnceTheFadesAreOverAndAllocatesNothing) {
  for (float value : {1.0f, 0.0f}) {
    // Run out the 441-sample fade first, because during a fade the output is a mixture and would
    // not equal the input.
    Block(value, 441);
    CBuffers io = CBuffers::Ramp(2, 64, -1.0f, 0.5f, 0.03125f);
    CBuffers expected(io);
    const CDynamicParamsVariations variations = MakeVariations({{value}});
    // Counting starts after the buffers and variations are built, so that only allocations made
    // while the chain processes are seen.
    NimbalTest::CAllocationScope scope;
    NimbalTest::ProcessBlock(chain, io, io, &variations);
    EXPECT_EQ(0, scope.GetCount());
    EXPECT_EQ(expected.Channel(0), io.Channel(0)) << value;
    EXPECT_EQ(expected.Channel(1), io.Channel(1)) << value;
  }
}

}  // namespace
