#pragma once
// Thread-safe proxies of curves and surfaces (F is Math::IFunction or
// Math::IBinaryFunction): the editor reads the proxy's own clone of the
// target's function. A target change clones the new function under the proxy
// lock; however often the target changes before the editor thread runs, one
// refresh is queued and only the newest clone survives. Functions are never
// compared. The threading is that of CaptureMTProxyBase.h.

#include "Nimbal/DataModel/CaptureMTProxyBase.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/Math/BinaryFunction.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {

template <class C, class IInfo, class F>
class TConstObjectMTProxy : public TCaptureMTProxyBase<C, IInfo> {
  typedef TCaptureMTProxyBase<C, IInfo> Base;

public:
  // Returns once the listeners are connected on the target's thread.  [main]
  TConstObjectMTProxy(C& target, System::IThreadInvoker* editorInvoker, System::IThreadInvoker* targetInvoker)
      : Base(target, editorInvoker, targetInvoker),
        m_published(nullptr),
        m_pending(nullptr),
        m_refresh(this, &TConstObjectMTProxy::Update) {
    Core::TCommand<TConstObjectMTProxy> connect(this, &TConstObjectMTProxy::ConnectTarget);
    this->RunOnTarget(connect);
    if (m_published == nullptr) m_published = target.GetValue().Clone();  // the target thread did not run
  }
  ~TConstObjectMTProxy() override {
    Core::TCommand<TConstObjectMTProxy> disconnect(this, &TConstObjectMTProxy::DisconnectTarget);
    this->RunDisconnection(disconnect);
    delete m_published;
    Core::CAutoLock guard(m_lock);
    delete m_pending;
    m_pending = nullptr;
  }

  // The published clone, valid until the next Update or SetValue.  [main]
  const F& GetValue() const override { return *m_published; }

  // Takes the waiting clone, if any, and announces it.  [main]
  void Update() override {
    {
      Core::CAutoLock guard(m_lock);
      if (m_pending == nullptr) return;
      delete m_published;
      m_published = m_pending;
      m_pending = nullptr;
    }
    this->m_valueChanged.Notify();
  }

protected:
  F* m_published;  // owned, touched on the editor thread only

private:
  void ConnectTarget() {
    this->ConnectListeners(new Core::TCommand<TConstObjectMTProxy>(this, &TConstObjectMTProxy::OnTargetValueChanged));
    F* first = this->m_target->GetValue().Clone();
    delete m_published;
    m_published = first;
  }
  void DisconnectTarget() { this->DisconnectListeners(); }

  // [any]
  void OnTargetValueChanged() {
    Core::CAutoLock gate(this->m_gate);
    if (!this->m_connected) return;
    bool waiting;
    {
      Core::CAutoLock guard(m_lock);
      waiting = m_pending != nullptr;
      delete m_pending;
      m_pending = this->m_target->GetValue().Clone();
    }
    if (!waiting) this->PostToEditor(m_refresh);
  }

  System::CCriticalSection m_lock;  // guards m_pending
  F* m_pending;                     // owned, null when no refresh waits
  Core::TCommand<TConstObjectMTProxy> m_refresh;
};

template <class W, class C, class IInfo, class F>
class TObjectMTProxy : public TConstObjectMTProxy<C, IInfo, F>, public virtual TICaptureObjectProxy<C, W> {
  typedef TConstObjectMTProxy<C, IInfo, F> Const;

public:
  // [main]
  TObjectMTProxy(W& target, System::IThreadInvoker* editorInvoker, System::IThreadInvoker* targetInvoker)
      : Const(target, editorInvoker, targetInvoker), m_writable(&target) {}
  // Ends the gesture this proxy began, then disconnects.  [main]
  ~TObjectMTProxy() override { this->EndOwnCapture(*m_writable); }

  // Publishes a clone at once and forwards the function, waiting; announces
  // nothing: the target's own change brings the refresh. The old clone goes
  // only afterwards, so function may be this proxy's own value.  [main]
  void SetValue(const F& function) override {
    F* previous = this->m_published;
    this->m_published = function.Clone();
    SSet set(*m_writable, function);
    this->RunOnTarget(set);
    delete previous;
  }
  void BeginCapture() override { this->BeginTargetCapture(*m_writable); }  // [main]
  void EndCapture() override { this->EndTargetCapture(*m_writable); }      // [main]

private:
  class SSet : public Core::ICommand {
  public:
    SSet(W& target, const F& function) : m_target(target), m_function(function) {}
    void Execute() override { m_target.SetValue(m_function); }

  private:
    W& m_target;
    const F& m_function;
  };

  W* m_writable;
};

typedef TConstObjectMTProxy<Objects::IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>
    CConstCaptureCurveMTProxy;
typedef TObjectMTProxy<Objects::ICaptureCurve, Objects::IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>
    CCaptureCurveMTProxy;
typedef TConstObjectMTProxy<Objects::IConstCaptureSurface, Objects::IConstSurfaceInfo, Math::IBinaryFunction>
    CConstCaptureSurfaceMTProxy;
typedef TObjectMTProxy<Objects::ICaptureSurface, Objects::IConstCaptureSurface, Objects::IConstSurfaceInfo,
                       Math::IBinaryFunction>
    CCaptureSurfaceMTProxy;

extern template class TConstObjectMTProxy<Objects::IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>;
extern template class TObjectMTProxy<Objects::ICaptureCurve, Objects::IConstCaptureCurve, Objects::IConstCurveInfo,
                                     Math::IFunction>;
extern template class TConstObjectMTProxy<Objects::IConstCaptureSurface, Objects::IConstSurfaceInfo,
                                          Math::IBinaryFunction>;
extern template class TObjectMTProxy<Objects::ICaptureSurface, Objects::IConstCaptureSurface,
                                     Objects::IConstSurfaceInfo, Math::IBinaryFunction>;

}  // namespace DataModel
}  // namespace Nimbal
