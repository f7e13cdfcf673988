// The meter bank steps its meters exactly as each would step alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "PluginsFilters/MixerMeters.h"

namespace {

using PluginsFilters::CMixerMeterBank;
using PluginsFilters::CMixerMeters;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything a meter shows of one output, compared bit for bit: what it
// publishes (before anything else reads it), then its followers.
void ExpectSameMeters(const CMixerMeters& expected, const CMixerMeters& actual, int block) {
  const int outputs = CMixerMeters::kOutputsPerChannel * expected.GetChannelCount();
  Nimbal::Audio::DSP::CParamsValues published[2] = {Nimbal::Audio::DSP::CParamsValues(outputs),
                                                     Nimbal::Audio::DSP::CParamsValues(outputs)};
  expected.Publish(published[0]);
  actual.Publish(published[1]);
  for (int i = 0; i < outputs; ++i) {
    EXPECT_TRUE(SameBits(published[0].GetValue(i), published[1].GetValue(i))) << "block " << block << ", value " << i;
  }
  for (int c = 0; c < expected.GetChannelCount(); ++c) {
    SCOPED_TRACE(testing::Message() << "block " << block << ", output " << c);
    EXPECT_TRUE(SameBits(expected.GetPeakFollower().GetEnvelope(c), actual.GetPeakFollower().GetEnvelope(c)))
        << expected.GetPeakFollower().GetEnvelope(c) << " " << actual.GetPeakFollower().GetEnvelope(c);
    EXPECT_TRUE(SameBits(expected.GetHoldFollower().GetEnvelope(c), actual.GetHoldFollower().GetEnvelope(c)))
        << expected.GetHoldFollower().GetEnvelope(c) << " " << actual.GetHoldFollower().GetEnvelope(c);
    EXPECT_TRUE(SameBits(expected.GetPeakFollower().GetMax(c), actual.GetPeakFollower().GetMax(c)));
    EXPECT_EQ(expected.GetPeakFollower().IsClipped(c), actual.GetPeakFollower().IsClipped(c));
    EXPECT_EQ(expected.GetHoldFollower().IsClipped(c), actual.GetHoldFollower().IsClipped(c));
  }
}

// Meters of one or two outputs at a rate, with their own copy that steps alone.
struct CMeterPair {
  CMeterPair(int channels, double rate) : rate(rate), banked(channels), alone(channels) {
    banked.SetSampleRate(rate);
    alone.SetSampleRate(rate);
  }
  double rate;
  CMixerMeters banked;
  CMixerMeters alone;
};

// What a block brings to every output.
enum class ESignal { kNoise, kLoud, kSilence, kNaNInFirstMeter };

struct CBlockCase {
  int samples;
  ESignal signal;
  bool flushAfter;  // else the next block's Run forces the flush
};

TEST(MixerMetersTest, ABankStepsItsMetersBitForBitAsEachAlone) {
  // Low rates so that the releases reach the flush to zero within the test;
  // meters of one and two outputs, nine outputs in all (two vectors).
  std::vector<std::unique_ptr<CMeterPair>> meters;
  const int shapes[][2] = {{1, 100}, {2, 150}, {1, 44100}, {2, 100}, {1, 230}, {2, 8000}};
  for (const auto& shape : shapes) meters.emplace_back(new CMeterPair(shape[0], shape[1]));
  const int capacity = 256;
  CMixerMeterBank bank;
  bank.Reserve(capacity, 9);
  for (auto& m : meters) m->banked.SetBank(&bank);

  const CBlockCase blocks[] = {
      {64, ESignal::kNoise, true},      {64, ESignal::kLoud, true},     {17, ESignal::kNoise, false},
      {64, ESignal::kNoise, false},     {1, ESignal::kLoud, true},      {256, ESignal::kSilence, true},
      {300, ESignal::kNoise, true},  // longer than the bank holds: stepped at once
      {64, ESignal::kNaNInFirstMeter, true}, {0, ESignal::kNoise, true}, {64, ESignal::kNoise, true},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  int block = 0;
  auto runBlock = [&](const CBlockCase& kind) {
    for (size_t k = 0; k < meters.size(); ++k) {
      std::vector<float> samples[2];
      for (int c = 0; c < 2; ++c) {
        samples[c].resize(kind.samples);
        for (float& x : samples[c]) {
          x = kind.signal == ESignal::kSilence ? 0.0f : noise(random) * (kind.signal == ESignal::kLoud ? 4.0f : 0.5f);
        }
      }
      if (kind.signal == ESignal::kNaNInFirstMeter && k == 0 && kind.samples > 3) {
        samples[0][3] = std::numeric_limits<float>::quiet_NaN();
      }
      // A stride of 2 on the second output, as interleaved host buffers bring.
      std::vector<float> strided(2 * kind.samples + 1);
      for (int i = 0; i < kind.samples; ++i) strided[2 * i] = samples[1][i];
      const float* out[2] = {samples[0].data(), strided.data()};
      const int strides[2] = {1, 2};
      const int channels = meters[k]->alone.GetChannelCount();
      meters[k]->alone.Run(out, strides, channels, kind.samples);
      // Every other block a meter of one output fills its claimed row instead.
      float* const row = channels == 1 && block % 2 == 1 ? meters[k]->banked.ClaimRow(kind.samples) : nullptr;
      if (row != nullptr) {
        std::copy(samples[0].begin(), samples[0].end(), row);
      } else {
        meters[k]->banked.Run(out, strides, channels, kind.samples);
      }
    }
    if (kind.flushAfter) {
      bank.Flush();
      for (auto& m : meters) ExpectSameMeters(m->alone, m->banked, block);
    }
    ++block;
  };
  for (const CBlockCase& kind : blocks) runBlock(kind);
  // Long silences: the slow-rate envelopes fall through the flush to zero.
  for (int i = 0; i < 60; ++i) runBlock({256, ESignal::kSilence, true});
  for (auto& m : meters) {
    if (m->rate > 1000.0) continue;
    EXPECT_EQ(0.0f, m->banked.GetPeakFollower().GetEnvelope(0));
    EXPECT_EQ(0.0f, m->banked.GetHoldFollower().GetEnvelope(0));
  }
}

// Whatever changes a banked meter between flushes: the bank steps on from
// the meter as it now is, never from the levels it kept of it.
enum class EChange { kNone, kReset, kResetMax, kSampleRate, kSteppedAlone, kFollowerWritten, kOtherOrder, kNaN };

TEST(MixerMetersTest, ABankStepsOnFromTheMetersAfterAnythingElseChangedThem) {
  const EChange changes[] = {EChange::kNone,         EChange::kReset,           EChange::kResetMax,
                             EChange::kSampleRate,   EChange::kSteppedAlone,    EChange::kFollowerWritten,
                             EChange::kOtherOrder,   EChange::kNaN,             EChange::kNone};
  const int samples = 32;
  CMeterPair first(2, 300.0);
  CMeterPair second(1, 500.0);
  CMixerMeterBank bank;
  bank.Reserve(samples, 3);
  first.banked.SetBank(&bank);
  second.banked.SetBank(&bank);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-1.5f, 1.5f);
  int block = 0;
  for (EChange change : changes) {
    SCOPED_TRACE(testing::Message() << "change " << static_cast<int>(change));
    // Loud blocks first, so that the maxima and hold counters are set when the change comes.
    for (int repeat = 0; repeat < 3; ++repeat, ++block) {
      std::vector<float> a(samples), b(samples), c(samples);
      for (int i = 0; i < samples; ++i) {
        a[i] = noise(random) * (repeat == 0 ? 1.0f : 0.1f);
        b[i] = noise(random) * 0.5f;
        c[i] = noise(random);
      }
      if (change == EChange::kNaN && repeat == 1) b[5] = std::numeric_limits<float>::quiet_NaN();
      const float* two[2] = {a.data(), b.data()};
      const float* one[1] = {c.data()};
      const int strides[2] = {1, 1};
      const bool swapped = change == EChange::kOtherOrder && repeat == 1;
      for (int k = 0; k < 2; ++k) {
        CMeterPair& m = (k == 0) != swapped ? first : second;
        const float* const* out = &m == &first ? two : one;
        if (change == EChange::kSteppedAlone && repeat == 1 && &m == &second) {
          // Longer than the bank holds: the meter steps at once.
          std::vector<float> longer(2 * samples, 0.25f);
          const float* l[1] = {longer.data()};
          m.banked.Run(l, strides, 1, 2 * samples);
          m.alone.Run(l, strides, 1, 2 * samples);
        }
        m.alone.Run(out, strides, m.alone.GetChannelCount(), samples);
        m.banked.Run(out, strides, m.banked.GetChannelCount(), samples);
      }
      bank.Flush();
      ExpectSameMeters(first.alone, first.banked, block);
      ExpectSameMeters(second.alone, second.banked, block);
      if (repeat != 0) continue;
      for (CMixerMeters* m : {&first.alone, &first.banked}) {
        if (change == EChange::kReset) m->Reset();
        if (change == EChange::kResetMax) m->ApplyResetMax(m->GetResetState() ? 0.0f : 1.0f);
        if (change == EChange::kSampleRate) m->SetSampleRate(2000.0);
        if (change == EChange::kFollowerWritten) m->GetHoldFollower().SetRelease(50.0f);
      }
      ExpectSameMeters(first.alone, first.banked, block);
    }
  }
}

TEST(MixerMetersTest, ACopyOfBankedMetersStepsAlone) {
  CMixerMeterBank bank;
  bank.Reserve(64, 1);
  CMixerMeters meters(1);
  meters.SetSampleRate(44100.0);
  meters.SetBank(&bank);
  CMixerMeters copy(meters);
  const std::vector<float> samples(64, 0.5f);
  const float* out[1] = {samples.data()};
  const int stride = 1;
  copy.Run(out, &stride, 1, 64);
  EXPECT_EQ(0.5f, copy.GetPeakFollower().GetEnvelope(0));
  meters.Run(out, &stride, 1, 64);
  EXPECT_EQ(0.0f, meters.GetPeakFollower().GetEnvelope(0));  // waits for the flush
  bank.Flush();
  EXPECT_EQ(0.5f, meters.GetPeakFollower().GetEnvelope(0));
}

}  // namespace
