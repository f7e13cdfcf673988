/*
 * Builds a leaf filter whose parameter, output and curve descriptions come from plain name lists,
 * and logs each call before acting on it. Both constructors end in Wire, which points the curve
 * list at this object's own functions. Process and ProcessTail note the context they get and then
 * hand it to the base class, while the other hooks only log, apart from ProcessAudio, which also
 * applies the gain. Switching recording off silences the logs but leaves the audio and the idle
 * counter working.
 */
#include "DSPTestHelpers.h"

#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace DSPTest {

using Nimbal::DataModel::Objects::CCurveInfo;
using Nimbal::DataModel::Objects::CParamInfo;

CFakeFilter::CFakeFilter(int inputs, int outputs, std::vector<CParamDef> params, std::vector<const char*> outputParams,
                         std::vector<const char*> curves, int tailSize, int latency)
    : m_outputValues(static_cast<int>(outputParams.size()), nullptr),
      m_curvesDirty(static_cast<int>(curves.size())),
      m_product("Fake", "1", "", ""),
      m_processInfo(inputs, outputs) {
  m_tailSize = tailSize;
  m_latency = latency;
  ParamInfoCollection records(static_cast<int>(params.size()));
  for (size_t i = 0; i < params.size(); ++i) {
    CParamInfo& record = records.GetVector()[static_cast<int>(i)];
    record.SetName(params[i].name);
    // All parameters share the range -100 to 100; only the name and default come from the caller.
    record.SetMin(-100.0f);
    record.SetMax(100.0f);
    record.SetDefault(params[i].defaultValue);
  }
  SetParamsInfo(records);
  ParamInfoCollection outputRecords(static_cast<int>(outputParams.size()));
  for (size_t i = 0; i < outputParams.size(); ++i) {
    outputRecords.GetVector()[static_cast<int>(i)].SetName(outputParams[i]);
  }
  SetOutputParamsInfo(outputRecords);
  CurveInfoCollection curveRecords(static_cast<int>(curves.size()));
  for (size_t i = 0; i < curves.size(); ++i) curveRecords.GetVector()[static_cast<int>(i)].SetName(curves[i]);
  SetCurveOutputsInfo(curveRecords);
  // The functions must have their final count before Wire runs, because Wire stores the addresses
  // of the vector's elements and a later resize could move them.
  m_curveFunctions.resize(curves.size());
  Wire();
}

// The logs and idleCalls are left out of the list, so a clone starts with an empty history and
// shows only its own calls. The curve pointers are not copied either: they would still lead to the
// other filter's functions.
CFakeFilter::CFakeFilter(const CFakeFilter& other)
    : IFilter(),
      CBaseCoreDSPFilter(other),
      factor(other.factor),
      recording(other.recording),
      m_outputValues(other.m_outputValues),
      m_curveFunctions(other.m_curveFunctions),
      m_curvesDirty(other.m_curvesDirty),
      clearOk(other.clearOk),
      m_product("Fake", "1", "", ""),
      m_processInfo(other.m_processInfo) {
  Wire();
}

void CFakeFilter::Wire() {
  m_curves.GetVector().Resize(static_cast<int>(m_curveFunctions.size()), true);
  for (size_t i = 0; i < m_curveFunctions.size(); ++i) m_curves.GetVector()[static_cast<int>(i)] = &m_curveFunctions[i];
}

// Values reach only the log; they are not passed to the base class and do not change factor.
void CFakeFilter::SetParamsValues(const Nimbal::Containers::IConstValueVector<float>& source) {
  if (recording) {
    calls.push_back("SetParamsValues");
    values.push_back(ReadValues(source));
  }
}

// Adds one entry to both lists per call, so equal indexes belong together. The flag tells a null
// pointer from a list without variations, since both give an empty row.
void CFakeFilter::RecordVariations(const IParamsVariations* v) {
  if (!recording) return;
  variationsNull.push_back(v == nullptr);
  variations.push_back(v != nullptr ? ReadVariations(*v) : std::vector<std::vector<float>>());
}

void CFakeFilter::Process(const CProcessContext& context) {
  Record("Process");
  if (recording) {
    // Only the addresses are kept, for comparing identity; the buffers may be gone when a test
    // looks at them.
    inputsSeen.push_back(context.inputs);
    outputsSeen.push_back(context.outputs);
  }
  RecordVariations(context.variations);
  CBaseCoreDSPFilter::Process(context);
}

bool CFakeFilter::ProcessTail(const CProcessContext& context) {
  Record("ProcessTail");
  if (recording) {
    inputsSeen.push_back(context.inputs);
    outputsSeen.push_back(context.outputs);
  }
  RecordVariations(context.variations);
  return CBaseCoreDSPFilter::ProcessTail(context);
}

void CFakeFilter::OnInit(bool& ok) {
  Record("OnInit");
  // The flag is only ever cleared here, so a failure reported earlier is not undone.
  if (clearOk) ok = false;
}

void CFakeFilter::OnReset() { Record("OnReset"); }

void CFakeFilter::OnIdle(int) {
  Record("OnIdle");
  // Counted even with recording off, so an allocation test can still see idle calls.
  ++idleCalls;
}

void CFakeFilter::UpdateOutputParamValues() { Record("UpdateOutputParamValues"); }

void CFakeFilter::UpdateCurveOutputs() { Record("UpdateCurveOutputs"); }

void CFakeFilter::ProcessContext(const CProcessContext&) { Record("ProcessContext"); }

void CFakeFilter::ProcessAudio(const Nimbal::Containers::IVector<IAudioStream>& inputs,
                               Nimbal::Containers::IVector<IAudioStream>& outputs, int samples,
                               const IParamsVariations*) {
  Record("ProcessAudio");
  if (recording) inputChannelsSeen.push_back(inputs.GetCount());
  // The smaller of the declared and the supplied output count limits the loop; supplied channels
  // beyond the declared ones stay untouched.
  const int channels = m_processInfo.GetOutputs().GetCount() < outputs.GetCount()
                           ? m_processInfo.GetOutputs().GetCount()
                           : outputs.GetCount();
  const Nimbal::Containers::IConstVector<IAudioStream>& in = inputs;
  for (int c = 0; c < channels; ++c) {
    IAudioStream& out = outputs.GetAt(c);
    float* d = out.GetSamples();
    if (d == nullptr) continue;
    // An output without a matching input, or whose input has no samples, is filled with zeros.
    // With one input and two outputs, channel 1 gets 0 * factor.
    const float* s = c < in.GetCount() ? in.GetAt(c).GetSamples() : nullptr;
    const int ss = c < in.GetCount() ? in.GetAt(c).GetStride() : 0;
    for (int k = 0; k < samples; ++k) d[k * out.GetStride()] = (s != nullptr ? s[k * ss] : 0.0f) * factor;
  }
}

}  // namespace DSPTest
