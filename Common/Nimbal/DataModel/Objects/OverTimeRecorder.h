#pragma once
// Over-time recorders sample another object on a periodic timer and publish
// its recent history as a function: CCurveFromParamOverTime turns a parameter
// into a curve of its value over time, CCaptureSurfaceFromCurveOverTime a
// curve into a surface of its shape over time (x = seconds relative to the
// latest sample, x <= 0; y = the curve's abscissa). The history lives in the
// swept ring functions of the math library.
//
// Sample times are seconds since construction on the recorder's clock, which
// keeps running while paused: the history then shows a gap that is bridged
// by interpolation. Changing the period or the duration empties the history.
// The recorders never capture.
//
// Bounds (TimingBounds.h): refresh period 1 .. 60,000 ms, duration
// 0 .. 3,600,000 ms, at most 65,536 recorded values or 4,096 recorded curves
// (the ring is the next power of two).
//
// Threads: sampling runs on the timer provider's thread and reads the source
// there; give it a provider whose commands run on the source's thread (see
// CaptureObjectTimeLink.h). No locks.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/RefreshTime.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/PeriodicTimer.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/Math/SweptCurvesFunction.h"
#include "Nimbal/Math/SweptValues.h"
#include "Nimbal/System/Clock.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// The shared part: timer, clock, period, duration, running flag and events.
class COverTimeRecorder : public virtual Core::IRefreshTime,
                          public virtual Core::IConstCapture,
                          public virtual Core::IValueChangedEventProvider {
public:
  static constexpr int kDefaultDurationMs = 10000;

  COverTimeRecorder(const COverTimeRecorder&) = delete;
  COverTimeRecorder& operator=(const COverTimeRecorder&) = delete;
  // The timer stops with its member.
  ~COverTimeRecorder() override;

  // Clamped; restarts the timer and resizes (empties) the history.  [timer thread]
  void SetRefreshTime(int ms) override;
  int GetRefreshTime() override { return static_cast<int>(m_refreshTime); }  // [timer thread]
  // Clamped; empties the history and sets the time axis to [-duration, 0] s.  [timer thread]
  void SetDuration(int ms);
  void SetPaused(bool paused) { m_running = !paused; }  // [timer thread]
  bool IsPaused() const { return !m_running; }         // [timer thread]

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [timer thread]
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }  // [timer thread]
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }      // [timer thread]
  bool IsCaptured() const override { return false; }                                       // [timer thread]

protected:
  // timers and clock are borrowed (null clock: the system clock).
  COverTimeRecorder(System::ITimerProvider* timers, const System::IClock* clock, int refreshTimeMs,
                    int maxHistory);
  // The derived constructor's last step: period, duration, then the clock starts.
  void Start(int refreshTimeMs);

  float GetDurationSeconds() const { return m_durationSeconds; }
  void NotifyValueChanged() { m_valueChanged.Notify(); }
  // The "time" axis record of a duration.
  static CParamInfo MakeTimeInfo(float durationSeconds);

  // Sizes (and empties) the history for count samples.
  virtual void SetHistoryCount(int count) = 0;
  virtual void SetHistoryDuration(float seconds) = 0;
  virtual void SetTimeInfo(const IConstParamInfo& time) = 0;
  virtual void OnDurationChanged() {}
  // Takes one sample at t seconds; false without a source.
  virtual bool Sample(float seconds) = 0;

private:
  void OnTimer();
  void ResizeHistory();

  const System::IClock& m_clock;
  Core::TCommand<COverTimeRecorder> m_timerCommand;
  CPeriodicTimer m_timer;
  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  float m_refreshTime;
  float m_durationSeconds;
  int m_maxHistory;
  bool m_running;
  double m_startMs;
};

// A parameter's value over time, as a curve.
class CCurveFromParamOverTime : public COverTimeRecorder,
                                public virtual TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo> {
public:
  static constexpr int kDefaultRefreshTimeMs = 50;

  explicit CCurveFromParamOverTime(System::ITimerProvider* timers, IConstCaptureParam* source = nullptr,
                                   const System::IClock* clock = nullptr);
  ~CCurveFromParamOverTime() override;

  // Samples source from now on (null: none); the default value becomes its default.  [timer thread]
  void Connect(IConstCaptureParam* source);
  void Disconnect() override;  // [timer thread]

  const Math::IFunction& GetValue() const override { return m_history; }  // [timer thread]
  const IConstCurveInfo& GetInfo() const override { return m_info; }      // [timer thread]
  IConstCurveInfo& GetInfo() override { return m_info; }                  // [timer thread]
  CCurveInfo& GetCurveInfo() { return m_info; }                           // [timer thread]
  const Math::CSweptValues& GetHistory() const { return m_history; }

protected:
  void SetHistoryCount(int count) override { m_history.SetPointsCount(count); }
  void SetHistoryDuration(float seconds) override { m_history.SetDuration(seconds); }
  void SetTimeInfo(const IConstParamInfo& time) override { m_info.SetXInfo(time); }
  bool Sample(float seconds) override;

private:
  IConstCaptureParam* m_source;
  Math::CSweptValues m_history;
  CCurveInfo m_info;
};

// A curve's shape over time, as a surface.
class CCaptureSurfaceFromCurveOverTime
    : public COverTimeRecorder,
      public virtual TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo> {
public:
  static constexpr int kDefaultRefreshTimeMs = 100;

  explicit CCaptureSurfaceFromCurveOverTime(System::ITimerProvider* timers, IConstCaptureCurve* source = nullptr,
                                            const System::IClock* clock = nullptr);
  ~CCaptureSurfaceFromCurveOverTime() override;

  // Samples source from now on (null: none); the default curve becomes a
  // constant at the default of its y axis.  [timer thread]
  void Connect(IConstCaptureCurve* source);
  void Disconnect() override;  // [timer thread]

  const Math::IBinaryFunction& GetValue() const override { return m_history; }  // [timer thread]
  const IConstSurfaceInfo& GetInfo() const override { return m_info; }          // [timer thread]
  IConstSurfaceInfo& GetInfo() override { return m_info; }                      // [timer thread]
  CSurfaceInfo& GetSurfaceInfo() { return m_info; }                             // [timer thread]
  const Math::CSweptCurvesFunction& GetHistory() const { return m_history; }

protected:
  void SetHistoryCount(int count) override { m_history.SetCurvesCount(count); }
  void SetHistoryDuration(float seconds) override { m_history.SetDuration(seconds); }
  void SetTimeInfo(const IConstParamInfo& time) override { m_info.SetXInfo(time); }
  void OnDurationChanged() override { NotifyValueChanged(); }
  bool Sample(float seconds) override;

private:
  IConstCaptureCurve* m_source;
  Math::CSweptCurvesFunction m_history;
  CSurfaceInfo m_info;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
