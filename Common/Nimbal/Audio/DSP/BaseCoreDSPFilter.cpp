/*
 * Supplies the behaviour filters share: copying their descriptions, initialising, dispatching
 * blocks and running out a tail once input stops. Process hands the audio to ProcessAudio and then
 * the context to ProcessContext; ProcessTail does the same with silent inputs until the tail is
 * used up, then only idles and clears the outputs. The tail counter links the two: Init and
 * Process zero it, ProcessTail advances it. Output getters fall back to shared empty lists.
 */
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"

#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Containers/ValueVector.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/CoreUtilities/Collection.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

// The empty output lists every filter without outputs of a kind hands out;
// built once, on first use, and destroyed when the module unloads.
using DirtyCollection = CoreUtilities::TCollection<Core::CDirty, Core::IDirty>;

const CParamsValues& EmptyOutputValues() {
  static const CParamsValues values(0, nullptr);
  return values;
}

const Containers::TValueVector<const char*, Core::CCharString>& EmptyStrings() {
  static const Containers::TValueVector<const char*, Core::CCharString> strings;
  return strings;
}

const Containers::TPointersValueVector<Math::IFunction>& EmptyCurves() {
  static const Containers::TPointersValueVector<Math::IFunction> curves;
  return curves;
}

const Containers::TPointersValueVector<const Math::IBinaryFunction>& EmptySurfaces() {
  static const Containers::TPointersValueVector<const Math::IBinaryFunction> surfaces;
  return surfaces;
}

// Matches the count first, so leftovers of a longer earlier list disappear, then copies record by
// record through CopyFrom. The source can be any list with GetCount and GetAt.
template <class Collection, class Source>
void CopyRecords(Collection& target, const Source& source) {
  const int count = source.GetCount();
  target.GetVector().Resize(count, true);
  for (int i = 0; i < count; ++i) target.GetVector()[i].CopyFrom(source.GetAt(i));
}

}  // namespace

// The reference is writable and shared between filters, but the collection has no entries, so no
// filter can change a flag another one sees.
IFilter::DirtyFlags& CBaseCoreDSPFilter::GetNoCurveFlags() {
  static DirtyCollection flags(0, nullptr);
  return flags;
}

IFilter::DirtyFlags& CBaseCoreDSPFilter::GetNoSurfaceFlags() {
  static DirtyCollection flags(0, nullptr);
  return flags;
}

CBaseCoreDSPFilter::CBaseCoreDSPFilter() {}

// The tail counter is copied too, so a copy taken in mid-tail continues from the same point.
CBaseCoreDSPFilter::CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other)
    : IFilter(),
      m_sampleRate(other.m_sampleRate),
      m_tailSize(other.m_tailSize),
      m_latency(other.m_latency),
      m_maxBlockSize(other.m_maxBlockSize),
      m_paramsInfo(other.m_paramsInfo),
      m_outputParamsInfo(other.m_outputParamsInfo),
      m_stringOutputsInfo(other.m_stringOutputsInfo),
      m_curveOutputsInfo(other.m_curveOutputsInfo),
      m_surfaceOutputsInfo(other.m_surfaceOutputsInfo),
      m_tailCounter(other.m_tailCounter) {}

CBaseCoreDSPFilter::~CBaseCoreDSPFilter() {}

void CBaseCoreDSPFilter::SetParamsInfo(const ConstParamsInfo& source) { CopyRecords(m_paramsInfo, source); }

void CBaseCoreDSPFilter::SetOutputParamsInfo(const ConstParamsInfo& source) {
  CopyRecords(m_outputParamsInfo, source);
}

void CBaseCoreDSPFilter::SetCurveOutputsInfo(const ConstCurvesInfo& source) {
  CopyRecords(m_curveOutputsInfo, source);
}

void CBaseCoreDSPFilter::SetMaxBlockSize(int samples) { m_maxBlockSize = samples > 0 ? samples : 0; }

