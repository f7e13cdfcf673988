#include "Platform/Native/RunLoop.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/LivePump.h"

namespace Platform {
namespace Native {

const char* const kDefaultMode = "default";
const char* const kModalMode = "modal";
const char* const kCommonModes = "common";
const int kModalNothingToDo = -1002;

namespace {

// Constant-initialised and trivially destroyed: usable from first to last.
std::atomic<double> g_clock{0.0};

void AdvanceClockTo(double time) {
  double now = g_clock.load();
  while (time > now && !g_clock.compare_exchange_weak(now, time)) {
  }
}

bool ModeMatches(const std::string& timerMode, const char* mode) {
  return timerMode == kCommonModes || timerMode == mode;
}

struct CWaiter {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
};

struct CPerform {
  CObject* target;
  Selector selector;
  CObject* arg;
  std::shared_ptr<CWaiter> waiter;
};

}  // namespace

class CRunLoop {
public:
  std::mutex lock;
  std::condition_variable wake;
  std::deque<CPerform> queue;
  bool ended = false;  // the thread has gone: nothing more is queued
  // Timers with their modes; touched only by the loop's own thread.
  std::vector<std::pair<CTimer*, std::string>> timers;
  std::vector<std::string> modes;  // stack of the modes the loop runs in
  std::vector<std::pair<bool, int>> modalStops;  // per session: stopped, code
  // Readable while work is queued, for a loop that sleeps on descriptors; made
  // on first request, -1 before.
  std::atomic<int> wakeFd{-1};
  // The descriptor was written and not read since: a loop that finds its queue
  // empty need not read it. Under lock.
  bool wakeSignalled = false;
};

namespace {

// Every thread record alive, for CancelPerforms and for the layer's end,
// which ends those still alive.
struct CThreadList {
  std::mutex lock;
  std::vector<CThread*> threads;
  ~CThreadList();
};

CThreadList& Threads() {
  static CThreadList* const list = LayerTable(new CThreadList);
  return *list;
}

// Drops the perform's references and lets a waiting poster go.
void ReleasePerform(CPerform& perform) {
  Release(perform.target);
  Release(perform.arg);
  if (perform.waiter) {
    std::lock_guard<std::mutex> guard(perform.waiter->lock);
    perform.waiter->finished = true;
    perform.waiter->done.notify_all();
  }
}

}  // namespace

CThread::CThread() : loop(new CRunLoop) {
  std::lock_guard<std::mutex> guard(Threads().lock);
  Threads().threads.push_back(this);
}
CThread::~CThread() {
  {
    std::lock_guard<std::mutex> guard(Threads().lock);
    std::vector<CThread*>& threads = Threads().threads;
    threads.erase(std::remove(threads.begin(), threads.end(), this), threads.end());
  }
  if (loop->wakeFd >= 0) close(loop->wakeFd);
  delete loop;
}

int CancelPerforms(const CClass* cls) {
  if (cls == nullptr) return 0;
  std::vector<CPerform> taken;
  {
    std::lock_guard<std::mutex> listGuard(Threads().lock);
    for (CThread* thread : Threads().threads) {
      CRunLoop* loop = thread->loop;
      std::lock_guard<std::mutex> guard(loop->lock);
      auto kept = std::stable_partition(loop->queue.begin(), loop->queue.end(),
                                        [cls](const CPerform& perform) { return !IsKindOf(perform.target, cls); });
      taken.insert(taken.end(), kept, loop->queue.end());
      loop->queue.erase(kept, loop->queue.end());
    }
  }
  // Released outside the locks: a dealloc may post or cancel in turn.
  for (CPerform& perform : taken) ReleasePerform(perform);
  return int(taken.size());
}

namespace {

CObject* MakeThread() { return new CThread; }
CObject* MakeTimer() { return new CTimer; }

CClass* ThreadClass() {
  static CClass* cls = DefineBuiltinClass("NThread", ObjectClass(), &MakeThread);
  return cls;
}
CClass* TimerClass() {
  static CClass* cls = DefineBuiltinClass("NTimer", ObjectClass(), &MakeTimer);
  return cls;
}

void DropQueue(CRunLoop& loop) {
  std::deque<CPerform> dropped;
  {
    std::lock_guard<std::mutex> guard(loop.lock);
    loop.ended = true;
    dropped.swap(loop.queue);
  }
  for (CPerform& perform : dropped) ReleasePerform(perform);
}

// The thread's record is a plain thread-local pointer, readable at any time.
// A thread key, not a thread-local object, ends it with its thread: the key's
// destructor runs after the thread's thread-local objects are gone, and a key
// keeps no module loaded. Exit ends no thread that way, so the main thread's
// record stays for the statics that go at exit and goes with the layer.
thread_local CThread* t_thread = nullptr;

pthread_key_t g_threadKey;
bool g_threadKeyMade = false;

// Marks the thread ended, drops its queue and releases its timers.
void EndThread(CThread* thread) {
  thread->running = false;
  DropQueue(*thread->loop);
  for (auto& entry : thread->loop->timers) Release(entry.first);
  thread->loop->timers.clear();
}

// The thread's reference goes with it. A record made while this runs is
// ended in the key's next round.
void EndThreadRecord(void* record) {
  CThread* thread = static_cast<CThread*>(record);
  if (t_thread == thread) t_thread = nullptr;
  EndThread(thread);
  Release(thread);
}

bool ThreadKey() {
  static const bool made = g_threadKeyMade = pthread_key_create(&g_threadKey, &EndThreadRecord) == 0;
  return made;
}

void Deliver(CPerform& perform) {
  CMessage message;
  message.object = perform.arg;
  Send(perform.target, perform.selector, message);
  ReleasePerform(perform);
}

// Runs the work queued so far (not what it queues in turn).
bool RunQueuedOnce(CRunLoop& loop) {
  std::deque<CPerform> work;
  {
    std::lock_guard<std::mutex> guard(loop.lock);
    work.swap(loop.queue);
    if (loop.wakeSignalled) {
      eventfd_t count = 0;
      eventfd_read(loop.wakeFd, &count);
      loop.wakeSignalled = false;
    }
  }
  for (CPerform& perform : work) Deliver(perform);
  return !work.empty();
}

// Runs queued work until none is left, including what it queues in turn (in
// later passes, so a command that queues another sees it run after itself).
// Bounded, so that work that always queues more cannot hold the loop forever.
bool RunQueued(CRunLoop& loop) {
  bool worked = false;
  for (int pass = 0; pass < 1000 && RunQueuedOnce(loop); ++pass) worked = true;
  return worked;
}

CTimer* NextTimer(CRunLoop& loop, const char* mode, double limit) {
  CTimer* next = nullptr;
  for (auto& entry : loop.timers)
    if (entry.first->valid && ModeMatches(entry.second, mode) && entry.first->fireTime <= limit &&
        (next == nullptr || entry.first->fireTime < next->fireTime))
      next = entry.first;
  return next;
}

void Fire(CTimer* timer) {
  Retain(timer);
  if (timer->interval > 0) {
    // A late timer fires once and goes back on its period (missed fires are skipped).
    double next = timer->fireTime + timer->interval;
    const double now = AbsoluteTimeNow();
    if (next <= now) next += timer->interval * (std::floor((now - next) / timer->interval) + 1);
    timer->fireTime = next;
  } else
    timer->valid = false;
  if (timer->callout != nullptr) timer->callout(timer, timer->info);
  if (!timer->valid) InvalidateTimer(timer);
  Release(timer);
}

struct CModeScope {
  CRunLoop& loop;
  CModeScope(CRunLoop& l, const char* mode) : loop(l) { loop.modes.push_back(mode); }
  ~CModeScope() { loop.modes.pop_back(); }
};

bool StopRequested(CRunLoop& loop, size_t sessions) { return loop.modalStops.size() > sessions && loop.modalStops.back().first; }

}  // namespace

CThread* CurrentThread() {
  if (t_thread == nullptr) {
    t_thread = static_cast<CThread*>(CreateInstance(ThreadClass()));
    if (ThreadKey()) pthread_setspecific(g_threadKey, t_thread);
  }
  return t_thread;
}

CThreadList::~CThreadList() {
  if (g_threadKeyMade) pthread_key_delete(g_threadKey);
  g_threadKeyMade = false;
  t_thread = nullptr;
  // Every record still alive, whoever retains it: the layer is going.
  for (;;) {
    CThread* thread = nullptr;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (threads.empty()) break;
      thread = threads.back();
    }
    EndThread(thread);
    delete thread;
  }
}

CThread* RetainThread(CThread* thread) { return static_cast<CThread*>(Retain(thread)); }
void ReleaseThread(CThread* thread) { Release(thread); }

bool IsThreadRunning(const CThread* thread) { return thread != nullptr && thread->running.load(); }

CRunLoop* CurrentRunLoop() { return CurrentThread()->loop; }
CRunLoop* RunLoopOf(CThread* thread) { return thread != nullptr ? thread->loop : nullptr; }

const char* CurrentMode() {
  CRunLoop* loop = CurrentRunLoop();
  return loop->modes.empty() ? "" : loop->modes.back().c_str();
}

bool PerformOnThread(CObject* target, Selector selector, CThread* thread, CObject* arg, bool wait) {
  if (thread == nullptr || !IsKindOf(thread, ThreadClass()) || !thread->running.load()) return false;
  if (wait && thread == t_thread) {
    CMessage message;
    message.object = arg;
    Send(target, selector, message);
    return true;
  }
  CPerform perform{Retain(target), Sel(selector), Retain(arg), nullptr};
  if (wait) perform.waiter = std::make_shared<CWaiter>();
  std::shared_ptr<CWaiter> waiter = perform.waiter;
  {
    std::lock_guard<std::mutex> guard(thread->loop->lock);
    if (thread->loop->ended) {
      Release(perform.target);
      Release(perform.arg);
      return false;
    }
    thread->loop->queue.push_back(perform);
    if (thread->loop->wakeFd >= 0 && !thread->loop->wakeSignalled) {
      eventfd_write(thread->loop->wakeFd, 1);
      thread->loop->wakeSignalled = true;
    }
  }
  thread->loop->wake.notify_all();
  if (waiter) {
    std::unique_lock<std::mutex> guard(waiter->lock);
    waiter->done.wait(guard, [&] { return waiter->finished; });
  }
  return true;
}

double AbsoluteTimeNow() { return g_clock.load(); }

CTimer* CreateTimer(double fireTime, double interval, TimerCallout callout, void* info) {
  CTimer* timer = static_cast<CTimer*>(CreateInstance(TimerClass()));
  timer->fireTime = fireTime;
  timer->interval = interval > 0 ? interval : 0;
  timer->callout = callout;
  timer->info = info;
  return timer;
}

void AddTimer(CRunLoop* loop, CTimer* timer, const char* mode) {
  if (loop == nullptr || timer == nullptr || mode == nullptr || !timer->valid) return;
  for (auto& entry : loop->timers)
    if (entry.first == timer && entry.second == mode) return;
  loop->timers.emplace_back(static_cast<CTimer*>(Retain(timer)), mode);
}

void RemoveTimer(CRunLoop* loop, CTimer* timer, const char* mode) {
  if (loop == nullptr || timer == nullptr || mode == nullptr) return;
  for (auto it = loop->timers.begin(); it != loop->timers.end(); ++it)
    if (it->first == timer && it->second == mode) {
      loop->timers.erase(it);
      Release(timer);
      return;
    }
}

void InvalidateTimer(CTimer* timer) {
  if (timer == nullptr) return;
  timer->valid = false;
  CRunLoop* loop = CurrentRunLoop();
  std::vector<CTimer*> removed;
  for (auto it = loop->timers.begin(); it != loop->timers.end();) {
    if (it->first == timer) {
      removed.push_back(it->first);
      it = loop->timers.erase(it);
    } else {
      ++it;
    }
  }
  for (CTimer* t : removed) Release(t);
}

bool IsTimerValid(const CTimer* timer) { return timer != nullptr && timer->valid; }
double TimerFireTime(const CTimer* timer) { return timer != nullptr ? timer->fireTime : 0; }

int TimerCount(CRunLoop* loop, const char* mode) {
  if (loop == nullptr || mode == nullptr) return 0;
  int count = 0;
  for (auto& entry : loop->timers)
    if (entry.first->valid && ModeMatches(entry.second, mode)) count++;
  return count;
}

void RunUntil(double time, const char* mode) {
  CRunLoop& loop = *CurrentRunLoop();
  CModeScope scope(loop, mode);
  const size_t sessions = loop.modalStops.size();
  RunQueued(loop);
  while (!StopRequested(loop, sessions)) {
    CTimer* timer = NextTimer(loop, mode, time);
    if (timer == nullptr) break;
    AdvanceClockTo(timer->fireTime);
    Fire(timer);
    RunQueued(loop);
  }
  AdvanceClockTo(time);
}

void RunFor(double seconds, const char* mode) { RunUntil(AbsoluteTimeNow() + seconds, mode); }

void RunPending(const char* mode) { RunUntil(AbsoluteTimeNow(), mode); }

void RunWhile(const std::function<bool()>& keepRunning, const char* mode) {
  CRunLoop& loop = *CurrentRunLoop();
  CModeScope scope(loop, mode);
  while (keepRunning()) {
    if (RunQueued(loop)) continue;
    std::unique_lock<std::mutex> guard(loop.lock);
    // Short slices: the condition may change without anything being queued.
    loop.wake.wait_for(guard, std::chrono::milliseconds(1), [&] { return !loop.queue.empty(); });
  }
}

namespace {

std::atomic<ILivePump*> g_livePump{nullptr};

bool ModalStopped(CRunLoop& loop) { return loop.modalStops.back().first; }

// A session that runs on the wall clock: the pump brings input and the time,
// the timers due by then fire, and the pump sleeps until the next one.
void RunLiveSession(CRunLoop& loop, const char* mode, ILivePump& pump) {
  for (;;) {
    RunQueued(loop);
    if (ModalStopped(loop)) return;
    const double now = pump.Turn();
    if (ModalStopped(loop)) return;
    while (CTimer* timer = NextTimer(loop, mode, now)) {
      AdvanceClockTo(timer->fireTime);
      Fire(timer);
      RunQueued(loop);
      if (ModalStopped(loop)) return;
    }
    AdvanceClockTo(now);
    if (RunQueued(loop)) continue;
    if (ModalStopped(loop)) return;
    CTimer* next = NextTimer(loop, mode, std::numeric_limits<double>::infinity());
    pump.Wait(next != nullptr ? next->fireTime : std::numeric_limits<double>::infinity(), WakeDescriptor());
  }
}

}  // namespace

bool RunLiveTurn(const char* mode) {
  ILivePump* pump = LivePump();
  if (pump == nullptr) return false;
  CRunLoop& loop = *CurrentRunLoop();
  CModeScope scope(loop, mode);
  RunQueued(loop);
  const double now = pump->Turn();
  while (CTimer* timer = NextTimer(loop, mode, now)) {
    AdvanceClockTo(timer->fireTime);
    Fire(timer);
    RunQueued(loop);
  }
  AdvanceClockTo(now);
  if (RunQueued(loop)) return true;
  CTimer* next = NextTimer(loop, mode, std::numeric_limits<double>::infinity());
  pump->Wait(next != nullptr ? next->fireTime : std::numeric_limits<double>::infinity(), WakeDescriptor());
  return true;
}

void SetLivePump(ILivePump* pump) { g_livePump = pump; }
ILivePump* LivePump() { return g_livePump.load(); }

int WakeDescriptor() {
  CRunLoop& loop = *CurrentRunLoop();
  if (loop.wakeFd < 0) {
    std::lock_guard<std::mutex> guard(loop.lock);
    if (loop.wakeFd < 0) {
      loop.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      // Work queued before the descriptor existed still wakes the next wait.
      if (loop.wakeFd >= 0 && !loop.queue.empty()) {
        eventfd_write(loop.wakeFd, 1);
        loop.wakeSignalled = true;
      }
    }
  }
  return loop.wakeFd;
}

double NextTimerFireTime(const char* mode) {
  CTimer* next = NextTimer(*CurrentRunLoop(), mode, std::numeric_limits<double>::infinity());
  return next != nullptr ? next->fireTime : std::numeric_limits<double>::infinity();
}

int RunModalSession(const char* mode) {
  CRunLoop& loop = *CurrentRunLoop();
  CModeScope scope(loop, mode);
  loop.modalStops.emplace_back(false, 0);
  int code = kModalNothingToDo;
  if (ILivePump* pump = LivePump()) {
    RunLiveSession(loop, mode, *pump);
    code = loop.modalStops.back().second;
    loop.modalStops.pop_back();
    return code;
  }
  for (;;) {
    const bool worked = RunQueued(loop);
    if (loop.modalStops.back().first) {
      code = loop.modalStops.back().second;
      break;
    }
    if (worked) continue;
    CTimer* timer = NextTimer(loop, mode, 1e300);
    if (timer == nullptr) break;
    AdvanceClockTo(timer->fireTime);
    Fire(timer);
    if (loop.modalStops.back().first) {
      code = loop.modalStops.back().second;
      break;
    }
  }
  loop.modalStops.pop_back();
  return code;
}

void StopModal(int code) {
  CRunLoop& loop = *CurrentRunLoop();
  if (loop.modalStops.empty()) return;
  loop.modalStops.back() = std::make_pair(true, code);
}

bool IsInModalSession() { return !CurrentRunLoop()->modalStops.empty(); }

}  // namespace Native
}  // namespace Platform
