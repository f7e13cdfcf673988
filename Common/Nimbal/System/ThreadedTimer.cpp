/*
 * Timer calls go straight to m_timer, which is built on m_loop and the invoker, while SetEnabled
 * acts on m_loop alone. The flag and the loop are switched together under m_lock, so concurrent
 * callers take turns.
 */
#include "Nimbal/System/ThreadedTimer.h"

using Nimbal::Core::CAutoLock;
using Nimbal::Core::ICommand;
using Nimbal::Core::IEventProvider;

namespace Nimbal {
namespace System {

CThreadedTimer::CThreadedTimer(IThreadInvoker* invoker, bool enabled)
    : m_timer(&m_loop, invoker), m_enabled(enabled) {
  if (enabled) m_loop.Start();
}

// m_timer is declared after m_loop and so destroyed before it; the loop must have ended by then.
CThreadedTimer::~CThreadedTimer() { m_loop.Stop(); }

void CThreadedTimer::SetTimer(int periodMs, ICommand* command) { m_timer.SetTimer(periodMs, command); }

void CThreadedTimer::KillTimer(ICommand*& command, bool destroy) { m_timer.KillTimer(command, destroy); }

void CThreadedTimer::SetEnabled(bool enabled) {
  {
    CAutoLock lock(m_lock);
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (enabled) {
      if (!m_loop.IsStarted()) m_loop.Start();
    } else {
      m_loop.Stop();
    }
  }
  m_enableChanged.Notify();
}

bool CThreadedTimer::IsEnabled() const {
  CAutoLock lock(m_lock);
  return m_enabled;
}

IEventProvider& CThreadedTimer::GetEnableChangedEventProvider() { return m_enableChanged; }

}  // namespace System
}  // namespace Nimbal
