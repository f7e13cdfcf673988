/*
 * Runs a list of sub-filters behind one set of parameter and output lists. The Expose and section
 * calls act on the item added last, so they have to come before the next AddFilter. An aggregate
 * index is the length of the list at the moment of publishing, and mappers, section switches and
 * output sources refer to each other by such numbers. At run time, values and variations pass
 * through each item's mappers into scratch storage shared by the items, so what is routed for one
 * sub-filter has to be used before the next is routed. Outputs travel the other way when
 * UpdateOutputs gathers them. A copy clones the sub-filters, then re-aims the pointers that still
 * lead into the source.
 */
#include "Nimbal/Audio/DSP/AggregateFilter.h"

#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::eParamTypeBoolean;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstProductInfo;

// ---- CFilterItem ----

CAggregateFilter::CFilterItem::CFilterItem(const CFilterItem& other) { *this = other; }

CAggregateFilter::CFilterItem& CAggregateFilter::CFilterItem::operator=(const CFilterItem& other) {
  if (this == &other) return *this;
  m_bypassParamIndex = other.m_bypassParamIndex;
  m_sliceFirst = other.m_sliceFirst;
  m_paramMappers = other.m_paramMappers;
  const IFilter* source = other.m_filter.Get();
  // The clone is owned here even if the other item only borrowed its sub-filter, because nothing
  // else holds a pointer to it.
  m_filter.Set(source != nullptr ? source->Clone() : nullptr, true);
  // The new manager is built before the old one is deleted, so a throwing copy leaves
  // m_bypassManager pointing at a live object.
  CFilterBypassManager* manager = other.m_bypassManager ? new CFilterBypassManager(*other.m_bypassManager) : nullptr;
  delete m_bypassManager;
  m_bypassManager = manager;
  return *this;
}

CAggregateFilter::CFilterItem::~CFilterItem() {
  delete m_bypassManager;
  m_bypassManager = nullptr;
}

// Mapper i stands for parameter i of the sub-filter, which the routing code relies on, so the
// mappers are rebuilt with the filter. A null filter gives zero mappers and the loop never touches
// it. The section index and the bypass manager stay as they were.
void CAggregateFilter::CFilterItem::SetFilter(IFilter* filter, bool owned) {
  m_filter.Set(filter, owned);
  const int count = filter != nullptr ? filter->GetParamsInfo().GetCount() : 0;
  m_paramMappers.Resize(count, true);
  for (int i = 0; i < count; ++i) {
    m_paramMappers[i].paramIndex = -1;
    m_paramMappers[i].value = filter->GetParamsInfo().GetAt(i).GetDefault();
  }
  FindSlice();
}

// Looks for paramIndex values that rise by one from the first mapper. Mappers 4, 5, 6 give
// m_sliceFirst 4, while 4, 6, 5 or 4, -1, 6 leave it at -1. It has to run again after each change
// to a paramIndex, or RouteVariations would open its window on the wrong parameters.
void CAggregateFilter::CFilterItem::FindSlice() {
  m_sliceFirst = -1;
  const int count = m_paramMappers.GetCount();
  if (count == 0 || m_paramMappers[0].paramIndex < 0) return;
  const int first = m_paramMappers[0].paramIndex;
  for (int i = 1; i < count; ++i) {
    if (m_paramMappers[i].paramIndex != first + i) return;
  }
  m_sliceFirst = first;
}

// Only entry 0 decides the switch. An empty list, or an entry too short to hold the switch
// parameter, leaves the section in its present state.
void CAggregateFilter::CFilterItem::ApplySectionFrom(const IParamsVariations& variations) {
  if (variations.GetCount() > 0 && m_bypassParamIndex >= 0 && m_bypassParamIndex < variations.GetAt(0).GetCount()) {
    ApplySection(variations.GetAt(0).GetValue(m_bypassParamIndex));
  }
}

void CAggregateFilter::CFilterItem::ApplySection(float value) {
  // The comparison is negated because any comparison with NaN is false: NaN then gives bypass
  // true, which a test for value < 0.5f would not. 0.5 turns the section on, 0.49 bypasses it.
  if (m_bypassManager != nullptr) m_bypassManager->SetBypass(!(value >= 0.5f));
}

