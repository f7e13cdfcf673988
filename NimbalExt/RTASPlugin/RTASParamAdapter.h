#pragma once
// One plug-in parameter seen from both sides: the framework's parameter object
// (a float with its information record, observed by the editor) and the host
// control of the same index (a 32-bit control value the host automates).
//
// Every setter compares first and changes nothing for an equal value, so a
// change that comes back from the host (control changed after SetValue) stops
// here: no echo loops. A gesture touches the host control once at its start and
// releases it once at its end.
//
// Threads: the value is written by the main thread (host controls, editor
// edits) and the audio thread (MIDI input, output publication) and read by
// render once per block; it is kept in an atomic so that neither side tears it.
// The events notify on the writer's thread. Value-changed is notified on the
// audio thread too, so it is wait-free: its listeners only record the change
// and never connect to or disconnect from it while it runs them (that would
// wait for itself). Other threads may connect and disconnect at any time.

#include <atomic>
#include <cstdint>

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/Core/WaitFreeEventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/System/MTEventProvider.h"

namespace PluginHost {
class CProcess;
}

namespace NimbalExt {
namespace RTASPlugin {

using Nimbal::DataModel::Objects::IConstParamInfo;
using IParamObject = Nimbal::DataModel::TICaptureObject<float, IConstParamInfo>;
using IConstParamObject = Nimbal::DataModel::TIConstCaptureObject<float, IConstParamInfo>;
using IConstParamInfoVector = Nimbal::Containers::IConstVector<IConstParamInfo>;

// The library's mapping of a value of `info`'s range to a control value and back.  [any]
int32_t ToControlValue(const IConstParamInfo& info, float value);
float FromControlValue(const IConstParamInfo& info, int32_t controlValue);

class CRTASParamAdapter : public virtual IParamObject {
public:
  // Not yet bound: indices 0, no process, no information (Setup binds it).
  CRTASParamAdapter();
  CRTASParamAdapter(const CRTASParamAdapter&) = delete;
  CRTASParamAdapter& operator=(const CRTASParamAdapter&) = delete;
  ~CRTASParamAdapter() override;

  // Binds the adapter to control `controlIndex` of `process` and to record
  // `paramIndex` of `infos`, with the record's default as its value.  [main]
  void Bind(PluginHost::CProcess* process, const IConstParamInfoVector* infos, int paramIndex, int controlIndex);

  Nimbal::Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }
  float GetValue() const override { return m_value.load(std::memory_order_relaxed); }  // [any]
  // The parameter's record (a default float record before Bind).  [any]
  const IConstParamInfo& GetInfo() const override;
  IConstParamInfo& GetInfo() override;
  // An editor, state, preset or MIDI change: held to the parameter's range
  // (±∞ give its ends), stored, sent to the host as the control's value, then
  // value-changed. Equal values and a NaN change nothing.  [any]
  void SetValue(float value) override;
  // Gesture brackets; each tells the host once and notifies once.  [main]
  void BeginCapture() override;
  void EndCapture() override;
  bool IsCaptured() const override { return m_captured; }
  Nimbal::Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Nimbal::Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }

  // The host's value for the control: stored and value-changed, nothing sent
  // back; a value equal to the stored one's control value changes nothing.  [any]
  void SetControlValue(int32_t controlValue);
  // An output value from the DSP: stored and passed to the library control
  // through the process's control-changed operation (not as a host
  // automation change), then value-changed.  [audio]
  void UpdateFromDSP(float value);

  int GetControlIndex() const { return m_controlIndex; }
  int GetParamIndex() const { return m_paramIndex; }
  // Every later store of a new value also advances `changes` (none: nothing).  [main]
  void CountChangesIn(std::atomic<uint32_t>* changes) { m_changes = changes; }

private:
  bool StoreIfChanged(float value);
  void Store(float value);

  int m_controlIndex;
  int m_paramIndex;
  PluginHost::CProcess* m_process;
  const IConstParamInfoVector* m_infos;
  Nimbal::Core::CWaitFreeEventProvider m_valueChanged;
  Nimbal::System::CMTEventProvider m_beginCapture;
  Nimbal::System::CMTEventProvider m_endCapture;
  bool m_captured;
  std::atomic<float> m_value;
  std::atomic<uint32_t>* m_changes = nullptr;
};

// The adapters of one parameter list, held by value and seen as I (writable
// parameter objects for the inputs, read-only ones for the outputs).
template <class I>
class TRTASParamsAdapter
    : public Nimbal::CoreUtilities::TDynamicCollection<
          CRTASParamAdapter, I, Nimbal::Containers::IVector<I>,
          Nimbal::Core::TNCDynamicVector<CRTASParamAdapter, Nimbal::Core::CStepGrowthStrategy>> {
public:
  // One adapter per record of `infos` (which must outlive the adapters), bound
  // to controls firstControlIndex, firstControlIndex + 1, …  [main]
  void Setup(PluginHost::CProcess* process, const IConstParamInfoVector& infos, int firstControlIndex) {
    this->m_vector.Resize(infos.GetCount());
    for (int k = 0; k < this->m_vector.GetCount(); ++k) {
      this->m_vector[k].Bind(process, &infos, k, firstControlIndex + k);
      this->m_vector[k].CountChangesIn(&m_changes);
    }
  }
  CRTASParamAdapter& GetAdapter(int index) { return this->m_vector[index]; }
  // Advances after each new value of any adapter is stored: when it reads the
  // same twice, no value read after the first has changed since.  [any]
  uint32_t GetChangeCount() const { return m_changes.load(std::memory_order_acquire); }

private:
  std::atomic<uint32_t> m_changes{0};
};

using CRTASParamsAdapter = TRTASParamsAdapter<IParamObject>;
using CConstRTASParamsAdapter = TRTASParamsAdapter<IConstParamObject>;

}  // namespace RTASPlugin
}  // namespace NimbalExt
