/*
 * Builds the sample buffers, parameter values and variations that filter tests feed in, runs one
 * block through a filter, and turns values and texts back into standard containers that tests can
 * compare.
 */
#include "FiltersTestHelpers.h"

#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace FiltersTest {

// The vector is given the address of the stream array, so m_streams must be declared before
// m_vector; the loop then points each stream at its own channel's samples.
CChannels::CChannels(int channels, int samples, float value)
    : m_count(samples),
      m_samples(channels, std::vector<float>(samples, value)),
      m_streams(channels),
      m_vector(channels, m_streams.data(), false) {
  for (int c = 0; c < channels; ++c) m_streams[c].Set(m_samples[c].data(), samples, 1, false);
}

CParamsValues MakeValues(const std::vector<float>& values) {
  return CParamsValues(static_cast<int>(values.size()), values.data());
}

CDynamicParamsVariations MakeVariations(const std::vector<std::vector<float>>& rows) {
  CDynamicParamsVariations variations(static_cast<int>(rows.size()), 0);
  for (size_t j = 0; j < rows.size(); ++j) {
    CDynamicParamsValues& entry = variations.GetAt(static_cast<int>(j));
    // Each entry is sized from its own row before its values are written.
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

void ProcessBlock(IFilter& filter, CChannels& in, CChannels& out, const IParamsVariations* variations) {
  CProcessContext context;
  context.inputs = &in.Streams();
  context.outputs = &out.Streams();
  // The block length comes from the input alone, so the output needs at least as many samples.
  context.samplesCount = in.GetSamples();
  context.variations = variations;
  filter.Process(context);
}

std::string ValueText(const Nimbal::DataModel::Objects::IConstParamInfo& info, float value) {
  char* text = nullptr;
  info.GetValueToText()->ToText(value, &text);
  // The text is copied before its array is freed; if the pointer stays null, the result is empty
  // and delete[] does nothing.
  std::string result = text != nullptr ? text : "";
  delete[] text;
  return result;
}

}  // namespace FiltersTest