void CAggregateFilter::CFilterItem::StartSectionAt(float value) {
  if (m_bypassManager == nullptr) return;
  // The switch comes first, since the step after it is what ends a fade that this change may have
  // begun.
  ApplySection(value);
  // No fade: the section is in that state from its first sample.
  m_bypassManager->SetSampleRate(m_bypassManager->GetSampleRate());
}

void CAggregateFilter::CFilterItem::SetParamsValues(const Containers::IConstValueVector<float>& values,
                                                    CDynamicParamsValues& out) {
  const int available = values.GetCount();
  // The section is switched here as well as the values routed, so a caller needs no separate call
  // for it. A list too short to hold the switch leaves the section alone.
  if (m_bypassParamIndex >= 0 && m_bypassParamIndex < available) ApplySection(values.GetValue(m_bypassParamIndex));
  const int count = m_paramMappers.GetCount();
  out.SetCount(count, false);
  for (int i = 0; i < count; ++i) {
    const CFilterParamMapper& mapper = m_paramMappers[i];
    // A list shorter than the aggregate's parameters leaves the rest at their defaults.
    out.SetValue(i, mapper.paramIndex >= 0 && mapper.paramIndex < available ? values.GetValue(mapper.paramIndex)
                                                                            : mapper.value);
  }
}

// Builds the sub-filter's own list entry by entry. Each source entry is checked against its own
// length, so a short entry falls back for the parameters it lacks without affecting the others.
void CAggregateFilter::CFilterItem::SetParamsVariations(const IParamsVariations& variations,
                                                        CDynamicParamsVariations& out) {
  const int entries = variations.GetCount();
  const int count = m_paramMappers.GetCount();
  out.Resize(entries, false);
  out.SetParamsCount(count, false);
  ApplySectionFrom(variations);
  for (int j = 0; j < entries; ++j) {
    const Containers::IConstValueVector<float>& source = variations.GetAt(j);
    const int available = source.GetCount();
    CDynamicParamsValues& target = out.GetAt(j);
    for (int i = 0; i < count; ++i) {
      const CFilterParamMapper& mapper = m_paramMappers[i];
      if (mapper.paramIndex >= 0 && mapper.paramIndex < available) {
        target.SetValue(i, source.GetValue(mapper.paramIndex));
      } else {
        // A constant is its value in entry 0 followed by zeros: with three entries, a default of
        // 0.7 becomes 0.7, 0, 0. Repeating 0.7 in later entries would describe a parameter that
        // moves.
        target.SetValue(i, j == 0 ? mapper.value : 0.0f);
      }
    }
  }
  // When only parameters of other sub-filters vary, the later entries come out all zero here.
  // Dropping them lets this sub-filter see plain constant values.
  out.TrimTrailingZeroVariations();
}

// The manager is handed the sub-filter on each call, so a copied item pairs its copied manager
// with its own clone. An item without a sub-filter does nothing.
void CAggregateFilter::CFilterItem::Process(const CProcessContext& context) {
  IFilter* filter = m_filter.Get();
  if (filter == nullptr) return;
  if (m_bypassManager != nullptr) {
    m_bypassManager->Process(*filter, context);
  } else {
    filter->Process(context);
  }
}

bool CAggregateFilter::CFilterItem::ProcessTail(const CProcessContext& context) {
  IFilter* filter = m_filter.Get();
  if (filter == nullptr) return false;
  if (m_bypassManager != nullptr) return m_bypassManager->ProcessTail(*filter, context);
  return filter->ProcessTail(context);
}

// ---- CAggregateFilter ----

CAggregateFilter::CAggregateFilter(int capacity)
    : m_subParamsVariations(3, 0),
      m_processInfo(0, 0),
      m_productInfo("", "", "", ""),
      m_maxBlockSize(CBaseCoreDSPFilter::kDefaultMaxBlockSize) {
  // Growing to the capacity and shrinking back to 0 leaves room for that many pointers while the
  // count stays 0, so no loop over the items meets an unfilled slot.
  if (capacity > 0) {
    m_filters.Resize(capacity, false);
    m_filters.Resize(0, false);
  }
  m_subParamsVariations.Resize(0, false);
}

