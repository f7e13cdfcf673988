#pragma once
// Threads, run loops, timers and the virtual clock of the native layer.
//
// Each thread has one run loop, made on first use. A run loop runs in a mode:
// timers fire only in the modes they were added for (kCommonModes: every mode),
// and work performed on a thread runs in every mode. Nothing runs by itself: a
// thread runs its loop (RunUntil, RunPending, RunWhile, RunModalSession).
//
// Time is a virtual clock in seconds shared by the process. It only moves when a
// run loop runs until a later time, so tests decide what "later" means and
// never wait on the wall clock.

#include <functional>

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class CRunLoop;
class CTimer;

// The objects' fields are the layer's own: callers use the functions below.
class NATIVE_API CThread : public CObject {
public:
  CThread();
  ~CThread() override;
  CRunLoop* loop;
  std::atomic<bool> running{true};
};

NATIVE_API extern const char* const kDefaultMode;
NATIVE_API extern const char* const kModalMode;
NATIVE_API extern const char* const kCommonModes;

// The calling thread's handle (made on first use; valid while the thread lives
// and while anyone retains it). [any]
NATIVE_API CThread* CurrentThread();
NATIVE_API CThread* RetainThread(CThread* thread);
NATIVE_API void ReleaseThread(CThread* thread);
NATIVE_API bool IsThreadRunning(const CThread* thread);  // false once the thread has ended
NATIVE_API CRunLoop* CurrentRunLoop();
NATIVE_API CRunLoop* RunLoopOf(CThread* thread);
NATIVE_API const char* CurrentMode();  // the mode the calling thread's loop runs in, "" when idle

// Sends the selector (object argument arg) to target on the thread. Without
// waiting it is queued and runs when that thread runs its loop. Waiting from the
// thread itself runs it at once; from another thread, the caller blocks until it
// has run. False when the thread is null or has ended (nothing is queued). [any]
NATIVE_API bool PerformOnThread(CObject* target, Selector selector, CThread* thread, CObject* arg, bool wait);
// Takes back every queued perform, on any thread, whose target is an instance
// of cls, and releases it: a module that goes first takes back what it posted,
// whose classes it is about to dispose of. A caller waiting on one is let go as
// if it had run. Returns how many were taken back. [any]
NATIVE_API int CancelPerforms(const CClass* cls);

// The virtual clock. [any]
NATIVE_API double AbsoluteTimeNow();

// Timers: a callout run every interval seconds (0: once) from the fire time on.
using TimerCallout = void (*)(CTimer* timer, void* info);
class NATIVE_API CTimer : public CObject {
public:
  double fireTime = 0;
  double interval = 0;
  TimerCallout callout = nullptr;
  void* info = nullptr;
  bool valid = true;
};
NATIVE_API CTimer* CreateTimer(double fireTime, double interval, TimerCallout callout, void* info);
NATIVE_API void AddTimer(CRunLoop* loop, CTimer* timer, const char* mode);     // retains the timer
NATIVE_API void RemoveTimer(CRunLoop* loop, CTimer* timer, const char* mode);  // releases it
NATIVE_API void InvalidateTimer(CTimer* timer);                                // removes it everywhere
NATIVE_API bool IsTimerValid(const CTimer* timer);
NATIVE_API double TimerFireTime(const CTimer* timer);
NATIVE_API int TimerCount(CRunLoop* loop, const char* mode);  // timers active in that mode

// Running the calling thread's loop. [the loop's own thread]
// Runs queued work and every timer due up to `time` (the clock moves to each
// timer's fire time as it fires, then to `time`).
NATIVE_API void RunUntil(double time, const char* mode = kDefaultMode);
NATIVE_API void RunFor(double seconds, const char* mode = kDefaultMode);
// Runs queued work and the timers already due, without moving the clock.
NATIVE_API void RunPending(const char* mode = kDefaultMode);
// Runs queued work as it arrives from other threads while keepRunning answers true.
NATIVE_API void RunWhile(const std::function<bool()>& keepRunning, const char* mode = kDefaultMode);
// A modal session: runs the loop in `mode`, moving the clock from timer to timer,
// until StopModal ends it (its code is the result). When nothing is left that
// could end it (no queued work, no timer in that mode) it ends with
// kModalNothingToDo instead of hanging. With a live pump set (LivePump.h) the
// session follows the wall clock instead and waits for input until StopModal.
NATIVE_API int RunModalSession(const char* mode = kModalMode);
// One turn of a live session for a loop of its own that waits on the display
// (a menu tracked there): queued work, the pump's turn, the timers of `mode`
// due by then, and the pump's wait for input, work or the next timer. So the
// program's render and timers go on as in a modal session. False, doing
// nothing, without a live pump.
NATIVE_API bool RunLiveTurn(const char* mode);
NATIVE_API void StopModal(int code);  // ends the calling thread's innermost session
NATIVE_API bool IsInModalSession();
// When the calling thread's next timer of that mode fires (infinity: none).
NATIVE_API double NextTimerFireTime(const char* mode = kDefaultMode);
// A descriptor that is readable while work is queued for the calling thread's
// loop, for a loop that sleeps on descriptors (poll). Made on first call;
// owned by the loop.
NATIVE_API int WakeDescriptor();
NATIVE_API extern const int kModalNothingToDo;

}  // namespace Native
}  // namespace Platform
