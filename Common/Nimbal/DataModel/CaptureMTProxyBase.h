#pragma once
// What every thread-safe proxy (CaptureValueMTProxy.h, ObjectMTProxy.h) does
// the same way: its own three events, the copy of the target's capture state,
// the listeners on the target and the forwarding of capture gestures.
//
// Two threads: the editor thread (its invoker runs posted commands there) calls
// every public operation; the target's thread (the target invoker) connects and
// disconnects the listeners and runs the forwarded calls, and the editor waits
// for it. The target side only posts to the editor, never waits for it.
//
// Listeners may run on any thread that fires the target's events. Each takes
// the proxy's gate and returns at once when the proxy is disconnecting, so once
// DisconnectListeners has returned no listener touches the proxy any more.
//
// Posted refreshes point into the proxy: the owner of the editor invoker drops
// its queue before destroying proxies (and once more afterwards).

#include <atomic>

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureObjectProxy.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/ThreadInvoker.h"

namespace Nimbal {
namespace DataModel {

template <class C, class IInfo>
class TCaptureMTProxyBase : public virtual TIConstCaptureObjectProxy<C> {
public:
  TCaptureMTProxyBase(const TCaptureMTProxyBase&) = delete;
  TCaptureMTProxyBase& operator=(const TCaptureMTProxyBase&) = delete;
  ~TCaptureMTProxyBase() override {}

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }  // [main]
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }      // [main]
  // The published capture state.  [main]
  bool IsCaptured() const override { return m_publishedCaptured.load(); }
  // The target's own record, neither copied nor delayed.  [main]
  const IInfo& GetInfo() const override { return m_target->GetInfo(); }
  IInfo& GetInfo() override { return m_target->GetInfo(); }

protected:
  typedef TCaptureMTProxyBase Base;

  // Both invokers and the target are borrowed and outlive the proxy.
  TCaptureMTProxyBase(C& target, System::IThreadInvoker* editorInvoker, System::IThreadInvoker* targetInvoker)
      : m_editorInvoker(editorInvoker),
        m_targetInvoker(targetInvoker),
        m_target(&target),
        m_publishedCaptured(false),
        m_pendingCaptured(false),
        m_ownCapture(false),
        m_connected(false),
        m_beginListener(nullptr),
        m_endListener(nullptr),
        m_valueListener(nullptr),
        m_captureRefresh(this, &Base::UpdateCaptureState) {}

  // Runs a borrowed command on the target's thread and waits; false when the
  // target invoker discarded it unrun.  [main]
  bool RunOnTarget(Core::ICommand& command) { return m_targetInvoker->Invoke(&command, false); }

  // Opens the gate, connects the capture listeners and the value listener (which
  // the proxy then owns) and copies the capture state.  [target thread]
  void ConnectListeners(Core::ICommand* valueListener) {
    {
      Core::CAutoLock guard(m_gate);
      m_connected = true;
    }
    m_beginListener = new Core::TCommand<Base>(this, &Base::OnTargetBeginCapture);
    m_target->GetBeginCaptureEventProvider().Connect(m_beginListener);
    m_endListener = new Core::TCommand<Base>(this, &Base::OnTargetEndCapture);
    m_target->GetEndCaptureEventProvider().Connect(m_endListener);
    m_valueListener = valueListener;
    m_target->GetValueChangedEventProvider().Connect(m_valueListener);
    m_publishedCaptured.store(m_target->IsCaptured());
    m_pendingCaptured.store(m_target->IsCaptured());
  }

  // Closes the gate (waiting for a listener that runs), then disconnects and
  // deletes the three listeners.  [target thread]
  void DisconnectListeners() {
    {
      Core::CAutoLock guard(m_gate);
      m_connected = false;
    }
    if (m_beginListener != nullptr) m_target->GetBeginCaptureEventProvider().Disconnect(m_beginListener, true);
    if (m_endListener != nullptr) m_target->GetEndCaptureEventProvider().Disconnect(m_endListener, true);
    if (m_valueListener != nullptr) m_target->GetValueChangedEventProvider().Disconnect(m_valueListener, true);
  }

  // Runs the family's disconnection on the target's thread; when that thread no
  // longer runs, here (nothing else runs there then).  [main]
  void RunDisconnection(Core::ICommand& disconnect) {
    if (!RunOnTarget(disconnect)) disconnect.Execute();
  }

  // Forwards the editor's gesture to the target. The published flag changes
  // first, so the target's own capture events find nothing to announce.  [main]
  void BeginTargetCapture(Core::ICapture& target) {
    const bool was = m_publishedCaptured.exchange(true);
    m_ownCapture = true;
    Core::TCommand<Core::ICapture> command(&target, &Core::ICapture::BeginCapture);
    RunOnTarget(command);
    if (!was) m_beginCapture.Notify();
  }
  void EndTargetCapture(Core::ICapture& target) {
    const bool was = m_publishedCaptured.exchange(false);
    m_ownCapture = false;
    Core::TCommand<Core::ICapture> command(&target, &Core::ICapture::EndCapture);
    RunOnTarget(command);
    if (was) m_endCapture.Notify();
  }
  // A proxy going away in the middle of its own gesture closes it on the
  // target, so the host does not keep a touch open; announces nothing.  [main]
  void EndOwnCapture(Core::ICapture& target) {
    if (!m_ownCapture) return;
    m_ownCapture = false;
    m_publishedCaptured.store(false);
    Core::TCommand<Core::ICapture> command(&target, &Core::ICapture::EndCapture);
    RunOnTarget(command);
  }

  // Queues a borrowed refresh command for the editor thread.  [any]
  void PostToEditor(Core::ICommand& command) { m_editorInvoker->Post(&command, false); }

  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  System::IThreadInvoker* m_editorInvoker;
  System::IThreadInvoker* m_targetInvoker;
  C* m_target;
  std::atomic<bool> m_publishedCaptured;
  std::atomic<bool> m_pendingCaptured;
  bool m_ownCapture;  // editor thread only
  // Held by every listener while it runs; m_connected is guarded by it.
  System::CCriticalSection m_gate;
  bool m_connected;

private:
  void OnTargetBeginCapture() {
    Core::CAutoLock guard(m_gate);
    if (!m_connected) return;
    m_pendingCaptured.store(true);
    if (!m_publishedCaptured.load()) PostToEditor(m_captureRefresh);
  }
  void OnTargetEndCapture() {
    Core::CAutoLock guard(m_gate);
    if (!m_connected) return;
    m_pendingCaptured.store(false);
    if (m_publishedCaptured.load()) PostToEditor(m_captureRefresh);
  }
  // Publishes the target's last reported capture state.  [main]
  void UpdateCaptureState() {
    const bool pending = m_pendingCaptured.load();
    if (m_publishedCaptured.exchange(pending) == pending) return;
    if (pending) {
      m_beginCapture.Notify();
    } else {
      m_endCapture.Notify();
    }
  }

  Core::ICommand* m_beginListener;  // owned while connected
  Core::ICommand* m_endListener;
  Core::ICommand* m_valueListener;
  Core::TCommand<Base> m_captureRefresh;
};

}  // namespace DataModel
}  // namespace Nimbal
