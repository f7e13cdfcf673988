#pragma once
// Timer proxies of the curve, string and surface outputs: a read-only data
// object over a capture-object factory that keeps its own copy of the output's
// value and capture state. The producer's events (on the thread that ends an
// audio block) only set atomic flags; the copy is taken with the factory's
// CreateValue on the proxy's timer, at most once per tick and only after a
// change. A capture that begins is announced before that tick's value, one that
// ends after it; one begun and ended within a tick is not announced.
//
// Paused, the proxy keeps recording and publishes the newest state on the
// first tick after it runs again. Everything but the listeners runs on the
// timer provider's thread, which owns the proxy.
//
// Bounds: refresh period 1 .. 60,000 ms (default 50).

#include <atomic>
#include <type_traits>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureObjectFactory.h"
#include "Nimbal/DataModel/CaptureObjectProxy.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/PeriodicTimer.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/DataModel/Objects/SurfaceInfo.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {

template <class T, class Info>
class TConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<T, Info>> {
  static constexpr bool kIsText = std::is_same<T, const char*>::value;

public:
  typedef TIConstCaptureObjectFactory<T, Info> Target;
  typedef typename Core::TCreatedValue<T>::Type Created;  // a new character array or clone
  static constexpr int kDefaultRefreshTimeMs = 50;

  // Both borrowed; the factory must outlive the proxy. Takes the first value
  // and capture state at once, without announcing them.  [timer thread]
  TConstCaptureObjectTimerProxy(Target& target, System::ITimerProvider* timers)
      : m_dirty(false),
        m_publishedCaptured(false),
        m_pendingCaptured(false),
        m_published(nullptr),
        m_target(target),
        m_timerCommand(this, &TConstCaptureObjectTimerProxy::OnTimer),
        m_onBeginCapture(this, &TConstCaptureObjectTimerProxy::OnTargetBeginCapture),
        m_onEndCapture(this, &TConstCaptureObjectTimerProxy::OnTargetEndCapture),
        m_onValueChanged(this, &TConstCaptureObjectTimerProxy::OnTargetValueChanged),
        m_timer(timers, m_timerCommand, true),
        m_running(true),
        m_refreshTime(kDefaultRefreshTimeMs) {
    m_target.GetBeginCaptureEventProvider().Connect(m_onBeginCapture);
    m_target.GetEndCaptureEventProvider().Connect(m_onEndCapture);
    m_target.GetValueChangedEventProvider().Connect(m_onValueChanged);
    m_published = m_target.CreateValue();
    const bool captured = m_target.IsCaptured();
    m_publishedCaptured.store(captured);
    m_pendingCaptured.store(captured);
    m_timer.Start(m_refreshTime);
  }
  TConstCaptureObjectTimerProxy(const TConstCaptureObjectTimerProxy&) = delete;
  TConstCaptureObjectTimerProxy& operator=(const TConstCaptureObjectTimerProxy&) = delete;
  // An open capture is not ended: it is the producer's.  [timer thread]
  ~TConstCaptureObjectTimerProxy() override {
    m_target.GetBeginCaptureEventProvider().Disconnect(&m_onBeginCapture);
    m_target.GetEndCaptureEventProvider().Disconnect(&m_onEndCapture);
    m_target.GetValueChangedEventProvider().Disconnect(&m_onValueChanged);
    m_timer.Stop();
    Release(m_published);
  }

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [timer thread]
  // The published copy (a text may be null); valid until the next tick.  [timer thread]
  T GetValue() const override {
    if constexpr (kIsText) {
      return m_published;
    } else {
      return *m_published;
    }
  }
  // The output's own record, asked on each call.  [timer thread]
  const Info& GetInfo() const override { return *m_target.GetInfo(); }
  Info& GetInfo() override { return const_cast<Info&>(*m_target.GetInfo()); }
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }  // [timer thread]
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }      // [timer thread]
  bool IsCaptured() const override { return m_publishedCaptured.load(); }                  // [timer thread]

  // Restarts the timer with the clamped period.  [timer thread]
  void SetRefreshTime(int ms) override {
    ms = ClampRefreshTime(ms);
    m_timer.Start(ms);
    m_refreshTime = ms;
  }
  int GetRefreshTime() override { return m_refreshTime; }  // [timer thread]

  // Takes a new copy when the output reported a change since the last one and
  // announces it (a text also when it came back equal).  [timer thread]
  void Update() override {
    if (!m_dirty.exchange(false)) return;
    Created value = m_target.CreateValue();
    if constexpr (!kIsText) {
      if (value == nullptr) return;  // keep the last function rather than none
    }
    Release(m_published);
    m_published = value;
    m_valueChanged.Notify();
  }

  // Stops or resumes publishing; recording goes on. Notifies nothing.  [any]
  void SetPaused(bool paused) {
    m_running.store(!paused);
    if (!paused) m_timer.NotifyChange();
  }
  bool IsPaused() const { return !m_running.load(); }  // [any]

protected:
  void OnTimer() {
    if (!m_running.load()) return;
    const bool captured = m_pendingCaptured.load();
    const bool was = m_publishedCaptured.exchange(captured);
    if (was != captured && captured) m_beginCapture.Notify();
    Update();
    if (was != captured && !captured) m_endCapture.Notify();
  }

private:
  static void Release(Created value) {
    if constexpr (kIsText) {
      delete[] value;
    } else {
      delete value;
    }
  }
  // The producer's thread: flags and the timer's wait-free announcement only.
  void OnTargetBeginCapture() {
    m_pendingCaptured.store(true);
    m_timer.NotifyChange();
  }
  void OnTargetEndCapture() {
    m_pendingCaptured.store(false);
    m_timer.NotifyChange();
  }
  void OnTargetValueChanged() {
    m_dirty.store(true);
    m_timer.NotifyChange();
  }

  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  std::atomic<bool> m_dirty;
  std::atomic<bool> m_publishedCaptured;
  std::atomic<bool> m_pendingCaptured;
  Created m_published;  // owned
  Target& m_target;
  Core::TCommand<TConstCaptureObjectTimerProxy> m_timerCommand;
  Core::TCommand<TConstCaptureObjectTimerProxy> m_onBeginCapture;
  Core::TCommand<TConstCaptureObjectTimerProxy> m_onEndCapture;
  Core::TCommand<TConstCaptureObjectTimerProxy> m_onValueChanged;
  CPeriodicTimer m_timer;
  std::atomic<bool> m_running;
  int m_refreshTime;
};

typedef TConstCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo> CConstCaptureCurveTimerProxy;
typedef TConstCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo> CConstCaptureStringTimerProxy;
typedef TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>
    CConstCaptureSurfaceTimerProxy;

extern template class TConstCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
extern template class TConstCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;
extern template class TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;

}  // namespace DataModel
}  // namespace Nimbal
