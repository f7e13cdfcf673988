#pragma once
// A timer provider with a private message loop that measures the time; each
// tick is forwarded to an invoker's thread, where the command runs (see
// CTimerWithThreadSynchronization). Switching it off stops the loop: timers
// stay set and run again once it is switched on.

#include "Nimbal/Core/Enable.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/MessageLoop.h"
#include "Nimbal/System/MTEventProvider.h"
#include "Nimbal/System/ThreadInvoker.h"
#include "Nimbal/System/TimerWithThreadSynchronization.h"

namespace Nimbal {
namespace System {

class CThreadedTimer : public virtual ITimerProvider, public virtual Nimbal::Core::IEnable {
public:
  // The invoker is borrowed; the loop starts at once when enabled.
  CThreadedTimer(IThreadInvoker* invoker, bool enabled);
  CThreadedTimer(const CThreadedTimer&) = delete;
  CThreadedTimer& operator=(const CThreadedTimer&) = delete;
  // Stops the loop, then kills the timers; runs still queued on the invoker do nothing.
  ~CThreadedTimer() override;

  void SetTimer(int periodMs, Nimbal::Core::ICommand* command) override;  // [any]
  void KillTimer(Nimbal::Core::ICommand*& command, bool destroy) override;  // [any]

  // Starts or stops the private loop, then fires the enable-changed event;
  // nothing when unchanged. [any] but never from a timer's command on the
  // private loop itself (there are none: commands run on the invoker's thread)
  void SetEnabled(bool enabled) override;
  bool IsEnabled() const override;                                           // [any]
  Nimbal::Core::IEventProvider& GetEnableChangedEventProvider() override;  // [any]

private:
  CMessageLoop m_loop;
  CTimerWithThreadSynchronization m_timer;
  mutable CCriticalSection m_lock;  // the flag, and starting and stopping the loop
  bool m_enabled;
  CMTEventProvider m_enableChanged;
};

}  // namespace System
}  // namespace Nimbal