// The copied list views still point into the source until RepointCopy has run. m_curveOutputs and
// m_surfaceOutputs are left out of the initializers because they hold pointers to the source's
// functions; RepointCopy fills them from the clones.
CAggregateFilter::CAggregateFilter(const CAggregateFilter& other)
    : IFilter(),
      m_subParamsValues(other.m_subParamsValues),
      m_subParamsVariations(other.m_subParamsVariations),
      m_paramsInfos(other.m_paramsInfos),
      m_curvesInfos(other.m_curvesInfos),
      m_processInfo(other.m_processInfo),
      m_productInfo(other.m_productInfo),
      m_fadeTime(other.m_fadeTime),
      m_maxBlockSize(other.m_maxBlockSize),
      m_paramsInfo(other.m_paramsInfo),
      m_outputParamsInfo(other.m_outputParamsInfo),
      m_outputParamsSources(other.m_outputParamsSources),
      m_outputParamsValues(other.m_outputParamsValues),
      m_stringOutputsInfo(other.m_stringOutputsInfo),
      m_stringOutputsSources(other.m_stringOutputsSources),
      m_stringOutputs(other.m_stringOutputs),
      m_curveOutputsInfo(other.m_curveOutputsInfo),
      m_curveOutputsSources(other.m_curveOutputsSources),
      m_surfaceOutputsInfo(other.m_surfaceOutputsInfo),
      m_surfaceOutputsSources(other.m_surfaceOutputsSources),
      m_curveOutputsDirty(other.m_curveOutputsDirty),
      m_surfaceOutputsDirty(other.m_surfaceOutputsDirty) {
  const int count = other.m_filters.GetCount();
  m_filters.Resize(other.m_filters.GetCapacity() > count ? other.m_filters.GetCapacity() : count, false);
  m_filters.Resize(0, false);
  try {
    for (int i = 0; i < count; ++i) {
      CFilterItem* item = new CFilterItem(*other.m_filters[i]);
      // The count grows only once the item exists, so the cleanup below finds complete items in
      // the slots it deletes.
      m_filters.Resize(i + 1, false);
      m_filters[i] = item;
    }
    RepointCopy(other);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the items made so far
    // have to be deleted here.
    for (int i = m_filters.GetCount() - 1; i >= 0; --i) delete m_filters[i];
    throw;
  }
}

CAggregateFilter::~CAggregateFilter() {
  for (int i = m_filters.GetCount() - 1; i >= 0; --i) {
    delete m_filters[i];
    m_filters[i] = nullptr;
  }
}

namespace {

// Re-aims every entry of a copied list view: entries on a list of a source
// sub-filter move to the same list of its clone, entries on the source's own
// records move to the copy's.
template <class I, class GetList>
void RepointMapper(Containers::TVectorMapper<I>& mapper, Containers::IVector<I>* sourceOwn,
                   Containers::IVector<I>* copyOwn, const IFilter* const* sources, IFilter* const* clones,
                   int count, GetList getList) {
  typename Containers::TVectorMapper<I>::Items& entries = mapper.GetItems();
  for (int e = 0; e < entries.GetCount(); ++e) {
    Containers::IVector<I>*& vector = entries[e].vector;
    // Own records are tested first. The string and surface lists pass null for sourceOwn, which
    // skips this test.
    if (sourceOwn != nullptr && vector == sourceOwn) {
      vector = copyOwn;
      continue;
    }
    for (int j = 0; j < count; ++j) {
      if (sources[j] == nullptr || clones[j] == nullptr) continue;
      // The cast is needed to compare addresses with the non-const list getters; the callbacks
      // write nothing to the source. Only the entry's vector pointer changes, so its index keeps
      // its meaning as long as a clone lists its records in the same order as its source. An entry
      // that matches no list stays as it is.
      Containers::IVector<I>* mapped = getList(const_cast<IFilter&>(*sources[j]), *clones[j], vector);
      if (mapped != nullptr) {
        vector = mapped;
        break;
      }
    }
  }
}

}  // namespace

