#pragma once
// A filter made of sub-filters that shows the outside one parameter list, one
// list of each output kind, one process and one product description.
//
//   aggregate parameters ──┬─> mapper ──> sub-filter 0 parameters (unpublished ones: their defaults)
//   (builder order)        ├─> mapper ──> sub-filter 1 parameters
//                          └─> section switch ("Off;On") ──> bypass manager of sub-filter k
//
//   sub-filter outputs (published ones) ──> aggregate outputs, gathered by UpdateOutputs
//
// The owner builds it in its constructor: AddFilter, then the Expose* builders
// and AddBypassSection for the sub-filter added last. Published items are
// appended, so the order of the builder calls is the order of the lists. Values
// and variations the aggregate receives are routed to the sub-filter parameters
// they stand for. How the sub-filters are wired (Clone, tail, latency, Process,
// ProcessTail) is left to the concrete kind: see CFilterChain.
//
// Building runs on the owner's thread [main]; the IFilter operations follow
// IFilter's thread contract. No locks. Routing and processing allocate nothing
// once Init has run and the largest block has been seen.

#include "Nimbal/Audio/DSP/FilterBypassManager.h"
#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Containers/ValueVector.h"
#include "Nimbal/Containers/VectorMapper.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/DataModel/Objects/SurfaceInfo.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CAggregateFilter : public virtual IFilter {
public:
  // What one sub-filter parameter receives: aggregate parameter paramIndex, or
  // the constant value (its default) while it is not published (-1).
  class CFilterParamMapper {
  public:
    int paramIndex = -1;
    float value = 0.0f;
  };
  using ParamMappers = Core::TDynamicVector<CFilterParamMapper, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  // One sub-filter with its parameter mappers and its optional bypass section.
  class CFilterItem {
  public:
    CFilterItem() {}
    // A copy holds a clone of the sub-filter (owned) and a copy of the bypass manager.
    CFilterItem(const CFilterItem& other);
    CFilterItem& operator=(const CFilterItem& other);
    ~CFilterItem();

    IFilter* GetFilter() { return m_filter.Get(); }
    const IFilter* GetFilter() const { return m_filter.Get(); }
    bool OwnsFilter() const { return m_filter.IsOwned(); }
    // Replaces the sub-filter (an owned one goes) and gives every parameter of
    // the new one an unpublished mapper holding its default.  [main]
    void SetFilter(IFilter* filter, bool owned);

    int GetBypassParamIndex() const { return m_bypassParamIndex; }
    CFilterBypassManager* GetBypassManager() const { return m_bypassManager; }
    const ParamMappers& GetParamMappers() const { return m_paramMappers; }

    // The sub-filter's values from the aggregate's values.  [audio]
    void SetParamsValues(const Containers::IConstValueVector<float>& values, CDynamicParamsValues& out);
    // The sub-filter's variations from the aggregate's: a published parameter
    // takes its aggregate parameter's entries, an unpublished one its default
    // in entry 0 and 0 afterwards; trailing all-zero entries are dropped.  [audio]
    void SetParamsVariations(const IParamsVariations& variations, CDynamicParamsVariations& out);
    // Through the bypass manager when the item has a section.  [audio]
    void Process(const CProcessContext& context);
    bool ProcessTail(const CProcessContext& context);  // [audio]

  private:
    friend class CAggregateFilter;
    // Section switch: "On" from 0.5 up; below, or not a number, bypasses.
    void ApplySection(float value);
    // The section's state for that value at once, without a fade.
    void StartSectionAt(float value);
    // The section from entry 0 of the aggregate's variations, when it holds it.
    void ApplySectionFrom(const IParamsVariations& variations);
    // Whether the published parameters are one run of aggregate parameters in
    // order, which the sub-filter can then read in place.
    void FindSlice();

    int m_bypassParamIndex = -1;
    int m_sliceFirst = -1;  // aggregate index of parameter 0 when FindSlice found a run
    CFilterBypassManager* m_bypassManager = nullptr;  // owned
    ParamMappers m_paramMappers;
    Core::TOwnership<IFilter> m_filter;
  };

  // Room for `capacity` sub-filters; all lists empty; fade time 10 ms.
  explicit CAggregateFilter(int capacity);
  // Items are copied with clones of their sub-filters; every published record
  // and curve is re-pointed at the clones and at the copy's own records.
  CAggregateFilter(const CAggregateFilter& other);
  CAggregateFilter& operator=(const CAggregateFilter&) = delete;
  ~CAggregateFilter() override;

  // ---- Builders [main] ----
  // Appends a sub-filter; the aggregate then declares as many input and output
  // channels as its widest sub-filter.
  void AddFilter(IFilter* filter, bool owned);
  // Publishes input parameter `index` of the last sub-filter as the next
  // aggregate parameter; `info`, when given, is copied and shown instead of the
  // sub-filter's record. An index outside the sub-filter's list does nothing.
  void ExposeParam(int index, const DataModel::Objects::IConstParamInfo* info = nullptr);
  // Every input parameter of the last sub-filter, in order; with a prefix or a
  // suffix, as copies named prefix + name + suffix.
  void ExposeAllParams(const char* prefix = nullptr, const char* suffix = nullptr);
  void ExposeOutputParam(int index, const DataModel::Objects::IConstParamInfo* info = nullptr);
  void ExposeAllOutputParams(const char* prefix = nullptr, const char* suffix = nullptr);
  void ExposeCurveOutput(int index, const DataModel::Objects::IConstCurveInfo* info = nullptr);
  void ExposeAllCurveOutputs(const char* prefix = nullptr, const char* suffix = nullptr);
  // Gives the last sub-filter a bypass section with a new switch parameter
  // (boolean, 0 to 1, "Off;On", default 1 when defaultOn) and returns its index;
  // -1 when there is no sub-filter or it already has a section. The section
  // starts in its default state, so that nothing fades when the defaults arrive.
  int AddBypassSection(const char* name, bool defaultOn);
  // Puts the last sub-filter under the switch of an earlier section, so that
  // one parameter fades several sub-filters together; it starts in the state
  // of that switch's default.
  void AddToBypassSection(int sectionParamIndex);
  virtual void SetProductInfo(const DataModel::Objects::IConstProductInfo& info);

  // ---- IFilter ----
  const DataModel::Objects::IConstProductInfo& GetProductInfo() const override { return m_productInfo; }
  void SetMaxBlockSize(int samples) override;
  // Each sub-filter's Init with the same ok flag, then its bypass manager's rate,
  // fade time and work streams; a running fade ends at once. No values are
  // routed: sub-filters and sections keep their values and states.
  void Init(double sampleRate, bool& ok) override;
  void ReleaseResources() override;
  const ConstParamsInfo& GetParamsInfo() const override { return m_paramsInfo; }
  ParamsInfo& GetParamsInfo() override { return m_paramsInfo; }
  void SetParamsValues(const Containers::IConstValueVector<float>& values) override;
  const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
  IOutputDataSync* GetOutputDataSync() override { return nullptr; }
  // Sub-filters first, then the published outputs are gathered; a curve marked
  // dirty by its sub-filter becomes dirty here and clean there.
  void UpdateOutputs() override;
  const ConstParamsInfo& GetOutputParamsInfo() const override { return m_outputParamsInfo; }
  ParamsInfo& GetOutputParamsInfo() override { return m_outputParamsInfo; }
  const Containers::IConstValueVector<float>& GetOutputParamsValues() const override { return m_outputParamsValues; }
  const ConstStringsInfo& GetStringOutputsInfo() const override { return m_stringOutputsInfo; }
  StringsInfo& GetStringOutputsInfo() override { return m_stringOutputsInfo; }
  const Containers::IConstValueVector<const char*>& GetStringOutputs() const override { return m_stringOutputs; }
  const ConstCurvesInfo& GetCurveOutputsInfo() const override { return m_curveOutputsInfo; }
  CurvesInfo& GetCurveOutputsInfo() override { return m_curveOutputsInfo; }
  const Containers::IConstValueVector<const Math::IFunction&>& GetCurveOutputs() const override {
    return m_curveOutputs;
  }
  DirtyFlags& GetCurveOutputsDirty() override { return m_curveOutputsDirty; }
  const ConstSurfacesInfo& GetSurfaceOutputsInfo() const override { return m_surfaceOutputsInfo; }
  SurfacesInfo& GetSurfaceOutputsInfo() override { return m_surfaceOutputsInfo; }
  const Containers::IConstValueVector<const Math::IBinaryFunction&>& GetSurfaceOutputs() const override {
    return m_surfaceOutputs;
  }
  DirtyFlags& GetSurfaceOutputsDirty() override { return m_surfaceOutputsDirty; }
  const ILegacyPresets& GetLegacyPresets() const override;

  int GetFiltersCount() const { return m_filters.GetCount(); }
  CFilterItem& GetItem(int index) { return *m_filters[index]; }
  const CFilterItem& GetItem(int index) const { return *m_filters[index]; }
  float GetFadeTime() const { return m_fadeTime; }
  int GetMaxBlockSize() const { return m_maxBlockSize; }

