#pragma once
// Helpers of the DSP suite: its names for the shared sample buffers and
// variations lists, and a leaf filter that records what it is asked to do.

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
#include "support/AudioBuffers.h"

namespace DSPTest {

using namespace Nimbal::Audio::DSP;

using CBuffers = NimbalTest::CAudioBuffers;
using NimbalTest::MakeVariations;
using NimbalTest::ReadValues;
using NimbalTest::ReadVariations;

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
