#pragma once
// A thread of its own that runs commands posted to it by other threads and
// periodic timers with sub-millisecond precision. It is both the thread invoker
// and the timer provider of its thread; its 10 ms multiplexer
// (GetTimerSerializer) serves the data model's coarse timers.
//
// A timer fires one period after its command last started, not after it ended.
// Queued commands and due timers run alternately, one of each at a time.

#include <stdint.h>

#include <deque>
#include <unordered_map>

#include "Nimbal/Core/Command.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/Thread.h"
#include "Nimbal/System/ThreadInvoker.h"
#include "Nimbal/System/TimerProvider.h"
#include "Nimbal/System/TimerSerializer.h"
#include "Nimbal/System/WaitableEvent.h"

namespace Nimbal {
namespace System {

class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider {
public:
  // Stopped: work given to it is kept until the first Start.
  CMessageLoop();
  CMessageLoop(const CMessageLoop&) = delete;
  CMessageLoop& operator=(const CMessageLoop&) = delete;
  // Stops and joins the thread, then discards what is pending: queued commands
  // are not run (owned ones are deleted, waiting callers get false) and the
  // timers are freed. Never called from one of the loop's own commands.
  ~CMessageLoop() override;

  // Starts the loop thread and returns once it runs its body; true at once when
  // the loop already runs. False when no thread could be created, or when called
  // from a command of a loop that is stopping. [any]
  bool Start();
  // The loop thread is inside its body. [any]
  bool IsStarted() const;
  // The loop is to keep going: started (or starting) and not asked to stop. [any]
  bool IsRunning() const;
  // Ends the loop and waits for its thread; from one of the loop's own commands
  // it returns at once and the loop ends after that command. Posted commands and
  // timers stay for the next Start; callers waiting in Invoke get false. [any]
  void Stop();
  // True on the loop's thread while it runs. [any]
  bool IsLoopThread() const;
  // Commands queued and not yet taken by the loop. [any]
  int GetQueuedCount() const;

  // On the loop thread runs the command inline; from another thread queues it
  // and waits until it has run. False (the command discarded unrun) when the
  // loop is not running or is stopped or destroyed before it ran. [any]
  bool Invoke(Nimbal::Core::ICommand* command, bool deleteAfter) override;
  // Queues the command; never runs it inline. Kept while the loop is stopped. [any]
  bool Post(Nimbal::Core::ICommand* command, bool deleteAfter) override;

  // Precise timers, periods in milliseconds (below 1 ms the loop checks again at
  // once). A second SetTimer of a command changes its period and restarts it.
  // KillTimer waits for a running execution of the command (unless called from
  // it); once it returns the command does not run again. [any]
  void SetTimer(int periodMs, Nimbal::Core::ICommand* command) override;
  void KillTimer(Nimbal::Core::ICommand*& command, bool destroy) override;

  // Timers in whole steps of 10 ms, all driven by one timer of this loop. [any]
  CTimerSerializer& GetTimerSerializer() { return m_timerSerializer; }

protected:
  // A deadline that never comes.
  static constexpr uint64_t kNoDeadline = UINT64_MAX;

  // Creates the loop thread running the body; the system result, 0 on success.
  virtual int StartLoopThread();
  // Sleeps until work is given to the loop or the deadline (ticks of the
  // monotonic clock, CPreciseCPUWatch) has come; returns at once when it has
  // passed. Each pass of the loop calls it once.  [message-loop]
  virtual void WaitForWork(uint64_t deadline);

private:
  struct SQueueItem;
  struct STimerRecord;

  void Body();
  bool RunNextQueued();
  bool RunNextDueTimer();
  // Queues the due timers; the time the next one falls due (0 when some are
  // queued, kNoDeadline without timers).
  uint64_t ComputeNextDeadline();
  void ReleaseRecord(STimerRecord* record);
  void RemoveFromDueList(STimerRecord* record);
  // Takes the queued Invoke calls out of the queue (all items when everything is
  // discarded); the caller releases them outside the queue lock.
  void TakeQueued(std::deque<SQueueItem*>& taken, bool all);
  static void Discard(std::deque<SQueueItem*>& items);

  mutable CCriticalSection m_queueLock;  // queue, running, started, loop thread
  std::deque<SQueueItem*> m_queue;
  std::unordered_map<Nimbal::Core::ICommand*, STimerRecord*> m_timers;
  std::deque<STimerRecord*> m_dueTimers;
  CCriticalSection m_timerLock;  // timer table, due list, the records' timing fields
  bool m_running;
  bool m_started;
  CWaitableEvent m_wakeUp;
  CEvent m_startedEvent;
  CCriticalSection m_controlLock;  // Start and Stop from other threads, one at a time
  CCommandThread m_thread;
  uint64_t m_nextDeadline;  // loop thread only
  CTimerSerializer m_timerSerializer;
  ThreadHandle m_loopThread;  // valid while m_started
};

}  // namespace System
}  // namespace Nimbal
