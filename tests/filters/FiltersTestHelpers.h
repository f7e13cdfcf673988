#pragma once
// Helpers of the product filter suite: channels of owned samples seen as a
// stream vector, parameter lists and variations from plain numbers, and a
// processing context over them.

#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Containers/Vector.h"

namespace FiltersTest {

using namespace Nimbal::Audio::DSP;

// channels × samples floats (stride 1) behind a stream vector.
class CChannels {
public:
  CChannels(int channels, int samples, float value = 0.0f);
  CChannels(const CChannels&) = delete;
  CChannels& operator=(const CChannels&) = delete;

  Nimbal::Containers::IVector<IAudioStream>& Streams() { return m_vector; }
  std::vector<float>& Channel(int channel) { return m_samples[channel]; }
  float& At(int channel, int sample) { return m_samples[channel][sample]; }
  int GetSamples() const { return m_count; }

private:
  int m_count;
  std::vector<std::vector<float>> m_samples;
  std::vector<CAudioStream> m_streams;
  CAudioStreams m_vector;
};

CParamsValues MakeValues(const std::vector<float>& values);
// Row i is entry i.
CDynamicParamsVariations MakeVariations(const std::vector<std::vector<float>>& rows);
std::vector<float> ReadValues(const Nimbal::Containers::IConstValueVector<float>& values);

// Runs one block of `in` into `out`.
void ProcessBlock(IFilter& filter, CChannels& in, CChannels& out, const IParamsVariations* variations = nullptr);

// The value text a parameter record shows for a value.
std::string ValueText(const Nimbal::DataModel::Objects::IConstParamInfo& info, float value);

}  // namespace FiltersTest
