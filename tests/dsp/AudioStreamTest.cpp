/*
 * Checks the stream classes and the free functions that copy, cross-fade, clear and scan them. A
 * stream is described by a sample pointer, a count and a stride, and the functions walk these
 * channel by channel. Many cases turn on stride 0, where one float stands for the whole stream,
 * and on streams that have no writable samples. Expected values are mostly small numbers that
 * floats hold exactly, so results are compared for equality.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/AudioStream.h"

namespace {

using namespace Nimbal::Audio::DSP;
using DSPTest::CBuffers;

TEST(AudioStreamTest, CopyOntoTheSameChannelChangesNothingButAnotherStrideCopies) {
  float samples[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CAudioStream stream(samples, 8, 1);
  CopyStream(stream, stream, 8);
  EXPECT_EQ(std::vector<float>(samples, samples + 8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));

  // Same first sample, stride 2 onto stride 1: samples 0, 2, 4, 6 land in 0..3.
  CAudioStream strided(samples, 8, 2);
  // Comparing only the first sample's address would wrongly skip this copy, so the strides have to
  // match too. Copying forward works in place because sample i is read from index 2i, which no
  // earlier write has reached.
  CopyStream(strided, stream, 4);
  EXPECT_EQ(std::vector<float>(samples, samples + 8), (std::vector<float>{1, 3, 5, 7, 5, 6, 7, 8}));
}

TEST(AudioStreamTest, CopyUsesTheCallersCountAndSilenceForASourceWithoutSamples) {
  float destination[4] = {9, 9, 9, 9};
  CAudioStream out(destination, 4);
  CAudioStream none;  // no buffer
  // The source has a count of zero, yet three samples are written as silence, because the caller's
  // count decides. The fourth keeps its 9.
  CopyStream(none, out, 3);
  EXPECT_EQ(std::vector<float>(destination, destination + 4), (std::vector<float>{0, 0, 0, 9}));

  // A destination that cannot be written is left alone.
  CEmptyStream silent(4);
  CopyStream(out, silent, 4);
  // The cast selects the const GetSamples, which points at a readable zero. The non-const one
  // returns null, which is how the copy knows it cannot write.
  EXPECT_EQ(0.0f, *static_cast<const CEmptyStream&>(silent).GetSamples());
}

TEST(AudioStreamTest, CopyStreamsCoversTheSmallerChannelCount) {
  // Channel 0 holds 1 to 4 and channel 1 holds 11 to 14: a start of 1, plus 10 per channel and 1
  // per sample.
  CBuffers source = CBuffers::Ramp(2, 4, 1.0f, 10.0f, 1.0f);
  CBuffers destination(1, 4, -1.0f);
  CopyStreams(source.Streams(), destination.Streams(), 4);
  EXPECT_EQ(destination.Channel(0), (std::vector<float>{1, 2, 3, 4}));

  CBuffers wide(3, 4, -1.0f);
  CopyStreams(source.Streams(), wide.Streams(), 4);
  EXPECT_EQ(wide.Channel(1), (std::vector<float>{11, 12, 13, 14}));
  // The third channel has no source and keeps its -1. It is not cleared.
  EXPECT_EQ(wide.Channel(2), (std::vector<float>(4, -1.0f)));
}

// One ramp from 0, the first input alone, to 1, the second alone. The position is passed by
// reference and comes back as the value for the sample after the last one. The fading field is the
// expected return value, true while the ramp has not reached its end.
struct CrossFadeCase {
  float position;
  float increment;
  int samples;
  std::vector<float> ramp;  // the ramp value at each sample
  float finalPosition;
  bool fading;
};

class CrossFadeTest : public testing::TestWithParam<CrossFadeCase> {};

// First input all 0 and second all 1: every output sample is the ramp value itself.
TEST_P(CrossFadeTest, RampRestartsFromTheEntryPositionOnEveryChannel) {
  const CrossFadeCase& c = GetParam();
  CBuffers first(2, c.samples, 0.0f);
  CBuffers second(2, c.samples, 1.0f);
  CBuffers out(2, c.samples, -1.0f);
  float position = c.position;
  EXPECT_EQ(c.fading, CrossFadeStreams(first.Streams(), second.Streams(), out.Streams(), c.samples, position,
                                       c.increment));
  EXPECT_EQ(c.ramp, out.Channel(0));
  // Had the position run on from channel 0, channel 1 would start where the ramp ended. The
  // caller's position may only move once, after the last channel.
  EXPECT_EQ(c.ramp, out.Channel(1));
  EXPECT_EQ(c.finalPosition, position);
}

// From 0 in steps of 0.25 the ramp reaches 1 at sample 4 and holds there. From 0.5 with a step of
// -1 it would reach -0.5 and is held at 0. A step of 0 never arrives, so that fade still counts as
// running.
INSTANTIATE_TEST_SUITE_P(Ramps, CrossFadeTest,
                         testing::Values(CrossFadeCase{0.0f, 0.25f, 8, {0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1}, 1.0f, false},
                                         CrossFadeCase{1.0f, -0.25f, 2, {1, 0.75f}, 0.5f, true},
                                         CrossFadeCase{0.5f, -1.0f, 3, {0.5f, 0, 0}, 0.0f, false},
                                         CrossFadeCase{0.25f, 0.0f, 2, {0.25f, 0.25f}, 0.25f, true}));

TEST(AudioStreamTest, CrossFadeInPlaceReadsEachSampleBeforeWritingIt) {
  CBuffers a = CBuffers::Ramp(1, 4, 4.0f, 0.0f, 0.0f);  // 4, 4, 4, 4
  CBuffers b(1, 4, 8.0f);
  float position = 0.0f;
  EXPECT_TRUE(CrossFadeStreams(a.Streams(), b.Streams(), a.Streams(), 4, position, 0.125f));
  // The output is first + (second - first) * position. With 4 and 8 and positions 0, 0.125, 0.25
  // and 0.375 this gives 4, 4.5, 5 and 5.5.
  EXPECT_EQ(a.Channel(0), (std::vector<float>{4, 4.5f, 5, 5.5f}));
  EXPECT_EQ(0.5f, position);

  // Into the second input, with the first input at stride 0.
  float constant = 2.0f;
  CAudioStream one(&constant, 4, 0);
  CAudioStreams firstStreams(1, &one, false);
  CBuffers second(1, 4, 6.0f);
  position = 0.5f;
  CrossFadeStreams(firstStreams, second.Streams(), second.Streams(), 4, position, 0.5f);
  // Here 2 + (6 - 2) * 0.5 gives 4 at the first sample. The position then reaches 1 and the second
  // input passes unchanged.
  EXPECT_EQ(second.Channel(0), (std::vector<float>{4, 6, 6, 6}));
}

TEST(AudioStreamTest, CrossFadeWithoutSamplesOrChannelsKeepsThePosition) {
  CBuffers a(1, 4), b(1, 4), none(0, 4);
  float position = 0.3f;
  EXPECT_TRUE(CrossFadeStreams(a.Streams(), b.Streams(), a.Streams(), 0, position, 0.5f));
  EXPECT_EQ(0.3f, position);
  // Four steps of 0.5 would have ended the fade at 1. With no output channel nothing was heard of
  // it, so the position stays and the fade is still reported as running.
  EXPECT_TRUE(CrossFadeStreams(a.Streams(), b.Streams(), none.Streams(), 4, position, 0.5f));
  EXPECT_EQ(0.3f, position);
}

TEST(AudioStreamTest, ClearWritesEachStreamAlongItsOwnCountAndStride) {
  float samples[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  CAudioStream streams[2];
  streams[0].Set(samples, 6, 2);  // 3 samples: 0, 2, 4
  float constant = 5.0f;
  // The stream counts 8 samples but owns a single float. Stepping through memory would write past
  // it.
  streams[1].Set(&constant, 8, 0);  // stride 0: one float
  CAudioStreams vector(2, streams, false);
  ClearStreams(vector);
  // Indices 1, 3 and 5 lie between the samples, and 6 and 7 lie beyond the span of 6, so all of
  // them keep their 1.
  EXPECT_EQ(std::vector<float>(samples, samples + 8), (std::vector<float>{0, 1, 0, 1, 0, 1, 1, 1}));
  EXPECT_EQ(0.0f, constant);
}

TEST(AudioStreamTest, SilenceIsStrictlyAboveTheThreshold) {
  CBuffers buffers(2, 16, 0.0f);
  // A negative value in the second channel makes the scan use the magnitude and look beyond the
  // first channel. A level equal to the threshold still counts as silent.
  buffers.At(1, 7) = -0.01f;
  EXPECT_TRUE(IsSilent(buffers.Streams(), 0.01f));
  buffers.At(1, 7) = -0.0101f;
  EXPECT_FALSE(IsSilent(buffers.Streams(), 0.01f));
  EXPECT_TRUE(IsSilent(CEmptyStreams(3, 64), 0.0f));
}

TEST(AudioStreamTest, FiniteMeansNoInfinityAndNoNaNAlongEachStride) {
  const float inf = std::numeric_limits<float>::infinity();
  // Denormals, negative zero and the largest floats are all finite and must not be mistaken for
  // infinities or NaN.
  const float finite[] = {0.0f, -0.0f, 1e-45f, -1e-40f, FLT_MIN, FLT_MAX, -FLT_MAX, 1.0f};
  const float notFinite[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN(), -std::nanf("1")};
  for (int stride : {1, 2}) {
    CBuffers buffers(2, 2 * 37, 0.25f);
    CAudioStream streams[2];
    streams[0].Set(buffers.Channel(0).data(), 2 * 37, stride);
    streams[1].Set(buffers.Channel(1).data(), 2 * 37, stride);
    CAudioStreams vector(2, streams, false);
    for (float value : finite) {
      // Index 72 is the last sample at stride 2 and close to the end at stride 1. The counts, 37
      // and 74, are not multiples of four, so a loop that works in blocks has to check its
      // remainder as well.
      buffers.At(1, 2 * 36) = value;
      EXPECT_TRUE(AreFinite(vector)) << value << " stride " << stride;
    }
    for (float value : notFinite) {
      buffers.At(1, 2 * 36) = value;
      EXPECT_FALSE(AreFinite(vector)) << value << " stride " << stride;
      buffers.At(1, 2 * 36) = 0.0f;
      buffers.At(1, 1) = value;  // between the samples of stride 2
      // Index 1 is sample 1 at stride 1 but is skipped at stride 2, so the bad value may only be
      // found in the first case.
      EXPECT_EQ(stride == 2, AreFinite(vector)) << value << " stride " << stride;
      buffers.At(1, 1) = 0.0f;
    }
  }
  EXPECT_TRUE(AreFinite(CEmptyStreams(3, 64)));
}

TEST(AudioStreamTest, SampleCountFollowsSpanAndStride) {
  float samples[8] = {};
  EXPECT_EQ(4, CAudioStream(samples, 8, 2).GetSamplesCount());
  // At stride 0 the span cannot be divided by the stride. It is then taken as the sample count
  // itself.
  EXPECT_EQ(8, CAudioStream(samples, 8, 0).GetSamplesCount());
  CAudioStream offset(samples, 4);
  offset.SetOffset(3);
  EXPECT_EQ(samples + 3, offset.GetSamples());
  EXPECT_EQ(nullptr, CAudioStream().GetSamples());
  // A count of 3 without an array is treated as no streams, so loops over the count never reach
  // the null pointer.
  CAudioStreams none(3, nullptr, false);
  EXPECT_EQ(0, none.GetCount());
}

// Each kind of stream, read and written through the interface: the view
// agrees with the three getters.
TEST(AudioStreamTest, ViewAgreesWithTheGettersOfEveryKindOfStream) {
  float samples[8] = {};
  CAudioStream plain(samples, 8);
  CAudioStream strided(samples, 8, 2);
  strided.SetOffset(1);
  CAudioStream repeated(samples, 5, 0);
  CAudioStream unset;
  CDynamicAudioStream dynamic;
  dynamic.SetSamplesCount(6);
  CDynamicAudioStream none;
  CEmptyStream silent(7);
  IAudioStream* const streams[] = {&plain, &strided, &repeated, &unset, &dynamic, &none, &silent};
  for (IAudioStream* stream : streams) {
    const IAudioStream& reader = *stream;
    // The const and non-const views are checked separately because they can differ: an empty
    // stream gives readable zeros through one and null through the other.
    const CConstStreamView read = reader.GetView();
    EXPECT_EQ(reader.GetSamples(), read.samples);
    EXPECT_EQ(reader.GetSamplesCount(), read.count);
    EXPECT_EQ(reader.GetStride(), read.stride);
    const CStreamView written = stream->GetView();
    EXPECT_EQ(stream->GetSamples(), written.samples);
    EXPECT_EQ(stream->GetSamplesCount(), written.count);
    EXPECT_EQ(stream->GetStride(), written.stride);
  }
}

TEST(AudioStreamTest, EmptyStreamsReadZerosAndCannotBeWritten) {
  CEmptyStreams silence(3, 64);
  // Reading through the const interface selects the const overloads. Stride 0 lets a single zero
  // serve all 64 samples.
  const Nimbal::Containers::IConstVector<IAudioStream>& channels = silence;
  ASSERT_EQ(3, channels.GetCount());
  for (int c = 0; c < 3; ++c) {
    const IAudioStream& stream = channels.GetAt(c);
    EXPECT_EQ(64, stream.GetSamplesCount());
    EXPECT_EQ(0, stream.GetStride());
    EXPECT_EQ(0.0f, stream.GetSamples()[0]);
    EXPECT_EQ(nullptr, silence.GetAt(c).GetSamples());
  }
}

TEST(AudioStreamTest, DynamicStreamStorageOnlyGrowsAndAssignmentCopiesSamples) {
  CDynamicAudioStream stream;
  // Reserving allocates without changing the count. Growing to 512 and shrinking to 64 then keep
  // the same block, so pointers stay valid as long as the capacity is not exceeded.
  stream.Reserve(512);
  const float* storage = stream.GetSamples();
  EXPECT_EQ(0, stream.GetSamplesCount());
  stream.SetSamplesCount(512);
  stream.SetSamplesCount(64);
  EXPECT_EQ(64, stream.GetSamplesCount());
  EXPECT_EQ(storage, stream.GetSamples());
  EXPECT_EQ(512, stream.GetCapacity());

  CDynamicAudioStream other;
  other.SetSamplesCount(3);
  other.GetSamples()[2] = 7.0f;
  stream = other;
  EXPECT_EQ(3, stream.GetSamplesCount());
  EXPECT_EQ(7.0f, stream.GetSamples()[2]);
  // The three samples are copied into the block already held. Taking over the other stream's
  // storage would change this address and lose the reserved capacity.
  EXPECT_EQ(storage, stream.GetSamples());
  EXPECT_EQ(1, stream.GetStride());

  // A vector of dynamic streams keeps its first streams when it grows.
  CDynamicAudioStreams streams;
  streams.GetVector().Resize(1);
  streams.GetVector()[0] = other;
  // Growing must carry over the samples of existing streams, while the added ones start with a
  // count of zero.
  streams.GetVector().Resize(3);
  EXPECT_EQ(7.0f, streams.GetAt(0).GetSamples()[2]);
  EXPECT_EQ(0, streams.GetAt(2).GetSamplesCount());
}

}  // namespace