// Needs every item in place, because item i of the copy is matched with item i of the source.
void CAggregateFilter::RepointCopy(const CAggregateFilter& other) {
  const int count = m_filters.GetCount();
  // The lists of the source sub-filters and of their clones, index by index.
  const IFilter** sources = count > 0 ? new const IFilter*[count] : nullptr;
  IFilter** clones = count > 0 ? new IFilter*[count] : nullptr;
  for (int i = 0; i < count; ++i) {
    sources[i] = other.m_filters[i]->GetFilter();
    clones[i] = m_filters[i]->GetFilter();
  }

  using ParamList = Containers::IVector<IConstParamInfo>;
  RepointMapper<IConstParamInfo>(
      m_paramsInfo, const_cast<ParamInfoCollection*>(&other.m_paramsInfos), &m_paramsInfos, sources, clones, count,
      [](IFilter& s, IFilter& c, ParamList* v) -> ParamList* {
        // A list is recognised by its address, which works as long as a filter returns the same
        // list object on every call, as this class does by returning members.
        if (v == &s.GetParamsInfo()) return &c.GetParamsInfo();
        if (v == &s.GetOutputParamsInfo()) return &c.GetOutputParamsInfo();
        return nullptr;
      });
  RepointMapper<IConstParamInfo>(
      m_outputParamsInfo, const_cast<ParamInfoCollection*>(&other.m_paramsInfos), &m_paramsInfos, sources, clones,
      count, [](IFilter& s, IFilter& c, ParamList* v) -> ParamList* {
        if (v == &s.GetOutputParamsInfo()) return &c.GetOutputParamsInfo();
        if (v == &s.GetParamsInfo()) return &c.GetParamsInfo();
        return nullptr;
      });
  using StringList = Containers::IVector<DataModel::Objects::IConstStringInfo>;
  RepointMapper<DataModel::Objects::IConstStringInfo>(
      m_stringOutputsInfo, nullptr, nullptr, sources, clones, count,
      [](IFilter& s, IFilter& c, StringList* v) -> StringList* {
        return v == &s.GetStringOutputsInfo() ? &c.GetStringOutputsInfo() : nullptr;
      });
  using CurveList = Containers::IVector<IConstCurveInfo>;
  RepointMapper<IConstCurveInfo>(m_curveOutputsInfo, const_cast<CurveInfoCollection*>(&other.m_curvesInfos),
                                 &m_curvesInfos, sources, clones, count,
                                 [](IFilter& s, IFilter& c, CurveList* v) -> CurveList* {
                                   return v == &s.GetCurveOutputsInfo() ? &c.GetCurveOutputsInfo() : nullptr;
                                 });
  using SurfaceList = Containers::IVector<DataModel::Objects::IConstSurfaceInfo>;
  RepointMapper<DataModel::Objects::IConstSurfaceInfo>(
      m_surfaceOutputsInfo, nullptr, nullptr, sources, clones, count,
      [](IFilter& s, IFilter& c, SurfaceList* v) -> SurfaceList* {
        return v == &s.GetSurfaceOutputsInfo() ? &c.GetSurfaceOutputsInfo() : nullptr;
      });
  delete[] sources;
  delete[] clones;

  // Curves and surfaces are the clones' own functions.
  const int curves = m_curveOutputsSources.GetCount();
  // The sources hold item and position numbers, not pointers, so they are valid in the copy
  // unchanged. A source with item 1 and index 0 becomes curve 0 of clone 1. An item without a
  // sub-filter gives a null pointer.
  m_curveOutputs.GetVector().Resize(curves, true);
  for (int i = 0; i < curves; ++i) {
    const COutputSource& source = m_curveOutputsSources[i];
    const IFilter* filter = m_filters[source.item]->GetFilter();
    m_curveOutputs.GetVector()[i] = filter != nullptr ? &filter->GetCurveOutputs().GetValue(source.index) : nullptr;
  }
  const int surfaces = m_surfaceOutputsSources.GetCount();
  m_surfaceOutputs.GetVector().Resize(surfaces, true);
  for (int i = 0; i < surfaces; ++i) {
    const COutputSource& source = m_surfaceOutputsSources[i];
    const IFilter* filter = m_filters[source.item]->GetFilter();
    m_surfaceOutputs.GetVector()[i] =
        filter != nullptr ? &filter->GetSurfaceOutputs().GetValue(source.index) : nullptr;
  }
}

// Null covers both an empty list and a last item without a sub-filter, so a builder that has
// checked the result may index the last item.
IFilter* CAggregateFilter::GetLastFilter() {
  const int count = m_filters.GetCount();
  return count > 0 ? m_filters[count - 1]->GetFilter() : nullptr;
}

void CAggregateFilter::ReserveScratch() {
  // Starting from the present capacity means the scratch never shrinks. Sub-filters with 4, 12 and
  // 7 parameters lead to room for 12.
  int largest = m_subParamsValues.GetCapacity();
  for (int i = 0; i < m_filters.GetCount(); ++i) {
    const int count = m_filters[i]->GetParamMappers().GetCount();
    if (count > largest) largest = count;
  }
  m_subParamsValues.Reserve(largest);
  // Entries 0 to 2 are all a reader uses.
  m_subParamsVariations.Reserve(3, largest);
}

