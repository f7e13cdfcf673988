#pragma once
// Events a thread can wait on with a time-out in milliseconds (negative: no
// limit). CEvent is manual-reset: once set, every wait returns until Reset.
// CWaitableEvent is auto-reset: a wait that returns because of the signal
// consumes it, and Set wakes one waiter.
//
// Wait returns true when the event was set or the time-out passed (a passed
// deadline is not an error), false only when the system wait failed.
// Deadlines are taken on the monotonic clock, so a change of the wall clock
// neither shortens nor stretches a wait. WaitUntil waits until a deadline on
// that clock (CLOCK_MONOTONIC) itself: no whole milliseconds in between.

#include <pthread.h>
#include <time.h>

namespace Nimbal {
namespace System {

// The time `milliseconds` after `time`, with the nanoseconds kept below one second.
timespec AddMilliseconds(const timespec& time, int milliseconds);

// The state, its mutex and condition variable shared by both kinds of event.
class CEventBase {
public:
  CEventBase(const CEventBase&) = delete;
  CEventBase& operator=(const CEventBase&) = delete;

  // The state at this moment; it may change as soon as the call returns. [any]
  bool IsSet() const;

protected:
  explicit CEventBase(bool initiallySet);
  virtual ~CEventBase();

  bool SetState(bool wakeAll);
  bool ResetState();
  bool WaitState(int timeoutMs, bool consume);
  // Without a deadline: no limit.
  bool WaitStateUntil(const timespec* deadline, bool consume);

private:
  pthread_cond_t m_condition;
  mutable pthread_mutex_t m_mutex;
  bool m_set;
};

class CEvent : public CEventBase {
public:
  explicit CEvent(bool initiallySet = false) : CEventBase(initiallySet) {}
  ~CEvent() override {}

  bool Set() { return SetState(true); }             // [any] wakes every waiter
  bool Reset() { return ResetState(); }             // [any]
  bool Wait(int timeoutMs) { return WaitState(timeoutMs, false); }  // [any]
  bool WaitUntil(const timespec& deadline) { return WaitStateUntil(&deadline, false); }  // [any]
};

class CWaitableEvent : public CEventBase {
public:
  explicit CWaitableEvent(bool initiallySet = false) : CEventBase(initiallySet) {}
  ~CWaitableEvent() override {}

  bool Set() { return SetState(false); }            // [any] wakes one waiter
  bool Wait(int timeoutMs) { return WaitState(timeoutMs, true); }   // [any]
  bool WaitUntil(const timespec& deadline) { return WaitStateUntil(&deadline, true); }  // [any]
};

}  // namespace System
}  // namespace Nimbal
