#pragma once
// A parameter animator: a parameter of its own bound to another parameter P.
// A value written to the animator makes P glide to it (through an embedded
// timed link); whatever P does by other means, the animator follows at once
// (not during its own glide steps). It shows P's range and record.
//
// Disabled, the animator makes P jump instead of glide (its link keeps
// running with duration 0). Values written are limited to the record's range;
// NaN gives the maximum, as for every parameter.
//
// Threads as for timed links (CaptureObjectTimeLink.h). Bounds: duration
// 0 .. 3,600,000 ms, refresh period 1 .. 60,000 ms.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/RefreshTime.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/DisconnectAndPause.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimeLink.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CCaptureParamAnimation : public virtual TICaptureObjectWrapper<float, IConstParamInfo>,
                               public virtual Core::TIConnect<ICaptureParam>,
                               public virtual Core::IEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IRefreshTime {
public:
  // timers and clock are borrowed (null clock: the system clock); bound may be null.
  explicit CCaptureParamAnimation(System::ITimerProvider* timers, ICaptureParam* bound = nullptr,
                                  const System::IClock* clock = nullptr);
  CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
  CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;
  ~CCaptureParamAnimation() override;

  // Binds P: takes its record and value without animating.  [main]
  void Connect(ICaptureParam& bound) override;
  void Disconnect() override;  // [main]

  const IConstParamInfo& GetInfo() const override { return m_info; }                       // [main]
  IConstParamInfo& GetInfo() override { return m_info; }                                   // [main]
  float GetValue() const override { return m_value; }                                      // [main]
  void SetValue(float value) override;                                                     // [main]
  void BeginCapture() override;                                                            // [main]
  void EndCapture() override;                                                              // [main]
  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }  // [main]
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }      // [main]
  bool IsCaptured() const override { return m_captured; }                                  // [main]
  void SetEnabled(bool enabled) override;                                                  // [main]
  bool IsEnabled() const override { return m_enabled; }                                    // [main]
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }  // [main]
  void SetRefreshTime(int ms) override { m_link.SetRefreshTime(ms); }                      // [main]
  int GetRefreshTime() override { return m_link.GetRefreshTime(); }                        // [main]
  void Pause(bool paused) override { m_link.Pause(paused); }                               // [main]

  // Clamped; reaches the link only while enabled.  [main]
  void SetDuration(int ms);
  int GetDuration() const { return m_durationMs; }  // [main]
  const CCaptureParamTimeLink& GetLink() const { return m_link; }

private:
  void OnBoundValueChanged();
  void OnBoundInfoChanged();

  float m_value;
  bool m_captured;
  bool m_enabled;
  int m_durationMs;
  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  Core::CEventProvider m_enableChanged;
  CCaptureParamTimeLink m_link;
  CParamInfo m_info;
  Core::TCommand<CCaptureParamAnimation> m_boundValueChanged;
  Core::TCommand<CCaptureParamAnimation> m_boundInfoChanged;
  bool m_busy;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
