#pragma once
// The base of every leaf filter (gain stage, mixer channel, meters, analyser).
// It keeps the sample rate, tail size, latency and description lists, and runs
// initialisation, block and tail processing and output refresh on top of seven
// hooks, all empty here:
//
//   Init(rate, ok) ──> OnInit(ok) ──> [ok] SetParamsValues(defaults) ──> OnReset ──> UpdateOutputs
//   Process(ctx)   ──> ProcessAudio(in, out, n, variations) ──> ProcessContext(ctx)
//   ProcessTail    ──> while ringing: ProcessAudio(silence, out, ...) ──> ProcessContext
//                      afterwards:    variation 0 ──> SetParamsValues, OnIdle(n), outputs cleared
//   UpdateOutputs  ──> UpdateOutputParamValues ──> UpdateCurveOutputs
//
// Output queries a filter does not override answer with lists shared by every
// filter of the module (all empty).

#include <cstdint>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Containers/Vector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/DataModel/Objects/SurfaceInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CBaseCoreDSPFilter : public virtual IFilter {
public:
  // Block size assumed until the host announces one.
  static constexpr int kDefaultMaxBlockSize = 4096;

  // The empty dirty-flag lists of filters without curve (surface) outputs,
  // shared by every such filter; two lists, so that neither aliases the other.  [any]
  static DirtyFlags& GetNoCurveFlags();
  static DirtyFlags& GetNoSurfaceFlags();

  using ParamInfoCollection = CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                                                DataModel::Objects::IConstParamInfo>;
  using StringInfoCollection = CoreUtilities::TDynamicCollection<DataModel::Objects::CStringInfo,
                                                                 DataModel::Objects::IConstStringInfo>;
  using CurveInfoCollection = CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo,
                                                                DataModel::Objects::IConstCurveInfo>;
  using SurfaceInfoCollection = CoreUtilities::TDynamicCollection<DataModel::Objects::CSurfaceInfo,
                                                                  DataModel::Objects::IConstSurfaceInfo>;

  ~CBaseCoreDSPFilter() override;

  void SetMaxBlockSize(int samples) override;
  // Stores the rate, runs OnInit; when ok stayed true applies every parameter's
  // default through SetParamsValues; always then resets the tail counter, runs
  // OnReset and UpdateOutputs.
  void Init(double sampleRate, bool& ok) override;
  void ReleaseResources() override {}

  const ConstParamsInfo& GetParamsInfo() const override { return m_paramsInfo; }
  ParamsInfo& GetParamsInfo() override { return m_paramsInfo; }
  void SetParamsValues(const Containers::IConstValueVector<float>&) override {}

  int GetTailSize() const override { return m_tailSize; }
  int GetLatency() const override { return m_latency; }

  // Resets the tail counter; ProcessAudio when inputs and outputs are both
  // given; then ProcessContext.
  void Process(const CProcessContext& context) override;
  // Without outputs: false, nothing done. While fewer than GetTailSize samples
  // followed the last Process: processes one block of silent input and returns
  // true. Afterwards: applies variation 0 (if any), OnIdle, clears the outputs
  // and returns false; the counter goes on counting and stops short of the
  // largest 64-bit value instead of wrapping.
  bool ProcessTail(const CProcessContext& context) override;

  // Clears the processing state as Init does (OnReset), keeping parameters and
  // rate: for an owner that found a non-finite value in the signal.  [audio]
  void ClearState() { OnReset(); }

  IOutputDataSync* GetOutputDataSync() override { return nullptr; }
  void UpdateOutputs() override;

  const ConstParamsInfo& GetOutputParamsInfo() const override { return m_outputParamsInfo; }
  ParamsInfo& GetOutputParamsInfo() override { return m_outputParamsInfo; }
  const Containers::IConstValueVector<float>& GetOutputParamsValues() const override;

  const ConstStringsInfo& GetStringOutputsInfo() const override { return m_stringOutputsInfo; }
  StringsInfo& GetStringOutputsInfo() override { return m_stringOutputsInfo; }
  const Containers::IConstValueVector<const char*>& GetStringOutputs() const override;

  const ConstCurvesInfo& GetCurveOutputsInfo() const override { return m_curveOutputsInfo; }
  CurvesInfo& GetCurveOutputsInfo() override { return m_curveOutputsInfo; }
  const Containers::IConstValueVector<const Math::IFunction&>& GetCurveOutputs() const override;
  DirtyFlags& GetCurveOutputsDirty() override;

  const ConstSurfacesInfo& GetSurfaceOutputsInfo() const override { return m_surfaceOutputsInfo; }
  SurfacesInfo& GetSurfaceOutputsInfo() override { return m_surfaceOutputsInfo; }
  const Containers::IConstValueVector<const Math::IBinaryFunction&>& GetSurfaceOutputs() const override;
  DirtyFlags& GetSurfaceOutputsDirty() override;

  const ILegacyPresets& GetLegacyPresets() const override;

  double GetSampleRate() const { return m_sampleRate; }
  int GetMaxBlockSize() const { return m_maxBlockSize; }
  // Samples delivered since the last Process.
  int64_t GetTailCounter() const { return m_tailCounter; }

protected:
  CBaseCoreDSPFilter();
  // Copies rate, tail size, latency, block size, the five description lists
  // (record by record) and the tail counter.
  CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other);
  CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;

  // Each list becomes a copy of the source records, in order.  [main]
  void SetParamsInfo(const ConstParamsInfo& source);
  void SetOutputParamsInfo(const ConstParamsInfo& source);
  void SetCurveOutputsInfo(const ConstCurvesInfo& source);

  // Hooks, empty here.
  // Each block after the tail is over.  [audio]
  virtual void OnIdle(int samples) {}
  // First step of UpdateOutputs.  [audio]
  virtual void UpdateOutputParamValues() {}
  // Second step of UpdateOutputs.  [audio]
  virtual void UpdateCurveOutputs() {}
  // First step of Init; clears ok when the filter cannot work at the rate.  [main]
  virtual void OnInit(bool& ok) {}
  // Init, after the defaults, and ClearState: clears the processing state
  // without allocating.  [main] [audio]
  virtual void OnReset() {}
  // After ProcessAudio, in Process and ProcessTail.  [audio]
  virtual void ProcessContext(const CProcessContext& context) {}
  // The audio work.  [audio]
  virtual void ProcessAudio(const Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>& outputs,
                            int samples, const IParamsVariations* variations) {}

  double m_sampleRate = 0.0;
  int m_tailSize = 0;
  int m_latency = 0;
  int m_maxBlockSize = kDefaultMaxBlockSize;
  ParamInfoCollection m_paramsInfo;
  ParamInfoCollection m_outputParamsInfo;
  StringInfoCollection m_stringOutputsInfo;
  CurveInfoCollection m_curveOutputsInfo;
  SurfaceInfoCollection m_surfaceOutputsInfo;
  int64_t m_tailCounter = 0;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
