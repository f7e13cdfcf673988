#pragma once
// Runs any number of coarse timers on one timer of an underlying provider.
// Periods are whole steps of 10 ms: below 10 ms a period becomes 10, otherwise
// it is rounded up to the next multiple of 10. All entries advance together by
// the base period (the greatest common divisor of their periods) on each tick
// of the one underlying timer, whose command the multiplexer is.
//
// Unlike the message loop, it keeps one entry per SetTimer call: a command set
// twice runs at both periods, and KillTimer removes its first entry only (all
// of them when it destroys the command).
//
// Polling entries (SetPollingTimer) only publish what their sources changed.
// When every entry polls and no change was announced for a second, nothing is
// there to publish, so the underlying timer goes quiet: it ticks every 100 ms
// (or at the longest entry period when that is longer) instead of at the base,
// and every entry runs on each of those ticks. The first tick after an
// announced change runs every entry and brings the base back, so the first
// change after a still second shows up to 100 ms late; any SetTimer or
// KillTimer brings the base back at once. Each wake-up of a thread costs a
// fixed amount of CPU time however little it does: an idle plug-in model thus
// wakes its thread ten times a second rather than a hundred.
//
// Any thread may set and kill timers while a tick runs on the provider's thread;
// commands run by a tick may set and kill entries too (new ones start counting
// at the next tick, removed ones that have not run yet do not run). The
// multiplexer never holds one of its own locks while it calls the underlying
// provider, so a tick whose command sets a timer cannot deadlock against a
// thread that re-arms it.

#include <atomic>
#include <list>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/MTEventProvider.h"
#include "Nimbal/System/Thread.h"
#include "Nimbal/System/TimerProvider.h"
#include "Nimbal/System/WaitableEvent.h"

namespace Nimbal {
namespace System {

class CTimerSerializer : public virtual Nimbal::Core::ICommand,
                         public virtual ITimerProvider,
                         public virtual Nimbal::Core::IEnable {
public:
  // Enabled, empty; nothing is registered with the provider yet.
  explicit CTimerSerializer(ITimerProvider* provider);
  CTimerSerializer(const CTimerSerializer&) = delete;
  CTimerSerializer& operator=(const CTimerSerializer&) = delete;
  // Frees the entries (the commands are borrowed). It does not unregister from
  // the provider: the owner disables it first or destroys it after that
  // provider's timers.
  ~CTimerSerializer() override;

  // The period an entry gets for a requested period (10 for anything below 10).
  static int RoundPeriod(int periodMs);

  // One tick: each entry in registration order advances by the base period and
  // runs when its period is reached. [any] on the underlying provider's thread
  void Execute() override;

  // Appends an entry; re-arms the underlying timer when the base changes. [any]
  void SetTimer(int periodMs, Nimbal::Core::ICommand* command) override;
  // The same for a polling entry. [any]
  void SetPollingTimer(int periodMs, Nimbal::Core::ICommand* command) override;
  // Wait-free: one atomic store. [any]
  void NotifyPolledChange() override;
  // Removes the command's first entry (every entry when destroy is set, since
  // the command is then deleted); waits for a tick running on another thread to
  // end, so once it returns a removed entry's command is not running. With no
  // entry left, kills the underlying timer. [any]
  void KillTimer(Nimbal::Core::ICommand*& command, bool destroy) override;

  // Arms (with a base) or kills the underlying timer, then fires the
  // enable-changed event; nothing when unchanged. [any]
  void SetEnabled(bool enabled) override;
  bool IsEnabled() const override;                                           // [any]
  Nimbal::Core::IEventProvider& GetEnableChangedEventProvider() override;  // [any]

  // Moves the underlying timer to another provider; ends enabled. [any]
  void SetTimerProvider(ITimerProvider* provider);
  // Every entry counts its period afresh from the next tick. [any]
  void ResetElapsedTimes();
  // The base period in milliseconds, -1 with no entry. [any]
  int GetBasePeriod() const;
  // The period the underlying timer is meant to tick at: the base, or the
  // quiet period; -1 with no entry. [any]
  int GetTickPeriod() const;

private:
  struct SEntry {
    Nimbal::Core::ICommand* command;  // borrowed
    int elapsedMs;
    int periodMs;
    unsigned addedAt;  // the pass count when added: ticks already running skip it
    bool removed;      // killed during a tick; unlinked when the tick ends
    bool polling;
  };

  void AddEntry(int periodMs, Nimbal::Core::ICommand* command, bool polling);
  int ComputeBase() const;  // over the live entries, in list order
  int TickPeriodLocked() const;
  // After a tick that took `step`: goes quiet or leaves it; true when the
  // underlying timer's period changes.
  bool UpdateQuiet(int step, bool changed);
  bool IsTickThread() const;
  // Brings the underlying timer in line with enabled, base and provider; with
  // restart, kills and sets it again even when nothing changed.
  void UpdateUnderlyingTimer(bool restart);
  void NotifyEnableChanged(int times);

  mutable CCriticalSection m_lock;  // everything below but the run lock
  std::list<SEntry> m_entries;
  int m_basePeriodMs;
  ITimerProvider* m_provider;  // borrowed
  bool m_enabled;
  std::atomic<bool> m_polledChange;
  int m_stillMs;  // ticks' time since the last announced change, up to the quiet limit
  bool m_quiet;
  int m_quietPeriodMs;
  CMTEventProvider m_enableChanged;

  CCriticalSection m_runLock;  // held for a whole tick
  unsigned m_passCount;
  int m_passDepth;
  ThreadHandle m_tickThread;  // valid while m_passDepth > 0

  // What is registered with a provider, and who is bringing it up to date.
  ITimerProvider* m_armedProvider;  // null: nothing registered
  int m_armedPeriodMs;
  bool m_restartPending;
  bool m_updatePending;
  bool m_updating;
  ThreadHandle m_updatingThread;
  CEvent m_updateIdle;
};

}  // namespace System
}  // namespace Nimbal
