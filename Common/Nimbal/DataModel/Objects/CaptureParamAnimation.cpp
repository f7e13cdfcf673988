/*
 * Drives a bound parameter P through a timed link whose source is the animator itself: SetValue
 * stores the value and notifies, and the link carries it to P. In the other direction P's value
 * and record events are copied back, except for changes that the animator or its link caused. The
 * link also keeps the pointer to P, so binding and unbinding go through it.
 */
#include "Nimbal/DataModel/Objects/CaptureParamAnimation.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider* timers, ICaptureParam* bound,
                                               const System::IClock* clock)
    : m_value(0.0f),
      m_captured(false),
      m_enabled(true),
      m_durationMs(CCaptureParamTimeLink::kDefaultDurationMs),
      m_link(timers, nullptr, nullptr, clock),
      m_info(2, 0.0f, 0.0f, 0.0f, "", "", ""),
      m_boundValueChanged(this, &CCaptureParamAnimation::OnBoundValueChanged),
      m_boundInfoChanged(this, &CCaptureParamAnimation::OnBoundInfoChanged),
      m_busy(false) {
  m_link.SetEnabled(true);
  if (bound != nullptr) Connect(*bound);
}

CCaptureParamAnimation::~CCaptureParamAnimation() { Disconnect(); }

void CCaptureParamAnimation::Connect(ICaptureParam& bound) {
  Disconnect();
  // The record comes first because SetValue limits to its range. The link gets its source only
  // after P's value is taken over, so that notification does not start a glide.
  m_info.CopyFrom(bound.GetInfo());
  m_link.SetTarget(&bound);
  SetValue(bound.GetValue());
  m_link.SetSource(this);
  bound.GetValueChangedEventProvider().Connect(m_boundValueChanged);
  bound.GetInfo().GetChangedEvent().Connect(m_boundInfoChanged);
}

void CCaptureParamAnimation::Disconnect() {
  // P is read from the link before the link is disconnected, since the two subscriptions must be
  // removed from it.
  ICaptureParam* bound = m_link.GetTarget();
  if (bound != nullptr) {
    bound->GetValueChangedEventProvider().Disconnect(&m_boundValueChanged);
    bound->GetInfo().GetChangedEvent().Disconnect(&m_boundInfoChanged);
  }
  m_link.Disconnect();
}

void CCaptureParamAnimation::SetValue(float value) {
  // Listeners may change P during the notification, for instance when the link makes it jump. The
  // flag keeps OnBoundValueChanged from writing that change back here.
  m_busy = true;
  if (!(value <= m_info.GetMax())) {
    value = m_info.GetMax();  // NaN too
  } else if (value < m_info.GetMin()) {
    value = m_info.GetMin();
  }
  if (value != m_value) {
    m_value = value;
    m_valueChanged.Notify();
  }
  m_busy = false;
}

void CCaptureParamAnimation::BeginCapture() {
  if (m_captured) return;
  m_captured = true;
  m_beginCapture.Notify();
}

void CCaptureParamAnimation::EndCapture() {
  if (!m_captured) return;
  m_captured = false;
  m_endCapture.Notify();
}

void CCaptureParamAnimation::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  m_link.SetDuration(enabled ? m_durationMs : 0);
  m_enableChanged.Notify();
}

void CCaptureParamAnimation::SetDuration(int ms) {
  // The limited duration is kept even while disabled: 500 set then leaves the link at 0, and
  // SetEnabled(true) hands it the 500.
  m_durationMs = ClampDuration(ms);
  if (m_enabled) m_link.SetDuration(m_durationMs);
}

void CCaptureParamAnimation::OnBoundValueChanged() {
  ICaptureParam* bound = m_link.GetTarget();
  if (bound != nullptr && !m_busy && !m_link.IsInAnimationStep()) SetValue(bound->GetValue());
}

void CCaptureParamAnimation::OnBoundInfoChanged() {
  ICaptureParam* bound = m_link.GetTarget();
  // Only the record is refreshed; m_value is not limited to a new range until the next write.
  if (bound != nullptr) m_info.CopyFrom(bound->GetInfo());
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
