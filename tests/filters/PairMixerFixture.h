#pragma once
// A two-in, two-out mixer channel initialised at 44.1 kHz, its parameter values
// by name, and blocks of constant or given samples.

#include <gtest/gtest.h>

#include "FiltersTestHelpers.h"

namespace FiltersTest {

template <class T>
struct TPairFixture {
  explicit TPairFixture(double rate = 44100.0) : values(DefaultValues(channel)) {
    bool ok = true;
    channel.Init(rate, ok);
    EXPECT_TRUE(ok);
  }
  void Set(const char* name, float value) {
    SetParam(values, channel, name, value);
    channel.SetParamsValues(values);
  }
  // One block of the two inputs; returns the outputs.
  CChannels Block(const CChannels& input, const IParamsVariations* variations = nullptr) {
    CChannels in(input);
    CChannels out(2, in.GetSamples());
    ProcessBlock(channel, in, out, variations);
    return out;
  }
  // One frame (l, r) through the channel.
  std::pair<float, float> Frame(float l, float r) {
    CChannels in(2, 1);
    in.At(0, 0) = l;
    in.At(1, 0) = r;
    CChannels out = Block(in);
    return {out.At(0, 0), out.At(1, 0)};
  }
  // `count` samples of a constant on both inputs in blocks of 512, then a refresh.
  void Feed(float value, int count) {
    while (count > 0) {
      const int n = count < 512 ? count : 512;
      Block(CChannels(2, n, value));
      count -= n;
    }
    channel.UpdateOutputs();
  }
  float Output(int index) const { return channel.GetOutputParamsValues().GetValue(index); }
  float Curve(int index) const { return channel.GetCurveOutputs().GetValue(index).Evaluate(1000.0f); }

  T channel;
  Nimbal::Audio::DSP::CParamsValues values;
};

}  // namespace FiltersTest
