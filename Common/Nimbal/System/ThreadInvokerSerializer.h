#pragma once
// An invoker that collects posted commands and runs them in one batch on each
// tick of a timer provider (the skin window flushes every 50 ms on the GUI
// thread). Invoke is handed straight to the target invoker.
//
// The flush is a polling timer and each post announces a change, so that a
// multiplexer under it may tick less often while nothing is posted.
//
// Not armed, posted commands accumulate; Start arms it, Stop disarms it (the
// pending commands stay). A flush runs until the list is empty, so commands
// posted during a flush run in the same flush; a Stop ends it after the
// current command.

#include <deque>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Core/RefreshTime.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/ThreadInvoker.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace System {

class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 public virtual Nimbal::Core::ICommand,
                                 public virtual Nimbal::Core::IRefreshTime {
public:
  // Both are borrowed; not armed.
  CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timers, int refreshMs);
  CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
  CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;
  // Discards the pending commands. It does not unregister: the owner calls Stop first.
  ~CThreadInvokerSerializer() override;

  bool Invoke(Nimbal::Core::ICommand* command, bool deleteAfter) override;  // [any]
  // Queues the command for the next flush and announces it to the timer
  // provider (wait-free); wakes nothing. [any]
  bool Post(Nimbal::Core::ICommand* command, bool deleteAfter) override;

  // Arming and the refresh time belong to the owner's thread: they call the
  // timer provider and are not made concurrently with each other. [main]
  void Start();
  void Stop();
  void SetRefreshTime(int ms) override;
  int GetRefreshTime() override;  // [any]
  bool IsArmed() const;           // [any]

  // The flush. [any] on the timer provider's thread
  void Execute() override;
  // Discards the pending commands unrun (owned ones are deleted), after a
  // flush in progress. [any]
  void ClearPending();
  int GetPendingCount() const;  // [any]

private:
  typedef Nimbal::Core::TOwnership<Nimbal::Core::ICommand> CHeldCommand;

  std::deque<CHeldCommand*> m_pending;
  ITimerProvider* m_timers;  // borrowed
  IThreadInvoker* m_target;  // borrowed
  mutable CCriticalSection m_listLock;  // the list, the armed flag and the refresh time
  CCriticalSection m_flushLock;         // one flush (or clearing) at a time
  int m_refreshMs;
  bool m_armed;
};

}  // namespace System
}  // namespace Nimbal
