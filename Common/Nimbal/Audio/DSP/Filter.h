#pragma once
// The processing block of the framework. Everything the host adapter runs on
// the audio thread is an IFilter: product filters (filter chains), their
// sub-filters, the gain stage, meters and analysers.
//
// Lifecycle: construct; SetMaxBlockSize (optional, default 4096) and Init(rate,
// ok) with ok set to true beforehand, again whenever the rate changes; per block
// Process, or ProcessTail once the input has stopped; SetParamsValues whenever
// parameters change outside a block; UpdateOutputs when the outputs are to be
// read, then the output queries.
//
// Threads: Init, SetMaxBlockSize, ReleaseResources and the description queries
// run on the host's set-up thread [main]; Process, ProcessTail, the parameter
// updates of a block, UpdateOutputs and the output value queries run on the
// host's audio thread [audio]. Filters take no locks, and once Init has run
// (with the largest block size announced) their block operations allocate nothing.

namespace Nimbal {
namespace Containers {
template <class I>
class IConstVector;
template <class I>
class IVector;
template <class T>
class IConstValueVector;
}  // namespace Containers
namespace Core {
class IDirty;
}
namespace Math {
class IFunction;
class IBinaryFunction;
}  // namespace Math
namespace DataModel {
namespace Objects {
class IConstParamInfo;
class IConstStringInfo;
class IConstCurveInfo;
class IConstSurfaceInfo;
class IConstProductInfo;
}  // namespace Objects
}  // namespace DataModel

namespace Audio {
namespace DSP {

class IAudioStream;
class IParamsVariations;
class IProcessInfo;
class IOutputDataSync;
class ILegacyPresets;

// One block as a filter sees it. Passed by reference and never kept.
struct CProcessContext {
  // Input channels; may be null.
  Containers::IVector<IAudioStream>* inputs = nullptr;
  // Output channels; may be null; may be the same object as inputs (in place).
  Containers::IVector<IAudioStream>* outputs = nullptr;
  // Samples in the block, the same for every channel.
  int samplesCount = 0;
  // The block's parameter values and their course, or null when it brings none.
  const IParamsVariations* variations = nullptr;
  // Opaque: every filter that builds a context for another passes it on unchanged.
  void* extra = nullptr;
};

class IFilter {
public:
  using ParamsInfo = Containers::IVector<DataModel::Objects::IConstParamInfo>;
  using ConstParamsInfo = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;
  using StringsInfo = Containers::IVector<DataModel::Objects::IConstStringInfo>;
  using ConstStringsInfo = Containers::IConstVector<DataModel::Objects::IConstStringInfo>;
  using CurvesInfo = Containers::IVector<DataModel::Objects::IConstCurveInfo>;
  using ConstCurvesInfo = Containers::IConstVector<DataModel::Objects::IConstCurveInfo>;
  using SurfacesInfo = Containers::IVector<DataModel::Objects::IConstSurfaceInfo>;
  using ConstSurfacesInfo = Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo>;
  using DirtyFlags = Containers::IVector<Core::IDirty>;

  // A new copy owned by the caller.  [main]
  virtual IFilter* Clone() const = 0;
  virtual const DataModel::Objects::IConstProductInfo& GetProductInfo() const = 0;  // [any]

  // The largest number of samples a block will carry, announced before Init so
  // that Init can size every buffer the block operations use.  [main]
  virtual void SetMaxBlockSize(int samples) = 0;
  // Prepares for a sample rate; clears ok when the filter cannot work at it.  [main]
  virtual void Init(double sampleRate, bool& ok) = 0;
  virtual void ReleaseResources() = 0;  // [main]

  // Input parameter descriptions; both forms return the same list.  [any]
  virtual const ConstParamsInfo& GetParamsInfo() const = 0;
  virtual ParamsInfo& GetParamsInfo() = 0;
  // One value per input parameter, in list order.  [audio]
  virtual void SetParamsValues(const Containers::IConstValueVector<float>& values) = 0;

  // The channel layout: its lists' counts are the channel counts.  [any]
  virtual const IProcessInfo& GetProcessInfo() const = 0;
  // Samples of output that follow the end of the input.  [any]
  virtual int GetTailSize() const = 0;
  // Processing delay in samples.  [any]
  virtual int GetLatency() const = 0;

  virtual void Process(const CProcessContext& context) = 0;  // [audio]
  // True while tail output was produced for this block.  [audio]
  virtual bool ProcessTail(const CProcessContext& context) = 0;

  // The filter's own output synchroniser, or null.  [audio]
  virtual IOutputDataSync* GetOutputDataSync() = 0;
  // Brings every output value up to date.  [audio]
  virtual void UpdateOutputs() = 0;

  virtual const ConstParamsInfo& GetOutputParamsInfo() const = 0;  // [any]
  virtual ParamsInfo& GetOutputParamsInfo() = 0;                   // [any]
  // One value per output parameter.  [audio]
  virtual const Containers::IConstValueVector<float>& GetOutputParamsValues() const = 0;

  virtual const ConstStringsInfo& GetStringOutputsInfo() const = 0;  // [any]
  virtual StringsInfo& GetStringOutputsInfo() = 0;                   // [any]
  // One text per string output.  [audio]
  virtual const Containers::IConstValueVector<const char*>& GetStringOutputs() const = 0;

  virtual const ConstCurvesInfo& GetCurveOutputsInfo() const = 0;  // [any]
  virtual CurvesInfo& GetCurveOutputsInfo() = 0;                   // [any]
  // One function per curve output.  [audio]
  virtual const Containers::IConstValueVector<const Math::IFunction&>& GetCurveOutputs() const = 0;
  // One flag per curve output: set by the filter when the curve changed,
  // cleared by the reader.  [audio]
  virtual DirtyFlags& GetCurveOutputsDirty() = 0;

  virtual const ConstSurfacesInfo& GetSurfaceOutputsInfo() const = 0;  // [any]
  virtual SurfacesInfo& GetSurfaceOutputsInfo() = 0;                   // [any]
  // One function of two variables per surface output.  [audio]
  virtual const Containers::IConstValueVector<const Math::IBinaryFunction&>& GetSurfaceOutputs() const = 0;
  virtual DirtyFlags& GetSurfaceOutputsDirty() = 0;  // [audio]

  // The table of built-in presets of earlier versions.  [any]
  virtual const ILegacyPresets& GetLegacyPresets() const = 0;

  virtual ~IFilter() {}
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