void CAggregateFilter::AddFilter(IFilter* filter, bool owned) {
  const int count = m_filters.GetCount();
  CFilterItem* item = new CFilterItem();
  try {
    // The list grows before the item is stored; if that fails, the item belongs to nobody yet and
    // is deleted here.
    m_filters.Resize(count + 1, false);
  } catch (...) {
    delete item;
    throw;
  }
  m_filters[count] = item;
  item->SetFilter(filter, owned);
  ReserveScratch();
  // A null filter still takes up an item, but it has no channels to count.
  if (filter == nullptr) return;

  const IProcessInfo& info = filter->GetProcessInfo();
  const int inputs = info.GetInputs().GetCount();
  const int outputs = info.GetOutputs().GetCount();
  // Inputs and outputs are widened separately and never narrowed: a sub-filter with 2 inputs and 1
  // output followed by one with 1 input and 6 outputs gives 2 inputs and 6 outputs.
  if (inputs > m_processInfo.GetInputs().GetCount()) m_processInfo.GetInputCollection().GetVector().Resize(inputs);
  if (outputs > m_processInfo.GetOutputs().GetCount()) {
    m_processInfo.GetOutputCollection().GetVector().Resize(outputs);
  }
}

// Without info the view refers to the sub-filter's own record, so later changes to that record
// show through. With info it refers to a copy in m_paramsInfos.
void CAggregateFilter::PublishParam(Containers::TVectorMapper<IConstParamInfo>& list, ParamsInfo& source, int index,
                                    const IConstParamInfo* info) {
  if (info != nullptr) {
    // This is a position in m_paramsInfos, which input, output and switch records share, so it can
    // differ from the parameter's aggregate index. The view is given the collection and this
    // position rather than a record's address, which growth of the collection could invalidate.
    const int position = m_paramsInfos.GetCount();
    m_paramsInfos.GetVector().Resize(position + 1, false);
    m_paramsInfos.GetVector()[position].CopyFrom(*info);
    list.Add(&m_paramsInfos, position);
  } else {
    list.Add(&source, index);
  }
}

// Records the last item's number, so it has to be called before another item is added. The entry
// must land at the same position as the description published with it.
void CAggregateFilter::AppendSource(OutputSources& sources, int index) {
  const int count = sources.GetCount();
  sources.Resize(count + 1, false);
  sources[count].item = m_filters.GetCount() - 1;
  sources[count].index = index;
}

void CAggregateFilter::ExposeParam(int index, const IConstParamInfo* info) {
  IFilter* filter = GetLastFilter();
  if (filter == nullptr) return;
  CFilterItem& item = *m_filters[m_filters.GetCount() - 1];
  if (index < 0 || index >= item.m_paramMappers.GetCount()) return;
  // Read before PublishParam appends, so it is the index the new parameter will get: with 3
  // parameters already published, it is 3.
  const int position = m_paramsInfo.GetCount();
  PublishParam(m_paramsInfo, filter->GetParamsInfo(), index, info);
  // The mapper's value keeps the sub-filter's own default, even when info shows a different one.
  // That default is what the sub-filter gets if a list turns out too short.
  item.m_paramMappers[index].paramIndex = position;
  item.FindSlice();
}

void CAggregateFilter::ExposeOutputParam(int index, const IConstParamInfo* info) {
  IFilter* filter = GetLastFilter();
  if (filter == nullptr) return;
  if (index < 0 || index >= filter->GetOutputParamsInfo().GetCount()) return;
  // Description, source and value are appended together, because UpdateOutputs writes value i from
  // source i. The value reads 0 until the first update.
  PublishParam(m_outputParamsInfo, filter->GetOutputParamsInfo(), index, info);
  AppendSource(m_outputParamsSources, index);
  m_outputParamsValues.SetCount(m_outputParamsValues.GetCount() + 1, false);
  m_outputParamsValues.SetValue(m_outputParamsValues.GetCount() - 1, 0.0f);
}

