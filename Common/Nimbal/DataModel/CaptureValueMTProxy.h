#pragma once
// Thread-safe proxies of parameters and strings: the editor reads a published
// copy of the target's value and capture state, on its own thread and without a
// lock; the target's changes are recorded as pending on whatever thread reports
// them and announced later by a refresh posted to the editor invoker. Sets and
// captures run on the target's thread while the editor waits.
//
// T is float (holder Objects::CParamFloatValueHolder) or const char* (holder
// Objects::CStringValueHolder). A float NaN never counts as a change.
//
// After a forwarded set the proxy reads the target's value back on the
// target's thread and publishes it when it differs from the value set: a target
// that clamps the value without changing (2.0 on a 0..1 parameter already at
// 1.0) fires no event of its own, and the editor must not keep showing 2.0.

#include <type_traits>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/DataModel/CaptureMTProxyBase.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/ProxyValueHolders.h"

namespace Nimbal {
namespace DataModel {

template <class C, class IInfo, class T, class Holder>
class TConstCaptureValueMTProxy : public TCaptureMTProxyBase<C, IInfo> {
  typedef TCaptureMTProxyBase<C, IInfo> Base;
  static constexpr bool kIsText = std::is_same<T, const char*>::value;

public:
  // Returns once the listeners are connected on the target's thread.  [main]
  TConstCaptureValueMTProxy(C& target, System::IThreadInvoker* editorInvoker, System::IThreadInvoker* targetInvoker)
      : Base(target, editorInvoker, targetInvoker), m_refresh(this, &TConstCaptureValueMTProxy::Update) {
    Core::TCommand<TConstCaptureValueMTProxy> connect(this, &TConstCaptureValueMTProxy::ConnectTarget);
    this->RunOnTarget(connect);
  }
  // Waits until the listeners are gone on the target's thread.  [main]
  ~TConstCaptureValueMTProxy() override {
    Core::TCommand<TConstCaptureValueMTProxy> disconnect(this, &TConstCaptureValueMTProxy::DisconnectTarget);
    this->RunDisconnection(disconnect);
  }

  // The published value; a text stays valid until the next Update or SetValue.  [main]
  T GetValue() const override { return m_published.Get(); }

  // Publishes the pending value when it differs.  [main]
  void Update() override {
    if constexpr (kIsText) {
      Core::CCharString pending;
      m_pending.CopyTo(pending);
      if (Holder::Same(pending, m_published.Get())) return;
      m_published.Set(pending.GetString());
    } else {
      const float pending = m_pending.Get();
      if (Holder::Same(pending, m_published.Get())) return;
      m_published.Set(pending);
    }
    this->m_valueChanged.Notify();
  }

protected:
  // Whether the published value differs from value.  [any]
  bool DiffersFromPublished(T value) const {
    if constexpr (kIsText) {
      return !m_published.Equals(value);
    } else {
      return !Holder::Same(value, m_published.Get());
    }
  }

  Holder m_published;
  Holder m_pending;

private:
  void ConnectTarget() {
    this->ConnectListeners(
        new Core::TCommand<TConstCaptureValueMTProxy>(this, &TConstCaptureValueMTProxy::OnTargetValueChanged));
    const T value = this->m_target->GetValue();
    m_published.Set(value);
    m_pending.Set(value);
  }
  void DisconnectTarget() { this->DisconnectListeners(); }

  // Every differing change posts a refresh; the refresh announces the newest.  [any]
  void OnTargetValueChanged() {
    Core::CAutoLock guard(this->m_gate);
    if (!this->m_connected) return;
    const T value = this->m_target->GetValue();
    m_pending.Set(value);
    if (DiffersFromPublished(value)) this->PostToEditor(m_refresh);
  }

  Core::TCommand<TConstCaptureValueMTProxy> m_refresh;
};

template <class W, class C, class IInfo, class T, class Holder>
class TCaptureValueMTProxy : public TConstCaptureValueMTProxy<C, IInfo, T, Holder>,
                             public virtual TICaptureObjectProxy<C, W> {
  typedef TConstCaptureValueMTProxy<C, IInfo, T, Holder> Const;

public:
  // [main]
  TCaptureValueMTProxy(W& target, System::IThreadInvoker* editorInvoker, System::IThreadInvoker* targetInvoker)
      : Const(target, editorInvoker, targetInvoker), m_writable(&target) {}
  // Ends the gesture this proxy began, then disconnects.  [main]
  ~TCaptureValueMTProxy() override { this->EndOwnCapture(*m_writable); }

  // Forwards the value and waits; announces at once when the published value
  // changed, or when the target kept another value than the one set.  [main]
  void SetValue(T value) override {
    const bool changed = this->DiffersFromPublished(value);
    if (changed) this->m_published.Set(value);
    SSet set(*m_writable, value);
    bool corrected = false;
    if (this->RunOnTarget(set) && this->DiffersFromPublished(set.GetKept())) {
      this->m_published.Set(set.GetKept());
      corrected = true;
    }
    if (changed || corrected) this->m_valueChanged.Notify();
  }
  void BeginCapture() override { this->BeginTargetCapture(*m_writable); }  // [main]
  void EndCapture() override { this->EndTargetCapture(*m_writable); }      // [main]

private:
  typedef typename std::conditional<std::is_same<T, const char*>::value, Core::CCharString, float>::type Kept;

  // Sets the target on its thread and reads back what it kept.
  class SSet : public Core::ICommand {
  public:
    SSet(W& target, T value) : m_target(target), m_value(value), m_kept() {}
    void Execute() override {
      m_target.SetValue(m_value);
      m_kept = m_target.GetValue();
    }
    T GetKept() const { return m_kept; }

  private:
    W& m_target;
    T m_value;
    Kept m_kept;
  };

  W* m_writable;
};

typedef TConstCaptureValueMTProxy<Objects::IConstCaptureParam, Objects::IConstParamInfo, float,
                                  Objects::CParamFloatValueHolder>
    CConstCaptureParamMTProxy;
typedef TCaptureValueMTProxy<Objects::ICaptureParam, Objects::IConstCaptureParam, Objects::IConstParamInfo, float,
                             Objects::CParamFloatValueHolder>
    CCaptureParamMTProxy;
typedef TConstCaptureValueMTProxy<Objects::IConstCaptureString, Objects::IConstStringInfo, const char*,
                                  Objects::CStringValueHolder>
    CConstCaptureStringMTProxy;
typedef TCaptureValueMTProxy<Objects::ICaptureString, Objects::IConstCaptureString, Objects::IConstStringInfo,
                             const char*, Objects::CStringValueHolder>
    CCaptureStringMTProxy;

extern template class TConstCaptureValueMTProxy<Objects::IConstCaptureParam, Objects::IConstParamInfo, float,
                                                Objects::CParamFloatValueHolder>;
extern template class TCaptureValueMTProxy<Objects::ICaptureParam, Objects::IConstCaptureParam,
                                           Objects::IConstParamInfo, float, Objects::CParamFloatValueHolder>;
extern template class TConstCaptureValueMTProxy<Objects::IConstCaptureString, Objects::IConstStringInfo,
                                                const char*, Objects::CStringValueHolder>;
extern template class TCaptureValueMTProxy<Objects::ICaptureString, Objects::IConstCaptureString,
                                           Objects::IConstStringInfo, const char*, Objects::CStringValueHolder>;

}  // namespace DataModel
}  // namespace Nimbal
