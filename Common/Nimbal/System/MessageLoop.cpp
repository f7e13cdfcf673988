#include "Nimbal/System/MessageLoop.h"

#include <stdint.h>
#include <time.h>

#include <algorithm>

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/System/PreciseCPUWatch.h"

using Nimbal::Core::CAutoLock;
using Nimbal::Core::ICommand;
using Nimbal::Core::TCommand;
using Nimbal::Core::TOwnership;

namespace Nimbal {
namespace System {

// One queued command. Invoke adds the caller's completion event and result,
// which live on the caller's stack until the event is set.
struct CMessageLoop::SQueueItem {
  SQueueItem(ICommand* command, bool owned, CEvent* done, bool* executed)
      : command(command, owned), done(done), executed(executed) {}

  // Tells a waiting caller whether its command ran; the caller may return (and
  // drop its event) as soon as the event is set, so nothing touches it after.
  void Release(bool ran) {
    if (done == nullptr) return;
    *executed = ran;
    CEvent* event = done;
    done = nullptr;
    event->Set();
  }

  TOwnership<ICommand> command;
  CEvent* done;
  bool* executed;
};

// One timer. The table holds one reference; the loop holds one while it runs
// the command and KillTimer one while it waits for that run to end, so a
// record killed from its own command is freed only after the command returned.
struct CMessageLoop::STimerRecord {
  STimerRecord(ICommand* command, uint64_t period) : period(period), command(command), refs(1), removed(false), queued(false) {
    watch.Start();
  }

