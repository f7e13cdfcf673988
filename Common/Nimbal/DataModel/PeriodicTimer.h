#pragma once
// One command of its owner run periodically by a timer provider, restarted
// with a new period on demand. The period is clamped to the refresh-period
// bounds (TimingBounds.h), so a provider never gets 0. A null provider runs
// nothing. Stopped on destruction. A polling timer's command only publishes
// what its sources changed; the owner announces each change with NotifyChange,
// so that the provider may tick less often while nothing changes.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/TimingBounds.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace DataModel {

class CPeriodicTimer {
public:
  // Both borrowed; command must outlive this timer.
  CPeriodicTimer(System::ITimerProvider* timers, Core::ICommand& command, bool polling = false)
      : m_timers(timers), m_command(command), m_polling(polling) {}
  CPeriodicTimer(const CPeriodicTimer&) = delete;
  CPeriodicTimer& operator=(const CPeriodicTimer&) = delete;
  ~CPeriodicTimer() { Stop(); }

  // Stops the command's timer, then starts it with the clamped period.  [any]
  void Start(int periodMs) {
    Stop();
    if (m_timers == nullptr) return;
    if (m_polling) {
      m_timers->SetPollingTimer(ClampRefreshTime(periodMs), &m_command);
    } else {
      m_timers->SetTimer(ClampRefreshTime(periodMs), &m_command);
    }
  }
  // Once it returns the command does not run from this timer again.  [any]
  void Stop() {
    if (m_timers == nullptr) return;
    Core::ICommand* command = &m_command;
    m_timers->KillTimer(command, false);
  }

  // A source of a polling timer changed. Wait-free.  [any]
  void NotifyChange() {
    if (m_timers != nullptr) m_timers->NotifyPolledChange();
  }

private:
  System::ITimerProvider* m_timers;
  Core::ICommand& m_command;
  bool m_polling;
};

}  // namespace DataModel
}  // namespace Nimbal
