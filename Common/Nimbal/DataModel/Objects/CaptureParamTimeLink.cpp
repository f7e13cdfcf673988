/*
 * Supplies the end points and the steps of a glide: StartAnimation fixes both ends, and Animate
 * places the target between them by progress.
 */
#include "Nimbal/DataModel/Objects/CaptureParamTimeLink.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider* timers, IConstCaptureParam* source,
                                             ICaptureParam* target, const System::IClock* clock)
    : TCaptureObjectTimeLink(timers, source, target, clock), m_startValue(0.0f), m_endValue(0.0f) {}

bool CCaptureParamTimeLink::StartAnimation() {
  if (GetTarget() == nullptr || GetSource() == nullptr) return false;
  m_startValue = GetTarget()->GetValue();
  m_endValue = GetSource()->GetValue();
  const IConstParamInfo& range = GetTarget()->GetInfo();
  // Without this limit, a target that clamps its writes would never compare equal to m_endValue in
  // Animate.
  if (m_endValue > range.GetMax()) m_endValue = range.GetMax();
  if (m_endValue < range.GetMin()) m_endValue = range.GetMin();
  return m_endValue != m_startValue;
}

bool CCaptureParamTimeLink::Animate(double progress) {
  ICaptureParam* target = GetTarget();
  if (target == nullptr) return true;
  // False means that the target already holds the end value and nothing was written. Otherwise a
  // glide from 2 to 6 writes 3 at progress 0.25.
  if (target->GetValue() == m_endValue) return false;
  // The last step lands exactly on the end value.
  const float value =
      progress >= 1.0 ? m_endValue : static_cast<float>(m_startValue + progress * (m_endValue - m_startValue));
  target->SetValue(value);
  return true;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