void CAggregateFilter::ExposeCurveOutput(int index, const IConstCurveInfo* info) {
  IFilter* filter = GetLastFilter();
  if (filter == nullptr) return;
  // The same index picks both the description and the function, so it has to lie within both
  // lists.
  if (index < 0 || index >= filter->GetCurveOutputsInfo().GetCount() || index >= filter->GetCurveOutputs().GetCount()) {
    return;
  }
  if (info != nullptr) {
    const int position = m_curvesInfos.GetCount();
    m_curvesInfos.GetVector().Resize(position + 1, false);
    m_curvesInfos.GetVector()[position].CopyFrom(*info);
    m_curveOutputsInfo.Add(&m_curvesInfos, position);
  } else {
    m_curveOutputsInfo.Add(&filter->GetCurveOutputsInfo(), index);
  }
  AppendSource(m_curveOutputsSources, index);
  const int count = m_curveOutputs.GetCount();
  m_curveOutputs.GetVector().Resize(count + 1, false);
  m_curveOutputs.GetVector()[count] = &filter->GetCurveOutputs().GetValue(index);
  m_curveOutputsDirty.GetVector().Resize(count + 1, false);
  Core::CDirty& flag = m_curveOutputsDirty.GetVector()[count];
  // Cleared explicitly, so that the new flag is dirty only if the sub-filter's flag is.
  flag.ResetDirty();
  DirtyFlags& flags = filter->GetCurveOutputsDirty();
  // A curve already dirty when it is published hands its mark over: the reader still learns of the
  // change, and the sub-filter's flag is free to report the next one.
  if (index < flags.GetCount() && flags.GetAt(index).IsDirty()) {
    flag.SetDirty();
    flags.GetAt(index).ResetDirty();
  }
}

namespace {

// prefix + name + suffix, null parts counting as empty.
template <class Record>
void SetAffixedName(Record& record, const char* name, const char* prefix, const char* suffix) {
  Core::CCharString text(prefix);
  text.Append(name);
  text.Append(suffix);
  record.SetName(text.GetString());
}

}  // namespace

void CAggregateFilter::ExposeAllParams(const char* prefix, const char* suffix) {
  IFilter* filter = GetLastFilter();
  if (filter == nullptr) return;
  const int count = filter->GetParamsInfo().GetCount();
  for (int i = 0; i < count; ++i) {
    // Only null counts as no affix. An empty string still publishes a copy, with the name
    // unchanged.
    if (prefix == nullptr && suffix == nullptr) {
      ExposeParam(i, nullptr);
    } else {
      const IConstParamInfo& record = filter->GetParamsInfo().GetAt(i);
      // The renamed record can be a local because ExposeParam copies it into m_paramsInfos. Prefix
      // "Low " with the name "Gain" and no suffix shows "Low Gain".
      CParamInfo scratch(record);
      SetAffixedName(scratch, record.GetName(), prefix, suffix);
      ExposeParam(i, &scratch);
    }
  }
}

void CAggregateFilter::ExposeAllOutputParams(const char* prefix, const char* suffix) {
  IFilter* filter = GetLastFilter();
  if (filter == nullptr) return;
  const int count = filter->GetOutputParamsInfo().GetCount();
  for (int i = 0; i < count; ++i) {
    if (prefix == nullptr && suffix == nullptr) {
      ExposeOutputParam(i, nullptr);
    } else {
      const IConstParamInfo& record = filter->GetOutputParamsInfo().GetAt(i);
      CParamInfo scratch(record);
      SetAffixedName(scratch, record.GetName(), prefix, suffix);
      ExposeOutputParam(i, &scratch);
    }
  }
}

void CAggregateFilter::ExposeAllCurveOutputs(const char* prefix, const char* suffix) {
  IFilter* filter = GetLastFilter();
  if (filter == nullptr) return;
  // The count comes from the descriptions; ExposeCurveOutput skips an index that has no function
  // behind it.
  const int count = filter->GetCurveOutputsInfo().GetCount();
  for (int i = 0; i < count; ++i) {
    if (prefix == nullptr && suffix == nullptr) {
      ExposeCurveOutput(i, nullptr);
    } else {
      const IConstCurveInfo& record = filter->GetCurveOutputsInfo().GetAt(i);
      CCurveInfo scratch;
      scratch.CopyFrom(record);
      SetAffixedName(scratch, record.GetName(), prefix, suffix);
      ExposeCurveOutput(i, &scratch);
    }
  }
}