protected:
  // Where a published output comes from: the item and the position in that
  // sub-filter's own list (kept apart from the description, which may be a
  // renamed copy held by the aggregate).
  struct COutputSource {
    int item;
    int index;
  };
  using OutputSources = Core::TDynamicVector<COutputSource, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
  using Items = Core::TDynamicVector<CFilterItem*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
  using ParamInfoCollection = CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                                                DataModel::Objects::IConstParamInfo>;
  using CurveInfoCollection = CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo,
                                                                DataModel::Objects::IConstCurveInfo>;
  using DirtyCollection = CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty>;

  // The sub-filter of the last item, or null.
  IFilter* GetLastFilter();
  // Routes the context's variations to an item into the shared scratch list and
  // returns it; null when there is nothing to route.  [audio]
  const IParamsVariations* RouteVariations(CFilterItem& item, const IParamsVariations* variations);
  // Sizes the scratch values and variations for the largest sub-filter.
  void ReserveScratch();

  Items m_filters;
  CDynamicParamsValues m_subParamsValues;
  CDynamicParamsVariations m_subParamsVariations;
  CParamsVariationsWindow m_subParamsWindow;
  ParamInfoCollection m_paramsInfos;
  CurveInfoCollection m_curvesInfos;
  CProcessInfo m_processInfo;
  DataModel::Objects::CProductInfo m_productInfo;
  float m_fadeTime = 10.0f;
  int m_maxBlockSize;
  Containers::TVectorMapper<DataModel::Objects::IConstParamInfo> m_paramsInfo;
  Containers::TVectorMapper<DataModel::Objects::IConstParamInfo> m_outputParamsInfo;
  OutputSources m_outputParamsSources;
  CDynamicParamsValues m_outputParamsValues;
  Containers::TVectorMapper<DataModel::Objects::IConstStringInfo> m_stringOutputsInfo;
  OutputSources m_stringOutputsSources;
  Containers::TValueVector<const char*, Core::CCharString> m_stringOutputs;
  Containers::TVectorMapper<DataModel::Objects::IConstCurveInfo> m_curveOutputsInfo;
  OutputSources m_curveOutputsSources;
  Containers::TPointersValueVector<const Math::IFunction> m_curveOutputs;
  Containers::TVectorMapper<DataModel::Objects::IConstSurfaceInfo> m_surfaceOutputsInfo;
  OutputSources m_surfaceOutputsSources;
  Containers::TPointersValueVector<const Math::IBinaryFunction> m_surfaceOutputs;
  DirtyCollection m_curveOutputsDirty;
  DirtyCollection m_surfaceOutputsDirty;

private:
  // Appends the item's own list entry, or a copy of info kept by the aggregate.
  void PublishParam(Containers::TVectorMapper<DataModel::Objects::IConstParamInfo>& list, ParamsInfo& source,
                    int index, const DataModel::Objects::IConstParamInfo* info);
  void AppendSource(OutputSources& sources, int index);
  void RepointCopy(const CAggregateFilter& other);
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
