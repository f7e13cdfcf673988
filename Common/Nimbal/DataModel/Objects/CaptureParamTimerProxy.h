#pragma once
// Timer proxies of a parameter: the same interface as the parameter, whose
// notifications (value changed, capture begun, capture ended) are collected
// and published on a periodic timer, on the timer's thread. Value and record
// are always read from the parameter itself.
//
// Per period at most one value-changed notification; a capture that begins is
// announced before the value change of that period, one that ends after it; a
// capture begun and ended within one period is not announced. Paused, the
// proxy keeps collecting and publishes the difference after resuming.
//
// The parameter may notify on any thread: its handlers only store one atomic
// flag each and announce the change to the timer, wait-free. The read-write proxy's writes and captures go straight to the
// parameter and are announced at once on the caller's thread; the next tick
// does not publish them again.
//
// Bounds: refresh period 1 .. 60,000 ms (default 50).

#include <atomic>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureObjectProxy.h"
#include "Nimbal/DataModel/PeriodicTimer.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CConstCaptureParamTimerProxy : public virtual TIConstCaptureObjectTimerProxy<IConstCaptureParam> {
public:
  static constexpr int kDefaultRefreshTimeMs = 50;

  // Both borrowed; the parameter must outlive the proxy.
  CConstCaptureParamTimerProxy(IConstCaptureParam& source, System::ITimerProvider* timers);
  CConstCaptureParamTimerProxy(const CConstCaptureParamTimerProxy&) = delete;
  CConstCaptureParamTimerProxy& operator=(const CConstCaptureParamTimerProxy&) = delete;
  ~CConstCaptureParamTimerProxy() override;

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [timer thread]
  float GetValue() const override { return m_source.GetValue(); }                          // [any]
  const IConstParamInfo& GetInfo() const override { return m_source.GetInfo(); }          // [timer thread]
  IConstParamInfo& GetInfo() override { return m_source.GetInfo(); }                      // [timer thread]
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }  // [timer thread]
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }      // [timer thread]
  // The last published capture state.  [timer thread]
  bool IsCaptured() const override { return m_captured.load(); }
  // Restarts the timer with the clamped period.  [timer thread]
  void SetRefreshTime(int ms) override;
  int GetRefreshTime() override { return m_refreshTime; }  // [timer thread]
  void Update() override;                                  // [timer thread]

  // Stops or resumes publishing (collecting goes on).  [any]
  void SetPaused(bool paused) {
    m_running.store(!paused);
    if (!paused) m_timer.NotifyChange();
  }
  bool IsPaused() const { return !m_running.load(); }  // [any]

protected:
  virtual void OnTimer();
  void NotifyValueChanged() { m_valueChanged.Notify(); }
  void NotifyBeginCapture() { m_beginCapture.Notify(); }
  void NotifyEndCapture() { m_endCapture.Notify(); }

  std::atomic<bool> m_captured;
  std::atomic<bool> m_sourceCaptured;
  std::atomic<bool> m_valueChangePending;

private:
  void OnSourceValueChanged() {
    m_valueChangePending.store(true);
    m_timer.NotifyChange();
  }
  void OnSourceBeginCapture() {
    m_sourceCaptured.store(true);
    m_timer.NotifyChange();
  }
  void OnSourceEndCapture() {
    m_sourceCaptured.store(false);
    m_timer.NotifyChange();
  }

  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  IConstCaptureParam& m_source;
  Core::TCommand<CConstCaptureParamTimerProxy> m_sourceValueChangedCommand;
  Core::TCommand<CConstCaptureParamTimerProxy> m_timerCommand;
  Core::TCommand<CConstCaptureParamTimerProxy> m_sourceBeginCaptureCommand;
  Core::TCommand<CConstCaptureParamTimerProxy> m_sourceEndCaptureCommand;
  CPeriodicTimer m_timer;
  std::atomic<bool> m_running;
  int m_refreshTime;
};

class CCaptureParamTimerProxy : public CConstCaptureParamTimerProxy,
                                public virtual TICaptureObjectTimerProxy<IConstCaptureParam, ICaptureParam> {
public:
  CCaptureParamTimerProxy(ICaptureParam& source, System::ITimerProvider* timers);
  ~CCaptureParamTimerProxy() override {}

  void BeginCapture() override;         // [main]
  void EndCapture() override;           // [main]
  void SetValue(float value) override;  // [main]

private:
  ICaptureParam& m_writable;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