void CBaseCoreDSPFilter::Init(double sampleRate, bool& ok) {
  // Stored before OnInit so that it and the later steps see the new rate.
  m_sampleRate = sampleRate;
  // The flag goes in as the caller set it; an OnInit that leaves it alone keeps that value. When
  // it ends up false the defaults are not loaded, but the reset and the output update still run.
  OnInit(ok);
  if (ok) {
    // Through the virtual query, so that a list a derived filter keeps elsewhere counts.
    SetParamsValues(CParamsValues::FromDefaults(GetParamsInfo()));
  }
  m_tailCounter = 0;
  OnReset();
  // Comes last so that the outputs reflect the default values and the reset state.
  UpdateOutputs();
}

void CBaseCoreDSPFilter::Process(const CProcessContext& context) {
  // Any processed block, even one without buffers, makes the next tail start at full length.
  m_tailCounter = 0;
  if (context.inputs != nullptr && context.outputs != nullptr) {
    ProcessAudio(*context.inputs, *context.outputs, context.samplesCount, context.variations);
  }
  // Runs even when the inputs or outputs are null and no audio was processed.
  ProcessContext(context);
}

bool CBaseCoreDSPFilter::ProcessTail(const CProcessContext& context) {
  if (context.outputs == nullptr) return false;
  // Held at 0 or above so that a negative count cannot move the tail counter backwards.
  const int samples = context.samplesCount > 0 ? context.samplesCount : 0;
  // Tested before the block is added, so the tail rounds up to whole blocks: a tail of 1000 with
  // blocks of 512 runs at counters 0 and 512, and goes idle at 1024. A tail size of 0 idles at
  // once.
  if (m_tailCounter < static_cast<int64_t>(GetTailSize())) {
    m_tailCounter += samples;
    CEmptyStreams silence(GetProcessInfo().GetInputs().GetCount(), context.samplesCount);
    ProcessAudio(silence, *context.outputs, context.samplesCount, context.variations);
    // The context is const, so a copy carries the replaced inputs. They point at a local object,
    // so ProcessContext must not keep them.
    CProcessContext tail = context;
    tail.inputs = &silence;
    ProcessContext(tail);
    return true;
  }
  // ProcessAudio is not called while idle, so parameter changes are applied here, from the first
  // entry.
  if (context.variations != nullptr && context.variations->GetCount() > 0) {
    SetParamsValues(context.variations->GetAt(0));
  }
  OnIdle(context.samplesCount);
  ClearStreams(*context.outputs);
  // Stops adding near the top of the range instead of overflowing. Idle samples keep counting, so
  // a tail size that grows later is compared with all the silence since the last Process.
  if (m_tailCounter < INT64_MAX - samples) m_tailCounter += samples;
  return false;
}

void CBaseCoreDSPFilter::UpdateOutputs() {
  UpdateOutputParamValues();
  UpdateCurveOutputs();
}

// Empty whatever the output parameter descriptions hold; a filter that has output values must
// override this.
const Containers::IConstValueVector<float>& CBaseCoreDSPFilter::GetOutputParamsValues() const {
  return EmptyOutputValues();
}

const Containers::IConstValueVector<const char*>& CBaseCoreDSPFilter::GetStringOutputs() const {
  return EmptyStrings();
}

const Containers::IConstValueVector<const Math::IFunction&>& CBaseCoreDSPFilter::GetCurveOutputs() const {
  return EmptyCurves();
}

// Pairs with the empty GetCurveOutputs: a filter with curves needs to override both, or its curves
// have no flags.
IFilter::DirtyFlags& CBaseCoreDSPFilter::GetCurveOutputsDirty() { return GetNoCurveFlags(); }

const Containers::IConstValueVector<const Math::IBinaryFunction&>& CBaseCoreDSPFilter::GetSurfaceOutputs() const {
  return EmptySurfaces();
}

IFilter::DirtyFlags& CBaseCoreDSPFilter::GetSurfaceOutputsDirty() { return GetNoSurfaceFlags(); }

const ILegacyPresets& CBaseCoreDSPFilter::GetLegacyPresets() const { return CLegacyPresets::GetEmpty(); }

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
