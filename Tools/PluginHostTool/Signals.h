#pragma once
// Test signals the host can render instead of an input file, the same on every
// run (the noise is a fixed pseudo-random sequence):
//   noise    white noise, peak 0.5, different on each channel
//   sweep    a sine sweeping exponentially from 20 Hz to 20 kHz (or 0.45 of the
//            rate) over the whole length, peak 0.5
//   impulse  one sample of 1.0 at the start, then silence
//   demo     tones at 100 Hz, 1 kHz and 6 kHz over quiet noise: something in
//            the low, middle and high bands of a band splitter at once
// A generator belongs to one thread at a time: [any].

#include <cstdint>
#include <string>

namespace Tools {
namespace PluginHostTool {

bool IsSignalKind(const std::string& kind);

class CSignalGenerator {
public:
  CSignalGenerator(const std::string& kind, double sampleRate, int64_t totalFrames);

  // Writes frames [start, start + frames) of every channel; blocks are asked
  // for in order.
  void Fill(float* const* channels, int channelCount, int64_t start, int frames);

private:
  float Noise(int channel);

  int m_kind;
  double m_rate;
  int64_t m_total;
  uint32_t m_noise[8];
};

}  // namespace PluginHostTool
}  // namespace Tools
