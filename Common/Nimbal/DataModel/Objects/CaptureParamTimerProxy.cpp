/*
 * Passes a parameter's notifications on through atomic flags: the source handlers set them, and
 * OnTimer compares or clears them and notifies the proxy's own listeners. m_sourceCaptured holds
 * the parameter's state and m_captured the published one, so a difference between them is a
 * capture change still to announce. The writable proxy updates the same flags itself, which keeps
 * the tick from repeating what it has announced.
 */
#include "Nimbal/DataModel/Objects/CaptureParamTimerProxy.h"

#include "Nimbal/DataModel/TimingBounds.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(IConstCaptureParam& source, System::ITimerProvider* timers)
    : m_captured(false),
      m_sourceCaptured(false),
      m_valueChangePending(false),
      m_source(source),
      m_sourceValueChangedCommand(this, &CConstCaptureParamTimerProxy::OnSourceValueChanged),
      m_timerCommand(this, &CConstCaptureParamTimerProxy::OnTimer),
      m_sourceBeginCaptureCommand(this, &CConstCaptureParamTimerProxy::OnSourceBeginCapture),
      m_sourceEndCaptureCommand(this, &CConstCaptureParamTimerProxy::OnSourceEndCapture),
      m_timer(timers, m_timerCommand, true),
      m_running(true),
      m_refreshTime(kDefaultRefreshTimeMs) {
  m_source.GetBeginCaptureEventProvider().Connect(m_sourceBeginCaptureCommand);
  m_source.GetEndCaptureEventProvider().Connect(m_sourceEndCaptureCommand);
  m_source.GetValueChangedEventProvider().Connect(m_sourceValueChangedCommand);
  m_timer.Start(m_refreshTime);
  // A capture already running sends no new begin, so its state is read here. Both flags get the
  // same value, so it is not announced as a change.
  const bool captured = m_source.IsCaptured();
  m_captured.store(captured);
  m_sourceCaptured.store(captured);
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy() {
  // The handlers use m_timer, so they are detached before the members are destroyed.
  m_source.GetBeginCaptureEventProvider().Disconnect(&m_sourceBeginCaptureCommand);
  m_source.GetEndCaptureEventProvider().Disconnect(&m_sourceEndCaptureCommand);
  m_source.GetValueChangedEventProvider().Disconnect(&m_sourceValueChangedCommand);
}

void CConstCaptureParamTimerProxy::SetRefreshTime(int ms) {
  ms = ClampRefreshTime(ms);
  m_timer.Start(ms);
  m_refreshTime = ms;
}

void CConstCaptureParamTimerProxy::Update() {
  if (!m_valueChangePending.load()) return;
  // Cleared before notifying: a change that arrives while the listeners run sets the flag again
  // and is published by a later tick, where clearing afterwards would lose it.
  m_valueChangePending.store(false);
  m_valueChanged.Notify();
}

void CConstCaptureParamTimerProxy::OnTimer() {
  if (!m_running.load()) return;
  const bool was = m_captured.load();
  const bool captured = m_sourceCaptured.load();
  // Stored before any notification, so that listeners asking IsCaptured see the state being
  // announced.
  m_captured.store(captured);
  if (was == captured) {
    Update();
    return;
  }
  if (captured) m_beginCapture.Notify();
  Update();
  if (!m_captured.load()) m_endCapture.Notify();
}

CCaptureParamTimerProxy::CCaptureParamTimerProxy(ICaptureParam& source, System::ITimerProvider* timers)
    : CConstCaptureParamTimerProxy(source, timers), m_writable(source) {}

void CCaptureParamTimerProxy::SetValue(float value) {
  const float old = m_writable.GetValue();
  // Read before the write, whose own notification may set the flag. If the source went from 1 to 2
  // unpublished and 2 is written here, old equals value, yet listeners must still hear of the
  // change.
  const bool pending = m_valueChangePending.load();
  m_writable.SetValue(value);
  // The parameter's own notification of this write is absorbed here.
  m_valueChangePending.store(false);
  if (old != value || pending) NotifyValueChanged();
}

void CCaptureParamTimerProxy::BeginCapture() {
  const bool was = m_captured.load();
  // Set ahead of the parameter's own begin, whose handler then brings m_sourceCaptured to the same
  // value, leaving the tick no difference to publish.
  m_captured.store(true);
  m_writable.BeginCapture();
  if (!was) NotifyBeginCapture();
}

void CCaptureParamTimerProxy::EndCapture() {
  const bool was = m_captured.load();
  m_captured.store(false);
  m_writable.EndCapture();
  // Announced only if a capture had been published, so listeners get no end without a begin.
  if (was) NotifyEndCapture();
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