  CPreciseCPUWatch watch;  // since the command last started (timer lock)
  uint64_t period;         // in clock ticks (timer lock)
  ICommand* command;       // borrowed, fixed
  CCriticalSection lock;   // held while the command runs
  int refs;                // timer lock
  bool removed;            // killed: never runs again (timer lock)
  bool queued;             // waiting in the due list (timer lock)
};

namespace {
const int kTimerTableBuckets = 193;
}

CMessageLoop::CMessageLoop()
    : m_running(false),
      m_started(false),
      m_wakeUp(false),
      m_startedEvent(false),
      m_thread(new TCommand<CMessageLoop>(this, &CMessageLoop::Body), true, false),
      m_nextDeadline(kNoDeadline),
      m_timerSerializer(this),
      m_loopThread() {
  m_timers.rehash(kTimerTableBuckets);
}

CMessageLoop::~CMessageLoop() {
  Stop();

  std::deque<SQueueItem*> queued;
  {
    CAutoLock lock(m_queueLock);
    TakeQueued(queued, true);
  }
  Discard(queued);

  std::unordered_map<ICommand*, STimerRecord*> timers;
  {
    CAutoLock lock(m_timerLock);
    timers.swap(m_timers);
    m_dueTimers.clear();
  }
  for (auto& entry : timers) {
    STimerRecord* record = entry.second;
    record->lock.Lock();
    record->lock.Unlock();
    delete record;
  }
}

bool CMessageLoop::IsRunning() const {
  CAutoLock lock(m_queueLock);
  return m_running;
}

int CMessageLoop::GetQueuedCount() const {
  CAutoLock lock(m_queueLock);
  return static_cast<int>(m_queue.size());
}

bool CMessageLoop::IsStarted() const {
  CAutoLock lock(m_queueLock);
  return m_started;
}

bool CMessageLoop::IsLoopThread() const {
  CAutoLock lock(m_queueLock);
  return m_started && CThread::IsSameThread(m_loopThread, CThread::GetCurrentThreadId());
}

bool CMessageLoop::Start() {
  // The loop thread cannot start itself again while it is ending.
  if (IsLoopThread()) return IsRunning();

  CAutoLock control(m_controlLock);
  if (IsRunning()) return true;
  // A loop stopped from one of its own commands may still be leaving its body.
  m_thread.Join(-1);
  m_startedEvent.Reset();
  {
    CAutoLock lock(m_queueLock);
    m_running = true;
  }
  if (StartLoopThread() != 0) {
    std::deque<SQueueItem*> refused;
    {
      CAutoLock lock(m_queueLock);
      m_running = false;
      TakeQueued(refused, false);
    }
    Discard(refused);
    return false;
  }
  m_startedEvent.Wait(-1);
  return true;
}

int CMessageLoop::StartLoopThread() { return m_thread.Start(); }

void CMessageLoop::Stop() {
  if (IsLoopThread()) {
    {
      CAutoLock lock(m_queueLock);
      m_running = false;
    }
    m_wakeUp.Set();
    return;
  }
  CAutoLock control(m_controlLock);
  {
    CAutoLock lock(m_queueLock);
    m_running = false;
  }
  m_wakeUp.Set();
  m_thread.Join(-1);
}

bool CMessageLoop::Invoke(ICommand* command, bool deleteAfter) {
  if (IsLoopThread()) {
    command->Execute();
    if (deleteAfter) delete command;
    return true;
  }

  CEvent done(false);
  bool executed = false;
  SQueueItem* item = new SQueueItem(command, deleteAfter, &done, &executed);
  bool queued = false;
  {
    CAutoLock lock(m_queueLock);
    if (m_running) {
      m_queue.push_back(item);
      queued = true;
    }
  }
  if (!queued) {
    // Nobody would ever run it: discard it rather than wait forever.
    item->done = nullptr;
    delete item;
    return false;
  }
  m_wakeUp.Set();
  done.Wait(-1);
  return executed;
}

bool CMessageLoop::Post(ICommand* command, bool deleteAfter) {
  SQueueItem* item = new SQueueItem(command, deleteAfter, nullptr, nullptr);
  {
    CAutoLock lock(m_queueLock);
    m_queue.push_back(item);
  }
  m_wakeUp.Set();
  return true;
}

void CMessageLoop::TakeQueued(std::deque<SQueueItem*>& taken, bool all) {
  std::deque<SQueueItem*> kept;
  for (SQueueItem* item : m_queue) {
    if (all || item->done != nullptr)
      taken.push_back(item);
    else
      kept.push_back(item);
  }
  m_queue.swap(kept);
}

void CMessageLoop::Discard(std::deque<SQueueItem*>& items) {
  for (SQueueItem* item : items) {
    item->Release(false);
    delete item;
  }
  items.clear();
}

void CMessageLoop::SetTimer(int periodMs, ICommand* command) {
  if (command == nullptr) return;
  {
    CAutoLock lock(m_timerLock);
    CPreciseCPUWatch clock;
    const uint64_t period = clock.MillisecondsToTicks(periodMs);
    auto found = m_timers.find(command);
    if (found != m_timers.end()) {
      STimerRecord* record = found->second;
      record->period = period;
      record->watch.Start();
      RemoveFromDueList(record);
    } else {
      m_timers.emplace(command, new STimerRecord(command, period));
    }
  }
  m_wakeUp.Set();
}

void CMessageLoop::KillTimer(ICommand*& command, bool destroy) {
  STimerRecord* record = nullptr;
  bool inUse = false;
  {
    CAutoLock lock(m_timerLock);
    auto found = m_timers.find(command);
    if (found != m_timers.end()) {
      record = found->second;
      m_timers.erase(found);
      RemoveFromDueList(record);
      record->removed = true;
      // The table's reference becomes ours; others mean the loop holds it.
      inUse = record->refs > 1;
    }
  }
  if (record != nullptr) {
    if (inUse) {
      // Waits for a running execution (at once on the loop thread itself),
      // never while holding the timer lock: the command may set timers.
      record->lock.Lock();
      record->lock.Unlock();
      ReleaseRecord(record);
    } else {
      delete record;
    }
  }
  if (destroy) {
    delete command;
    command = nullptr;
  }
}

void CMessageLoop::RemoveFromDueList(STimerRecord* record) {
  if (!record->queued) return;
  auto position = std::find(m_dueTimers.begin(), m_dueTimers.end(), record);
  if (position != m_dueTimers.end()) m_dueTimers.erase(position);
  record->queued = false;
}

void CMessageLoop::ReleaseRecord(STimerRecord* record) {
  bool last;
  {
    CAutoLock lock(m_timerLock);
    last = --record->refs == 0;
  }
  if (last) delete record;
}

bool CMessageLoop::RunNextQueued() {
  SQueueItem* item;
  {
    CAutoLock lock(m_queueLock);
    if (m_queue.empty()) return false;
    item = m_queue.front();
    m_queue.pop_front();
  }
  if (ICommand* command = item->command.Get()) command->Execute();
  item->Release(true);
  delete item;  // deletes an owned command after the caller was released
  return true;
}

bool CMessageLoop::RunNextDueTimer() {
  STimerRecord* record;
  {
    CAutoLock lock(m_timerLock);
    if (m_dueTimers.empty()) return false;
    record = m_dueTimers.front();
    m_dueTimers.pop_front();
    record->queued = false;
    ++record->refs;
  }
  record->lock.Lock();
  bool run;
  {
    // Killed between leaving the due list and now: it must not run.
    CAutoLock lock(m_timerLock);
    run = !record->removed;
    if (run) record->watch.Start();
  }
  if (run) record->command->Execute();
  record->lock.Unlock();
  ReleaseRecord(record);
  return true;
}

uint64_t CMessageLoop::ComputeNextDeadline() {
  uint64_t deadline = kNoDeadline;
  CAutoLock lock(m_timerLock);
  for (auto& entry : m_timers) {
    STimerRecord* record = entry.second;
    if (record->queued) continue;
    if (record->watch.GetElapsedTicks() >= record->period) {
      // Due: its watch stands still while it waits, so it is queued once.
      record->watch.Reset();
      record->queued = true;
      m_dueTimers.push_back(record);
    } else {
      // One period after the command last started, to the tick.
      const uint64_t start = record->watch.GetStartTicks();
      const uint64_t due = record->period < kNoDeadline - start ? start + record->period : kNoDeadline;
      deadline = std::min(deadline, due);
    }
  }
  if (!m_dueTimers.empty()) deadline = 0;
  return deadline;
}

void CMessageLoop::WaitForWork(uint64_t deadline) {
  if (deadline == kNoDeadline) {
    m_wakeUp.Wait(-1);
    return;
  }
  if (deadline <= CPreciseCPUWatch::GetCurrentTicks()) {
    m_wakeUp.Wait(0);  // takes a signal that is already there
    return;
  }
  // Ticks to nanoseconds rounded up, so that the wait never ends before the
  // deadline: waking early would only find the timer not yet due.
  uint32_t numerator = 1, denominator = 1;
  CPreciseCPUWatch::GetTimeBase(numerator, denominator);
  const unsigned __int128 scaled = static_cast<unsigned __int128>(deadline) * numerator;
  const unsigned __int128 nanoseconds = (scaled + denominator - 1) / denominator;
  const unsigned __int128 seconds = nanoseconds / 1000000000u;
  if (seconds > static_cast<unsigned __int128>(INT64_MAX)) {
    m_wakeUp.Wait(-1);
    return;
  }
  timespec until;
  until.tv_sec = static_cast<time_t>(seconds);
  until.tv_nsec = static_cast<long>(nanoseconds % 1000000000u);
  m_wakeUp.WaitUntil(until);
}

void CMessageLoop::Body() {
  {
    CAutoLock lock(m_queueLock);
    m_started = true;
    m_loopThread = CThread::GetCurrentThreadId();
  }
  m_startedEvent.Set();
  m_nextDeadline = 0;  // timers may have waited while the loop was stopped

  for (;;) {
    WaitForWork(m_nextDeadline);
    bool stopping = false;
    for (;;) {
      if (!IsRunning()) {
        stopping = true;
        break;
      }
      const bool ranCommand = RunNextQueued();
      const bool ranTimer = RunNextDueTimer();
      if (!ranCommand && !ranTimer) break;
    }
    if (stopping || !IsRunning()) break;
    m_nextDeadline = ComputeNextDeadline();
  }

  // Callers still waiting in Invoke would wait forever: their commands are
  // discarded. Posted commands stay for the next Start.
  std::deque<SQueueItem*> refused;
  {
    CAutoLock lock(m_queueLock);
    m_started = false;
    TakeQueued(refused, false);
  }
  Discard(refused);
}

}  // namespace System
}  // namespace Nimbal
