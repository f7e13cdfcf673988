#pragma once
// Audio files the tests read back with libsndfile: a render's output.

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NimbalTest {

struct SWav {
  int rate = 0;
  int channels = 0;
  int format = 0;
  std::vector<float> samples;  // interleaved
  float At(int64_t frame, int channel) const { return samples[size_t(frame) * size_t(channels) + size_t(channel)]; }
  int64_t Frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

// Nothing (no channels) when the file cannot be read.
inline SWav ReadWav(const std::string& path) {
  SWav wav;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return wav;
  wav.rate = info.samplerate;
  wav.channels = info.channels;
  wav.format = info.format;
  wav.samples.resize(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(file, wav.samples.data(), info.frames);
  sf_close(file);
  return wav;
}

}  // namespace NimbalTest
