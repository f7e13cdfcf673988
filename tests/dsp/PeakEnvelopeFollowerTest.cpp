/*
 * Checks the arithmetic and the state rules of the peak envelope followers, with and without a
 * stored maximum. A test sets lengths in samples, pushes frames holding one value per channel
 * through Process, and compares the envelope, clip flag or maximum with a value worked out by
 * hand. Envelope, clip flag and maximum each have their own reset, so the order of feeding and
 * resetting matters. ProcessChannel, the block form, is run beside Process and has to give exactly
 * equal results.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/PeakEnvelopeFollower.h"

using Nimbal::Audio::DSP::Algorithm::TMemPeakEnvelopeFollower;
using Nimbal::Audio::DSP::Algorithm::TPeakEnvelopeFollower;

namespace {

using Follower = TPeakEnvelopeFollower<float>;
using MemFollower = TMemPeakEnvelopeFollower<float>;

// Passes the address of one float as the frame, so the follower must have a single channel; with
// more, Process would read past value.
void Feed(Follower& follower, float value, int times = 1) {
  for (int i = 0; i < times; ++i) follower.Process(&value);
}

// A release multiplies by a float coefficient once per sample: over 2000
// samples the rounding stays below 1e-4 relative.
const float kReleaseRounding = 1e-4f;

}  // namespace

TEST(PeakEnvelopeFollowerTest, CoefficientsAreTenToMinusOneOverTheLength) {
  // The coefficient is 10^(-1/n): n = 2 gives 10^-0.5 = 0.316, so two samples leave a tenth.
  // Lengths of zero or less give 0, which means no smoothing.
  struct Case {
    float samples;
    float expected;
  } cases[] = {{0.0f, 0.0f}, {-5.0f, 0.0f}, {1.0f, 0.1f}, {2.0f, 0.31622777f}, {441.0f, 0.99479234f}};
  for (const Case& c : cases) {
    Follower follower(1);
    follower.SetAttack(c.samples);
    follower.SetRelease(c.samples);
    EXPECT_FLOAT_EQ(c.expected, follower.GetAttackCoefficient()) << c.samples;
    EXPECT_FLOAT_EQ(c.expected, follower.GetReleaseCoefficient()) << c.samples;
  }
  Follower follower(1);
  follower.SetRelease(26460.9f);
  EXPECT_EQ(26460, follower.GetReleaseSamples());
}

TEST(PeakEnvelopeFollowerTest, ReleaseSpeedFallsADecadeEveryInverseSamplesAndZeroStopsIt) {
  Follower follower(1);
  follower.SetReleaseSpeed(0.01f);
  EXPECT_EQ(100, follower.GetReleaseSamples());
  EXPECT_FLOAT_EQ(std::pow(10.0f, -0.01f), follower.GetReleaseCoefficient());

  // A stopped release also reports 0 samples, as an instant one does; the coefficient tells them
  // apart, 1 here against 0 for SetRelease(0).
  follower.SetReleaseSpeed(0.0f);
  EXPECT_EQ(0, follower.GetReleaseSamples());
  EXPECT_EQ(1.0f, follower.GetReleaseCoefficient());
  Feed(follower, 0.5f);
  Feed(follower, 0.0f, 1000);
  EXPECT_EQ(0.5f, follower.GetEnvelope(0));
}

TEST(PeakEnvelopeFollowerTest, InstantAttackJumpsToTheMagnitudeAndInstantReleaseDropsAtOnce) {
  Follower follower(1);
  Feed(follower, -0.75f);
  EXPECT_EQ(0.75f, follower.GetEnvelope(0));
  Feed(follower, 0.25f);
  EXPECT_EQ(0.25f, follower.GetEnvelope(0));
}

TEST(PeakEnvelopeFollowerTest, SlowAttackRisesTowardsTheInput) {
  Follower follower(1);
  // A length of 1 gives the coefficient 0.1, the share of the distance left after one sample: 1 -
  // 0.1 * (1 - 0) = 0.9.
  follower.SetAttack(1.0f);
  Feed(follower, 1.0f);
  EXPECT_FLOAT_EQ(0.9f, follower.GetEnvelope(0));
}

TEST(PeakEnvelopeFollowerTest, ReleaseFallsTwentyDecibelsPerReleaseLengthAfterTheHold) {
  const int length = 1000;
  const int hold = 50;
  Follower follower(1);
  follower.SetRelease(static_cast<float>(length));
  follower.SetHold(hold);
  Feed(follower, 1.0f);
  Feed(follower, 0.0f, hold);
  EXPECT_EQ(1.0f, follower.GetEnvelope(0));
  Feed(follower, 0.0f, length);
  EXPECT_NEAR(0.1f, follower.GetEnvelope(0), 0.1f * kReleaseRounding);
  Feed(follower, 0.0f, length);
  EXPECT_NEAR(0.01f, follower.GetEnvelope(0), 0.01f * kReleaseRounding);
}

TEST(PeakEnvelopeFollowerTest, HoldKeepsTheEnvelopeUntilARiseRestartsIt) {
  Follower follower(1);
  follower.SetHold(3);
  Feed(follower, 0.8f);
  // Two of the three held frames are spent here; if 0.9 did not reload the count, the second 0.1
  // below would already drop the envelope.
  Feed(follower, 0.2f, 2);
  EXPECT_EQ(0.8f, follower.GetEnvelope(0));
  Feed(follower, 0.9f);  // restarts the hold
  Feed(follower, 0.1f, 3);
  EXPECT_EQ(0.9f, follower.GetEnvelope(0));
  Feed(follower, 0.1f);  // hold over, instant release
  EXPECT_EQ(0.1f, follower.GetEnvelope(0));
}

TEST(PeakEnvelopeFollowerTest, ClipLatchesStrictlyAboveOneUntilReset) {
  Follower follower(2);
  float frame[2] = {1.0f, -1.0f};
  follower.Process(frame);
  EXPECT_FALSE(follower.IsClipped(0));
  EXPECT_FALSE(follower.IsClipped(1));
  frame[0] = 0.0f;
  frame[1] = -std::nextafter(1.0f, 2.0f);
  follower.Process(frame);
  EXPECT_FALSE(follower.IsClipped(0));
  EXPECT_TRUE(follower.IsClipped(1));
  // A quiet frame and Reset both leave the flag set: Reset clears the envelope, and the flag needs
  // ResetClip.
  frame[1] = 0.0f;
  follower.Process(frame);
  follower.Reset();
  EXPECT_TRUE(follower.IsClipped(1));
  EXPECT_EQ(0.0f, follower.GetEnvelope(1));
  follower.ResetClip();
  EXPECT_FALSE(follower.IsClipped(1));
}

TEST(PeakEnvelopeFollowerTest, EnvelopesWithoutExponentBecomePositiveZero) {
  Follower follower(1);
  Feed(follower, 1e-40f);  // a denormal input
  EXPECT_EQ(0.0f, follower.GetEnvelope(0));
  EXPECT_FALSE(std::signbit(follower.GetEnvelope(0)));

  follower.SetRelease(3.3219281f);  // 10^(-1/L) = 0.5: halves per sample
  // The envelope passes 4, 2 and 1 times FLT_MIN in three silent frames; the fourth would be half
  // of FLT_MIN, a denormal, and becomes 0 instead.
  Feed(follower, 8.0f * FLT_MIN);
  Feed(follower, 0.0f, 3);
  EXPECT_GE(follower.GetEnvelope(0), FLT_MIN);
  Feed(follower, 0.0f);
  EXPECT_EQ(0.0f, follower.GetEnvelope(0));
  EXPECT_FALSE(std::signbit(follower.GetEnvelope(0)));
}

TEST(PeakEnvelopeFollowerTest, ChannelsAreFollowedIndependently) {
  Follower follower(3);
  follower.SetHold(10);
  const float first[3] = {0.5f, -0.25f, 0.0f};
  follower.Process(first);
  const float second[3] = {0.0f, 0.75f, -0.125f};
  follower.Process(second);
  EXPECT_EQ(0.5f, follower.GetEnvelope(0));
  EXPECT_EQ(0.75f, follower.GetEnvelope(1));
  EXPECT_EQ(0.125f, follower.GetEnvelope(2));
}

TEST(PeakEnvelopeFollowerTest, FollowerWithoutChannelsProcessesNothing) {
  // A null frame is allowed because there is no channel to read; a negative count is treated as 0.
  Follower follower(0);
  follower.Process(nullptr);
  follower.Reset();
  follower.ResetClip();
  EXPECT_EQ(0, follower.GetChannelCount());
  MemFollower negative(-3);
  negative.Process(nullptr);
  negative.ResetMax();
  EXPECT_EQ(0, negative.GetChannelCount());
}

TEST(MemPeakEnvelopeFollowerTest, KeepsTheHighestEnvelopeUntilResetMax) {
  MemFollower follower(1);
  follower.SetRelease(100.0f);
  float x = 0.6f;
  follower.Process(&x);
  x = 0.0f;
  // 500 samples are five release lengths, 0.6 down to about 6e-6, while the maximum does not move.
  // Reset clears the envelope but not the maximum.
  for (int i = 0; i < 500; ++i) follower.Process(&x);
  EXPECT_LT(follower.GetEnvelope(0), 0.01f);
  EXPECT_EQ(0.6f, follower.GetMax(0));
  follower.Reset();
  EXPECT_EQ(0.6f, follower.GetMax(0));
  follower.ResetMax();
  EXPECT_EQ(0.0f, follower.GetMax(0));
  x = 0.3f;
  follower.Process(&x);
  EXPECT_EQ(0.3f, follower.GetMax(0));
}

TEST(MemPeakEnvelopeFollowerTest, CopiesCarryTheStateAndOwnTheirArrays) {
  MemFollower follower(2);
  follower.SetHold(7);
  follower.SetRelease(10.0f);
  const float frame[2] = {1.5f, 0.5f};
  follower.Process(frame);
  MemFollower copy(follower);
  // Clearing the source after the copy would also zero the copy's values if both shared one array.
  follower.Reset();
  follower.ResetMax();
  EXPECT_EQ(1.5f, copy.GetEnvelope(0));
  EXPECT_EQ(0.5f, copy.GetMax(1));
  EXPECT_TRUE(copy.IsClipped(0));
  EXPECT_EQ(7, copy.GetHoldSamples());
  EXPECT_EQ(10, copy.GetReleaseSamples());
  EXPECT_EQ(follower.GetReleaseCoefficient(), copy.GetReleaseCoefficient());
}

// The block form against frame-by-frame processing of a chained peak and hold
// pair on channel 1 of 2: bursts, holds running out, clipping, tiny values and
// silence, split into blocks of uneven sizes.
TEST(MemPeakEnvelopeFollowerTest, ChannelBlocksMatchFrameByFrameProcessing) {
  std::vector<float> signal;
  for (int i = 0; i < 3000; ++i) {
    // Bursts of 300 samples alternate with 300 of silence, longer than the hold of 40, and swell
    // to almost 2.4 to cause clipping. The tiny value lands at 5, 1002, 1999 and 2996, twice in a
    // burst and twice in silence.
    const float burst = (i / 300) % 2 == 0 ? std::sin(0.05f * i) * (1.0f + (i % 700) / 500.0f) : 0.0f;
    signal.push_back(i % 997 == 5 ? 1e-39f : burst);
  }
  auto setUp = [](Follower& f, int hold, float attack, float release) {
    f.SetHold(hold);
    f.SetAttack(attack);
    f.SetRelease(release);
  };
  MemFollower framePeak(2), blockPeak(2);
  Follower frameHold(2), blockHold(2);
  for (Follower* f : {static_cast<Follower*>(&framePeak), static_cast<Follower*>(&blockPeak)}) setUp(*f, 0, 3.0f, 50.0f);
  for (Follower* f : {&frameHold, &blockHold}) setUp(*f, 40, 0.0f, 120.0f);

  std::vector<float> envelopes(signal.size());
  // One round of sizes covers 330 samples, so block edges drift against the bursts; the last block
  // is cut to the 22 samples that remain.
  const int sizes[] = {1, 7, 64, 255, 3};
  size_t start = 0;
  for (int k = 0; start < signal.size(); ++k) {
    const int count = std::min<int>(sizes[k % 5], static_cast<int>(signal.size() - start));
    blockPeak.ProcessChannel(1, &signal[start], count, &envelopes[start]);
    blockHold.ProcessChannel(1, &envelopes[start], count, nullptr);
    for (int i = 0; i < count; ++i) {
      const float frame[2] = {0.0f, signal[start + i]};
      framePeak.Process(frame);
      frameHold.Process(framePeak.GetEnvelopes());
      // Exact equality demands the same float results from both forms. Hold envelope, maximum and
      // clip flag are compared at block ends, the points where both forms have seen the same
      // samples.
      ASSERT_EQ(framePeak.GetEnvelope(1), envelopes[start + i]) << start + i;
    }
    start += count;
    ASSERT_EQ(frameHold.GetEnvelope(1), blockHold.GetEnvelope(1)) << start;
    ASSERT_EQ(framePeak.GetMax(1), blockPeak.GetMax(1)) << start;
    ASSERT_EQ(framePeak.IsClipped(1), blockPeak.IsClipped(1)) << start;
  }
  EXPECT_TRUE(blockPeak.IsClipped(1));
  EXPECT_FALSE(blockPeak.IsClipped(0));
  EXPECT_EQ(0.0f, blockPeak.GetEnvelope(0));
}
