/*
 * Keeps one flag under a mutex and wakes waiters through a condition variable. Relative time-outs
 * become absolute deadlines first, so repeated wake-ups cannot lengthen a wait. The consume
 * argument makes the difference between the two event kinds: it clears the flag before the mutex
 * is released, so one signal satisfies one waiter.
 */
#include "Nimbal/System/WaitableEvent.h"

#include <errno.h>

namespace Nimbal {
namespace System {

timespec AddMilliseconds(const timespec& time, int milliseconds) {
  timespec result;
  result.tv_sec = time.tv_sec + milliseconds / 1000;
  long nanoseconds = time.tv_nsec + static_cast<long>(milliseconds % 1000) * 1000000L;
  // One carry is enough, as both parts are below a second: 0.9 s plus 1250 ms gives 1 s and
  // 1150000000 ns, hence 2 s and 150000000 ns.
  if (nanoseconds > 999999999L) {
    nanoseconds -= 1000000000L;
    result.tv_sec += 1;
  }
  result.tv_nsec = nanoseconds;
  return result;
}

CEventBase::CEventBase(bool initiallySet) : m_set(initiallySet) {
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  // Must be the clock WaitState reads, since timed waits compare their deadline against it.
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(&m_condition, &attributes);
  pthread_condattr_destroy(&attributes);
  pthread_mutex_init(&m_mutex, nullptr);
}

CEventBase::~CEventBase() {
  pthread_cond_destroy(&m_condition);
  pthread_mutex_destroy(&m_mutex);
}

bool CEventBase::SetState(bool wakeAll) {
  pthread_mutex_lock(&m_mutex);
  m_set = true;
  const int result = wakeAll ? pthread_cond_broadcast(&m_condition) : pthread_cond_signal(&m_condition);
  pthread_mutex_unlock(&m_mutex);
  return result == 0;
}

bool CEventBase::IsSet() const {
  pthread_mutex_lock(&m_mutex);
  const bool set = m_set;
  pthread_mutex_unlock(&m_mutex);
  return set;
}

bool CEventBase::ResetState() {
  pthread_mutex_lock(&m_mutex);
  m_set = false;
  pthread_mutex_unlock(&m_mutex);
  return true;
}

bool CEventBase::WaitState(int timeoutMs, bool consume) {
  if (timeoutMs < 0) return WaitStateUntil(nullptr, consume);
  if (timeoutMs == 0) {
    // Only takes a signal that is already there.
    pthread_mutex_lock(&m_mutex);
    // The answer is true whether or not a signal was there.
    if (consume) m_set = false;
    pthread_mutex_unlock(&m_mutex);
    return true;
  }
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const timespec deadline = AddMilliseconds(now, timeoutMs);
  return WaitStateUntil(&deadline, consume);
}

bool CEventBase::WaitStateUntil(const timespec* deadline, bool consume) {
  pthread_mutex_lock(&m_mutex);
  bool ok = true;
  // A wake-up that finds the state still clear (spurious, or another waiter
  // took an auto-reset signal first) waits again.
  while (!m_set) {
    const int result = deadline != nullptr ? pthread_cond_timedwait(&m_condition, &m_mutex, deadline)
                                           : pthread_cond_wait(&m_condition, &m_mutex);
    // Leaves ok true, so a signal set just as the deadline passed is still consumed below.
    if (result == ETIMEDOUT) break;
    if (result != 0) {
      ok = false;
      break;
    }
  }
  if (ok && consume) m_set = false;
  pthread_mutex_unlock(&m_mutex);
  return ok;
}

}  // namespace System
}  // namespace Nimbal
