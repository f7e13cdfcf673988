/*
 * Turns plain floats into what a filter consumes and turns its results back into plain vectors. A
 * CAudioBuffers holds the samples, one stream per channel pointing into them and a vector over
 * those streams, so the three must stay together in one object. ProcessBlock and ProcessTailBlock
 * put such buffers into a process context built anew for the call, so nothing but the filter
 * itself carries state from block to block.
 */
#include "support/AudioBuffers.h"

#include <algorithm>

namespace NimbalTest {

using namespace Nimbal::Audio::DSP;

// The vector takes the address of the stream array, so m_streams must be declared before m_vector
// and keep its size.
CAudioBuffers::CAudioBuffers(int channels, int samples, float value)
    : m_count(samples),
      m_samples(channels, std::vector<float>(samples, value)),
      m_streams(channels),
      m_vector(channels, m_streams.data(), false) {
  // The stream holds the raw address of the channel's samples; resizing the vector got from
  // Channel() could leave it dangling.
  for (int c = 0; c < channels; ++c) m_streams[c].Set(m_samples[c].data(), samples, 1, false);
}

CAudioBuffers::CAudioBuffers(const CAudioBuffers& other) : CAudioBuffers(other.GetChannels(), other.m_count) {
  // Copied in place: the streams keep pointing at this object's own samples.
  for (size_t c = 0; c < m_samples.size(); ++c) std::copy(other.m_samples[c].begin(), other.m_samples[c].end(), m_samples[c].begin());
}

CAudioBuffers CAudioBuffers::Ramp(int channels, int samples, float first, float channelStep, float sampleStep) {
  CAudioBuffers buffers(channels, samples);
  for (int c = 0; c < channels; ++c) {
    // With first 1, channelStep 10 and sampleStep 0.5, channel 1 sample 2 is 1 + 10 + 1 = 12.
    for (int k = 0; k < samples; ++k) buffers.At(c, k) = first + c * channelStep + k * sampleStep;
  }
  return buffers;
}

CParamsValues MakeValues(const std::vector<float>& values) {
  return CParamsValues(static_cast<int>(values.size()), values.data());
}

CDynamicParamsVariations MakeVariations(const std::vector<std::vector<float>>& rows) {
  CDynamicParamsVariations variations(static_cast<int>(rows.size()), 0);
  for (size_t j = 0; j < rows.size(); ++j) {
    CDynamicParamsValues& entry = variations.GetAt(static_cast<int>(j));
    // Entries are sized one by one, so rows may differ in length.
    entry.SetCount(static_cast<int>(rows[j].size()));
    for (size_t i = 0; i < rows[j].size(); ++i) entry.SetValue(static_cast<int>(i), rows[j][i]);
  }
  return variations;
}

std::vector<float> ReadValues(const Nimbal::Containers::IConstValueVector<float>& values) {
  std::vector<float> out;
  for (int i = 0; i < values.GetCount(); ++i) out.push_back(values.GetValue(i));
  return out;
}

std::vector<std::vector<float>> ReadVariations(const IParamsVariations& variations) {
  std::vector<std::vector<float>> rows;
  for (int j = 0; j < variations.GetCount(); ++j) rows.push_back(ReadValues(variations.GetAt(j)));
  return rows;
}

CDynamicParamsVariations HoldValues(const Nimbal::Containers::IConstValueVector<float>& values) {
  return MakeVariations({ReadValues(values)});
}

void ProcessBlock(IFilter& filter, CAudioBuffers& in, CAudioBuffers& out, const IParamsVariations* variations) {
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();
  // The input sets the block length, so the output needs at least as many samples.
  context.samplesCount = in.GetSamples();
  context.variations = variations;
  filter.Process(context);
}

bool ProcessTailBlock(IFilter& filter, CAudioBuffers& out, const IParamsVariations* variations) {
  CProcessContext context;
  context.outputs = &out.Streams();
  context.samplesCount = out.GetSamples();
  context.variations = variations;
  return filter.ProcessTail(context);
}

}  // namespace NimbalTest
