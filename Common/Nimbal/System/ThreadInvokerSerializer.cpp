/*
 * Post fills a queue that Execute, called by the timer provider, empties in posting order.
 * m_listLock is held only briefly around the queue, flag and period, while m_flushLock spans a
 * whole batch or clearing and is taken first where both are needed. Start, Stop and SetRefreshTime
 * release m_listLock before calling the provider, because KillTimer waits for a running flush,
 * which needs that lock to finish.
 */
#include "Nimbal/System/ThreadInvokerSerializer.h"

using Nimbal::Core::CAutoLock;
using Nimbal::Core::ICommand;

namespace Nimbal {
namespace System {

CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timers, int refreshMs)
    : m_timers(timers), m_target(target), m_refreshMs(refreshMs), m_armed(false) {}

CThreadInvokerSerializer::~CThreadInvokerSerializer() { ClearPending(); }

bool CThreadInvokerSerializer::Invoke(ICommand* command, bool deleteAfter) {
  return m_target->Invoke(command, deleteAfter);
}

bool CThreadInvokerSerializer::Post(ICommand* command, bool deleteAfter) {
  CHeldCommand* held = new CHeldCommand(command, deleteAfter);
  {
    CAutoLock lock(m_listLock);
    m_pending.push_back(held);
  }
  // The flush polls: a multiplexer that went quiet while nothing was posted
  // takes its short period back.
  m_timers->NotifyPolledChange();
  return true;
}

void CThreadInvokerSerializer::Start() {
  int refreshMs;
  {
    CAutoLock lock(m_listLock);
    m_armed = true;
    refreshMs = m_refreshMs;
  }
  m_timers->SetPollingTimer(refreshMs, this);
}

void CThreadInvokerSerializer::Stop() {
  {
    CAutoLock lock(m_listLock);
    m_armed = false;
  }
  ICommand* itself = this;
  m_timers->KillTimer(itself, false);
}

void CThreadInvokerSerializer::SetRefreshTime(int ms) {
  bool armed;
  {
    CAutoLock lock(m_listLock);
    if (ms == m_refreshMs) return;
    m_refreshMs = ms;
    armed = m_armed;
  }
  // While disarmed the new period is only stored; the next Start reads it.
  if (!armed) return;
  ICommand* itself = this;
  m_timers->KillTimer(itself, false);
  m_timers->SetPollingTimer(ms, this);
}

int CThreadInvokerSerializer::GetRefreshTime() {
  CAutoLock lock(m_listLock);
  return m_refreshMs;
}

bool CThreadInvokerSerializer::IsArmed() const {
  CAutoLock lock(m_listLock);
  return m_armed;
}

int CThreadInvokerSerializer::GetPendingCount() const {
  CAutoLock lock(m_listLock);
  return static_cast<int>(m_pending.size());
}

void CThreadInvokerSerializer::Execute() {
  CAutoLock flush(m_flushLock);
  for (;;) {
    CHeldCommand* held;
    {
      CAutoLock lock(m_listLock);
      // Tested again before each command. With A and B queued and A posting C, one flush runs A,
      // B, C; if A calls Stop, B and C stay queued.
      if (!m_armed || m_pending.empty()) break;
      held = m_pending.front();
      m_pending.pop_front();
    }
    // Runs without m_listLock, so other threads can keep posting meanwhile.
    if (ICommand* command = held->Get()) command->Execute();
    delete held;  // deletes an owned command
  }
}

void CThreadInvokerSerializer::ClearPending() {
  CAutoLock flush(m_flushLock);
  std::deque<CHeldCommand*> pending;
  {
    CAutoLock lock(m_listLock);
    // Taking the whole list at once lets owned commands be deleted outside m_listLock.
    pending.swap(m_pending);
  }
  for (CHeldCommand* held : pending) delete held;
}

}  // namespace System
}  // namespace Nimbal