int CAggregateFilter::AddBypassSection(const char* name, bool defaultOn) {
  const int items = m_filters.GetCount();
  if (items == 0) return -1;
  CFilterItem& item = *m_filters[items - 1];
  // An item follows one switch at most, so an item that already has one is left untouched.
  if (item.m_bypassParamIndex != -1) return -1;

  // Two different numbers: position is the aggregate index that is returned and read from incoming
  // values, record is the place in the aggregate's own store. With 5 parameters shown from
  // sub-filter records and no copies yet, position is 5 and record is 0.
  const int position = m_paramsInfo.GetCount();
  const int record = m_paramsInfos.GetCount();
  m_paramsInfos.GetVector().Resize(record + 1, false);
  CParamInfo& info = m_paramsInfos.GetVector()[record];
  info.SetName(name);
  info.SetMin(0.0f);
  info.SetDefault(defaultOn ? 1.0f : 0.0f);
  info.SetMax(1.0f);
  info.SetType(eParamTypeBoolean);
  info.SetValueToText(new CEnumToText("Off;On", 0), true);
  if (item.m_bypassManager == nullptr) item.m_bypassManager = new CFilterBypassManager();
  item.m_bypassParamIndex = position;
  m_paramsInfo.Add(&m_paramsInfos, record);
  // The manager has to exist by now, or this call would do nothing. The reference info is still
  // valid because only the view has grown since it was taken, not m_paramsInfos.
  item.StartSectionAt(info.GetDefault());
  return position;
}

void CAggregateFilter::AddToBypassSection(int sectionParamIndex) {
  const int items = m_filters.GetCount();
  if (items == 0) return;
  CFilterItem& item = *m_filters[items - 1];
  if (item.m_bypassParamIndex != -1) return;
  // Items under one switch share only this index; each has its own manager. If the first section
  // returned 3, both items read value 3 and switch on the same call.
  item.m_bypassParamIndex = sectionParamIndex;
  if (item.m_bypassManager == nullptr) item.m_bypassManager = new CFilterBypassManager();
  if (sectionParamIndex >= 0 && sectionParamIndex < m_paramsInfo.GetCount()) {
    item.StartSectionAt(m_paramsInfo.GetAt(sectionParamIndex).GetDefault());
  }
}

void CAggregateFilter::SetProductInfo(const IConstProductInfo& info) {
  // Copying first keeps the assignment correct even when info is the aggregate's own record, as
  // returned by GetProductInfo.
  const DataModel::Objects::CProductInfo copy(info);
  m_productInfo = copy;
}

// A negative size becomes 0. Sub-filters are told at once, while the bypass managers get the new
// size at the next Init.
void CAggregateFilter::SetMaxBlockSize(int samples) {
  m_maxBlockSize = samples > 0 ? samples : 0;
  for (int i = 0; i < m_filters.GetCount(); ++i) {
    IFilter* filter = m_filters[i]->GetFilter();
    if (filter != nullptr) filter->SetMaxBlockSize(m_maxBlockSize);
  }
}

void CAggregateFilter::Init(double sampleRate, bool& ok) {
  ReserveScratch();
  for (int i = 0; i < m_filters.GetCount(); ++i) {
    CFilterItem& item = *m_filters[i];
    IFilter* filter = item.GetFilter();
    if (filter == nullptr) continue;
    // Repeated here because a sub-filter added after the last SetMaxBlockSize has not been given
    // the size yet.
    filter->SetMaxBlockSize(m_maxBlockSize);
    // The loop does not stop on a failure; the remaining sub-filters are still initialised with
    // the same flag.
    filter->Init(sampleRate, ok);
    if (item.m_bypassManager != nullptr) {
      item.m_bypassManager->SetSampleRate(sampleRate);
      item.m_bypassManager->SetFadeTime(m_fadeTime);
      // Comes last, when the sub-filter is initialised and the manager has its rate and fade time.
      item.m_bypassManager->Prepare(*filter, m_maxBlockSize);
    }
  }
}

void CAggregateFilter::ReleaseResources() {
  for (int i = 0; i < m_filters.GetCount(); ++i) {
    IFilter* filter = m_filters[i]->GetFilter();
    if (filter != nullptr) filter->ReleaseResources();
  }
}

void CAggregateFilter::SetParamsValues(const Containers::IConstValueVector<float>& values) {
  for (int i = 0; i < m_filters.GetCount(); ++i) {
    CFilterItem& item = *m_filters[i];
    IFilter* filter = item.GetFilter();
    if (filter == nullptr) continue;
    item.SetParamsValues(values, m_subParamsValues);
    // Has to follow the routing directly, since the next item overwrites m_subParamsValues.
    filter->SetParamsValues(m_subParamsValues);
  }
}

