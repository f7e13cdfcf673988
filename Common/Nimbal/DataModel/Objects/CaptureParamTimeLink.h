#pragma once
// A timed parameter link: the target glides linearly in time from its present
// value to the source's value (limited to the target's range) over the
// duration, 250 ms by default, in steps of the refresh period, 50 ms by
// default. A new source value during a glide restarts it from where the target
// is. See CaptureObjectTimeLink.h for timing, captures and threads.

#include "Nimbal/DataModel/CaptureObjectTimeLink.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CCaptureParamTimeLink : public TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam> {
public:
  // timers and clock are borrowed (null clock: the system clock).
  explicit CCaptureParamTimeLink(System::ITimerProvider* timers, IConstCaptureParam* source = nullptr,
                                 ICaptureParam* target = nullptr, const System::IClock* clock = nullptr);
  ~CCaptureParamTimeLink() override {}

protected:
  bool StartAnimation() override;
  bool Animate(double progress) override;

private:
  float m_startValue;
  float m_endValue;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
