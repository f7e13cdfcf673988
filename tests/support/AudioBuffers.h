#pragma once
// Filter tests' plumbing: channels of owned samples seen as a stream vector,
// parameter lists and variations from plain numbers, and one processing or tail
// block over them.

#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Containers/Vector.h"

namespace NimbalTest {

// channels × samples floats (stride 1) behind a stream vector. A copy owns its
// own samples and streams.
class CAudioBuffers {
public:
  CAudioBuffers(int channels, int samples, float value = 0.0f);
  // Channel c, sample k = first + c * channelStep + k * sampleStep.
  static CAudioBuffers Ramp(int channels, int samples, float first, float channelStep, float sampleStep);
  CAudioBuffers(const CAudioBuffers& other);
  CAudioBuffers& operator=(const CAudioBuffers&) = delete;

  Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& Streams() { return m_vector; }
  float& At(int channel, int sample) { return m_samples[channel][sample]; }
  std::vector<float>& Channel(int channel) { return m_samples[channel]; }
  int GetChannels() const { return static_cast<int>(m_samples.size()); }
  int GetSamples() const { return m_count; }

private:
  int m_count;
  std::vector<std::vector<float>> m_samples;
  std::vector<Nimbal::Audio::DSP::CAudioStream> m_streams;
  Nimbal::Audio::DSP::CAudioStreams m_vector;
};

Nimbal::Audio::DSP::CParamsValues MakeValues(const std::vector<float>& values);
// Row i is entry i.
Nimbal::Audio::DSP::CDynamicParamsVariations MakeVariations(const std::vector<std::vector<float>>& rows);
std::vector<float> ReadValues(const Nimbal::Containers::IConstValueVector<float>& values);
std::vector<std::vector<float>> ReadVariations(const Nimbal::Audio::DSP::IParamsVariations& variations);
// One variation entry holding the values for a whole block.
Nimbal::Audio::DSP::CDynamicParamsVariations HoldValues(const Nimbal::Containers::IConstValueVector<float>& values);

// Runs one block of `in` into `out`.
void ProcessBlock(Nimbal::Audio::DSP::IFilter& filter, CAudioBuffers& in, CAudioBuffers& out,
                  const Nimbal::Audio::DSP::IParamsVariations* variations = nullptr);
// One tail block of out's length into out.
bool ProcessTailBlock(Nimbal::Audio::DSP::IFilter& filter, CAudioBuffers& out,
                      const Nimbal::Audio::DSP::IParamsVariations* variations = nullptr);

}  // namespace NimbalTest
