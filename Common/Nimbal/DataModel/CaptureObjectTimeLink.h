#pragma once
// The timing part of timed links: instead of writing the target at once, an
// update starts an animation that a periodic timer steps with the progress
// elapsed / duration (0 .. 1) until it reaches 1 or has nothing left to do.
// A duration of 0 finishes the animation within the update.
//
// A capture forwarded to the target ends only when the running animation
// completes, so the last steps of a gesture stay inside the target's capture;
// with no animation running it ends at once. Destroying the link ends it too.
// Disabling or pausing stops new animations; one already running goes on.
//
// Threads: ticks run on the timer provider's thread and the source notifies on
// its own; the link relies on both being the same thread. Where they differ (a
// plug-in editor: sources on the GUI thread, timers on the message loop), give
// it a provider whose commands run on the source's thread, such as
// System::CTimerWithThreadSynchronization over the GUI thread's invoker.
//
// Bounds (TimingBounds.h): refresh period 1 .. 60,000 ms, duration
// 0 .. 3,600,000 ms.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/RefreshTime.h"
#include "Nimbal/DataModel/CaptureObjectLink.h"
#include "Nimbal/DataModel/PeriodicTimer.h"
#include "Nimbal/DataModel/TimingBounds.h"
#include "Nimbal/System/Clock.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace DataModel {

template <class Src, class Dst>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<Src, Dst>, public virtual Core::IRefreshTime {
public:
  static constexpr int kDefaultDurationMs = 250;
  static constexpr int kDefaultRefreshTimeMs = 50;

  // The timer (the last member) stops first; a capture still forwarded is
  // ended by the base link.
  ~TCaptureObjectTimeLink() override {}

  // Restarts the timer with the clamped period when it changes.  [timer thread]
  void SetRefreshTime(int ms) override {
    ms = ClampRefreshTime(ms);
    if (ms == m_refreshTime) return;
    m_refreshTime = ms;
    m_timer.Start(ms);
  }
  int GetRefreshTime() override { return m_refreshTime; }  // [timer thread]
  // Clamped to 0 .. kMaxDurationMs.  [timer thread]
  virtual void SetDuration(int ms) { m_duration = ClampDuration(ms); }
  double GetDuration() const { return m_duration; }       // [timer thread]
  bool IsAnimating() const { return m_animating; }        // [timer thread]
  bool IsInAnimationStep() const { return m_inAnimationStep; }  // [timer thread]

protected:
  // timers and clock are borrowed; a null clock is the system clock. Without
  // timers only animations of duration 0 complete.
  TCaptureObjectTimeLink(System::ITimerProvider* timers, Src* source, Dst* target, const System::IClock* clock)
      : TBaseCaptureObjectLink<Src, Dst>(source, target),
        m_clock(clock != nullptr ? *clock : System::GetSystemClock()),
        m_startMs(0.0),
        m_animating(false),
        m_inAnimationStep(false),
        m_endCapturePending(false),
        m_duration(kDefaultDurationMs),
        m_refreshTime(kDefaultRefreshTimeMs),
        m_timerCommand(this, &TCaptureObjectTimeLink::OnTimer),
        m_timer(timers, m_timerCommand) {
    m_timer.Start(m_refreshTime);
  }

  // Takes the start and end of a new animation; false when there is nothing to do.
  virtual bool StartAnimation() = 0;
  // One step at progress (0 .. 1); false when the target needs no more steps.
  virtual bool Animate(double progress) = 0;

  void Update() override {
    m_startMs = m_clock.GetMilliseconds();
    m_animating = StartAnimation();
    if (!(m_duration > 0.0)) OnTimer();
  }
  void OnBeginCapture() override {
    TBaseCaptureObjectLink<Src, Dst>::OnBeginCapture();
    m_endCapturePending = false;
  }
  // The source's gesture ended, whatever the flags: end the target's with the animation.
  void OnEndCapture() override { EndForwardedCapture(); }
  void EndForwardedCapture() override {
    if (!this->IsCaptureForwarded()) return;
    if (m_animating) {
      m_endCapturePending = true;
    } else {
      m_endCapturePending = false;
      this->EndCaptureOnTarget();
    }
  }

  void OnTimer() {
    if (!m_animating) return;
    double progress = 1.0;
    if (m_duration > 0.0) {
      progress = (m_clock.GetMilliseconds() - m_startMs) / m_duration;
      if (progress > 1.0) progress = 1.0;
    }
    if (!(progress > 0.0)) progress = 0.0;
    m_inAnimationStep = true;
    const bool goOn = Animate(progress);
    m_inAnimationStep = false;
    if (progress != 1.0 && goOn) return;
    m_animating = false;
    if (m_endCapturePending) {
      m_endCapturePending = false;
      this->EndCaptureOnTarget();
    }
  }

private:
  const System::IClock& m_clock;
  double m_startMs;
  bool m_animating;
  bool m_inAnimationStep;
  bool m_endCapturePending;
  double m_duration;
  int m_refreshTime;
  Core::TCommand<TCaptureObjectTimeLink> m_timerCommand;
  CPeriodicTimer m_timer;
};

}  // namespace DataModel
}  // namespace Nimbal
