#pragma once
// Helpers of the DSP suite: owned sample buffers wrapped as stream vectors, a
// variations list built from plain numbers, and a leaf filter that records
// what it is asked to do.

#include <cstdint>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/Constant.h"

namespace DSPTest {

using namespace Nimbal::Audio::DSP;

// Channels of owned samples (stride 1) seen as a stream vector.
class CBuffers {
public:
  CBuffers(int channels, int samples, float value = 0.0f);
  // Channel c, sample k = first + c * channelStep + k * sampleStep.
  static CBuffers Ramp(int channels, int samples, float first, float channelStep, float sampleStep);
  CBuffers(const CBuffers& other);
  CBuffers& operator=(const CBuffers&) = delete;
  ~CBuffers();

  Nimbal::Containers::IVector<IAudioStream>& Streams() { return m_vector; }
  float& At(int channel, int sample) { return m_samples[channel][sample]; }
  std::vector<float>& Channel(int channel) { return m_samples[channel]; }
  int GetChannels() const { return static_cast<int>(m_samples.size()); }
  int GetSamples() const { return m_count; }

private:
  void Wire();

  int m_count;
  std::vector<std::vector<float>> m_samples;
  CAudioStream* m_streams;
  CAudioStreams m_vector;
};

// Variations from rows of numbers: row i is entry i.
CDynamicParamsVariations MakeVariations(const std::vector<std::vector<float>>& rows);
std::vector<std::vector<float>> ReadVariations(const IParamsVariations& variations);
std::vector<float> ReadValues(const Nimbal::Containers::IConstValueVector<float>& values);

struct CParamDef {
  const char* name;
  float defaultValue;
};

// A leaf filter that writes output c = input c * factor (channels it has) and
// records its calls. Recording allocates: switch it off to measure allocations.
class CFakeFilter : public CBaseCoreDSPFilter {
public:
  CFakeFilter(int inputs, int outputs, std::vector<CParamDef> params = {}, std::vector<const char*> outputParams = {},
              std::vector<const char*> curves = {}, int tailSize = 0, int latency = 0);
  CFakeFilter(const CFakeFilter& other);

  IFilter* Clone() const override { return new CFakeFilter(*this); }
  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override { return m_product; }
  const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
  void SetParamsValues(const Nimbal::Containers::IConstValueVector<float>& values) override;
  const Nimbal::Containers::IConstValueVector<float>& GetOutputParamsValues() const override { return m_outputValues; }
  const Nimbal::Containers::IConstValueVector<const Nimbal::Math::IFunction&>& GetCurveOutputs() const override {
    return m_curves;
  }
  DirtyFlags& GetCurveOutputsDirty() override { return m_curvesDirty; }
  void Process(const CProcessContext& context) override;
  bool ProcessTail(const CProcessContext& context) override;

  // Test controls.
  float factor = 2.0f;
  bool recording = true;
  CParamsValues m_outputValues;
  std::vector<Nimbal::Math::CConstantFunction> m_curveFunctions;
  Nimbal::CoreUtilities::TDynamicCollection<Nimbal::Core::CDirty, Nimbal::Core::IDirty> m_curvesDirty;
  void SetTailCounter(int64_t counter) { m_tailCounter = counter; }

  // What happened. Calls is a log of "Process", "ProcessTail", "Init", ...
  std::vector<std::string> calls;
  std::vector<std::vector<float>> values;  // one row per SetParamsValues
  std::vector<std::vector<std::vector<float>>> variations;  // per Process/ProcessTail; empty when none
  std::vector<bool> variationsNull;
  std::vector<const void*> inputsSeen;
  std::vector<const void*> outputsSeen;
  std::vector<int> inputChannelsSeen;
  int idleCalls = 0;
  bool clearOk = false;

protected:
  void OnInit(bool& ok) override;
  void OnReset() override;
  void OnIdle(int samples) override;
  void UpdateOutputParamValues() override;
  void UpdateCurveOutputs() override;
  void ProcessContext(const CProcessContext& context) override;
  void ProcessAudio(const Nimbal::Containers::IVector<IAudioStream>& inputs,
                    Nimbal::Containers::IVector<IAudioStream>& outputs, int samples,
                    const IParamsVariations* variations) override;

private:
  void Record(const char* call) {
    if (recording) calls.push_back(call);
  }
  void RecordVariations(const IParamsVariations* v);
  void Wire();

  Nimbal::DataModel::Objects::CProductInfo m_product;
  CProcessInfo m_processInfo;
  Nimbal::Containers::TPointersValueVector<Nimbal::Math::IFunction> m_curves;
};

}  // namespace DSPTest
