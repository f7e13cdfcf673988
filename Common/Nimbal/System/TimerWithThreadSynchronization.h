#pragma once
// Timers measured on one provider's thread whose commands run on another
// thread, that of an invoker (in the skin window, the GUI thread). Each tick
// posts one run of the command to the invoker; while that run is still pending,
// up to 16 further ticks are skipped, and only the 17th posts another run, so
// a busy target thread never piles up runs.
//
// Runs still queued on the invoker when a timer is killed, or when this object
// is destroyed, do nothing: they hold a shared state of their own, never a
// pointer to this object.

#include <memory>
#include <unordered_map>

#include "Nimbal/Core/Command.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/ThreadInvoker.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace System {

class CTimerWithThreadSynchronization : public virtual ITimerProvider {
public:
  // Both are borrowed and must outlive this object.
  CTimerWithThreadSynchronization(ITimerProvider* provider, IThreadInvoker* invoker);
  CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
  CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;
  // Kills every timer at the provider; runs still queued on the invoker do nothing.
  ~CTimerWithThreadSynchronization() override;

  // A second call for a command changes its period; null does nothing. [any]
  void SetTimer(int periodMs, Nimbal::Core::ICommand* command) override;
  // Removes the command's timer and waits for a run of it in progress on the
  // invoker's thread (unless called from it): once it returns the command does
  // not run again. With destroy, then deletes the command and nulls the pointer. [any]
  void KillTimer(Nimbal::Core::ICommand*& command, bool destroy) override;

  // The tick command registered with the provider for each user command.
  class CThreadSyncCommandAdapter;

private:
  ITimerProvider* m_provider;  // borrowed
  IThreadInvoker* m_invoker;   // borrowed
  // Guards the table; held across the provider's SetTimer so that a concurrent
  // KillTimer never leaves a deleted adapter registered.
  CCriticalSection m_tableLock;
  std::unordered_map<Nimbal::Core::ICommand*, CThreadSyncCommandAdapter*> m_adapters;
};

}  // namespace System
}  // namespace Nimbal