// The result points to a window or list shared by the items, so it holds only until the next call,
// and a window also needs the caller's variations to stay alive. With m_sliceFirst 4 and 3
// parameters, the window shows aggregate parameters 4 to 6 as 0 to 2. Null variations leave the
// section's state alone.
const IParamsVariations* CAggregateFilter::RouteVariations(CFilterItem& item, const IParamsVariations* variations) {
  if (variations == nullptr) return nullptr;
  // A sub-filter whose parameters are one run of the aggregate's reads them in
  // place, unless an entry lacks some (the copy gives defaults there).
  if (item.m_sliceFirst >= 0 &&
      m_subParamsWindow.Set(variations, item.m_sliceFirst, item.m_paramMappers.GetCount()) &&
      m_subParamsWindow.IsWhole()) {
    // The in-place path skips CFilterItem::SetParamsVariations, which otherwise sets the section,
    // so the switch has to be applied here.
    item.ApplySectionFrom(*variations);
    return &m_subParamsWindow;
  }
  item.SetParamsVariations(*variations, m_subParamsVariations);
  return &m_subParamsVariations;
}

void CAggregateFilter::UpdateOutputs() {
  for (int i = 0; i < m_filters.GetCount(); ++i) {
    IFilter* filter = m_filters[i]->GetFilter();
    if (filter != nullptr) filter->UpdateOutputs();
  }
  for (int i = 0; i < m_outputParamsSources.GetCount(); ++i) {
    const COutputSource& source = m_outputParamsSources[i];
    const IFilter* filter = m_filters[source.item]->GetFilter();
    // The value is copied, so readers see it change only at an update. An item without a
    // sub-filter keeps its last value.
    if (filter != nullptr) m_outputParamsValues.SetValue(i, filter->GetOutputParamsValues().GetValue(source.index));
  }
  for (int i = 0; i < m_stringOutputsSources.GetCount(); ++i) {
    const COutputSource& source = m_stringOutputsSources[i];
    const IFilter* filter = m_filters[source.item]->GetFilter();
    if (filter != nullptr) m_stringOutputs.SetValue(i, filter->GetStringOutputs().GetValue(source.index));
  }
  for (int i = 0; i < m_curveOutputsSources.GetCount(); ++i) {
    const COutputSource& source = m_curveOutputsSources[i];
    IFilter* filter = m_filters[source.item]->GetFilter();
    if (filter == nullptr) continue;
    // The pointer is fetched again on each update, so a sub-filter may present a different
    // function object from one update to the next.
    m_curveOutputs.GetVector()[i] = &filter->GetCurveOutputs().GetValue(source.index);
    DirtyFlags& flags = filter->GetCurveOutputsDirty();
    // The flag list is checked separately because it may be shorter than the curve list. The
    // aggregate's mark is only set here, never cleared, so a change stays visible over several
    // updates until the reader resets it.
    if (source.index < flags.GetCount() && flags.GetAt(source.index).IsDirty()) {
      m_curveOutputsDirty.GetVector()[i].SetDirty();
      flags.GetAt(source.index).ResetDirty();
    }
  }
  for (int i = 0; i < m_surfaceOutputsSources.GetCount(); ++i) {
    const COutputSource& source = m_surfaceOutputsSources[i];
    IFilter* filter = m_filters[source.item]->GetFilter();
    if (filter == nullptr) continue;
    m_surfaceOutputs.GetVector()[i] = &filter->GetSurfaceOutputs().GetValue(source.index);
    DirtyFlags& flags = filter->GetSurfaceOutputsDirty();
    // Surface marks move up in the same way as curve marks; clearing the sub-filter's flag keeps
    // one change from being reported again at the next update.
    if (source.index < flags.GetCount() && flags.GetAt(source.index).IsDirty()) {
      m_surfaceOutputsDirty.GetVector()[i].SetDirty();
      flags.GetAt(source.index).ResetDirty();
    }
  }
}

// The sub-filters are not consulted, so legacy presets of their own do not show through the
// aggregate.
const ILegacyPresets& CAggregateFilter::GetLegacyPresets() const { return CLegacyPresets::GetEmpty(); }

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
