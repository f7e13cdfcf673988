#include "Nimbal/System/TimerSerializer.h"

#include <limits.h>

using Nimbal::Core::CAutoLock;
using Nimbal::Core::ICommand;
using Nimbal::Core::IEventProvider;

namespace Nimbal {
namespace System {

namespace {

const int kStepMs = 10;
// Time without an announced change after which polling entries go quiet, and
// the shortest period they then tick at.
const int kQuietAfterMs = 1000;
const int kQuietPeriodMs = 100;

int GreatestCommonDivisor(int a, int b) {
  while (b != 0) {
    const int rest = a % b;
    a = b;
    b = rest;
  }
  return a;
}

}  // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider* provider)
    : m_basePeriodMs(-1),
      m_provider(provider),
      m_enabled(true),
      m_polledChange(false),
      m_stillMs(0),
      m_quiet(false),
      m_quietPeriodMs(-1),
      m_passCount(0),
      m_passDepth(0),
      m_tickThread(),
      m_armedProvider(nullptr),
      m_armedPeriodMs(-1),
      m_restartPending(false),
      m_updatePending(false),
      m_updating(false),
      m_updatingThread(),
      m_updateIdle(true) {}

CTimerSerializer::~CTimerSerializer() {
  // A tick still running on another thread finishes before the entries go.
  CAutoLock run(m_runLock);
}

int CTimerSerializer::RoundPeriod(int periodMs) {
  if (periodMs < kStepMs) return kStepMs;
  if (periodMs > INT_MAX - (kStepMs - 1)) return INT_MAX / kStepMs * kStepMs;
  return (periodMs + kStepMs - 1) / kStepMs * kStepMs;
}

int CTimerSerializer::ComputeBase() const {
  int base = -1;
  for (const SEntry& entry : m_entries) {
    if (entry.removed) continue;
    base = base == -1 ? entry.periodMs : GreatestCommonDivisor(base, entry.periodMs);
  }
  if (base != -1 && base < kStepMs) base = kStepMs;
  return base;
}

int CTimerSerializer::TickPeriodLocked() const { return m_quiet ? m_quietPeriodMs : m_basePeriodMs; }

bool CTimerSerializer::UpdateQuiet(int step, bool changed) {
  if (m_quiet) {
    if (!changed) return false;
    m_quiet = false;
    m_stillMs = 0;
    return true;
  }
  int longest = -1;
  bool polling = true;
  for (const SEntry& entry : m_entries) {
    if (entry.removed) continue;
    polling = polling && entry.polling;
    if (entry.periodMs > longest) longest = entry.periodMs;
  }
  if (longest < kQuietPeriodMs) longest = kQuietPeriodMs;
  if (changed || !polling || longest <= m_basePeriodMs) {
    m_stillMs = 0;
    return false;
  }
  m_stillMs = step >= kQuietAfterMs - m_stillMs ? kQuietAfterMs : m_stillMs + step;
  if (m_stillMs < kQuietAfterMs) return false;
  m_quiet = true;
  m_quietPeriodMs = longest;
  return true;
}

bool CTimerSerializer::IsTickThread() const {
  return m_passDepth > 0 && CThread::IsSameThread(m_tickThread, CThread::GetCurrentThreadId());
}

void CTimerSerializer::Execute() {
  CAutoLock run(m_runLock);
  m_lock.Lock();
  const unsigned pass = ++m_passCount;
  if (m_passDepth++ == 0) m_tickThread = CThread::GetCurrentThreadId();
  // The time since the previous tick: the period the timer was armed with.
  const int step = TickPeriodLocked();
  const bool changed = m_polledChange.exchange(false, std::memory_order_relaxed);
  // Entries are only marked while a tick runs and appended at the end, so the
  // cursor stays valid while the lock is released around each command.
  auto cursor = m_entries.begin();
  for (;;) {
    while (cursor != m_entries.end() && (cursor->removed || cursor->addedAt >= pass)) ++cursor;
    if (cursor == m_entries.end() || step <= 0) break;
    SEntry& entry = *cursor;
    ++cursor;
    entry.elapsedMs += step;
    if (entry.elapsedMs < entry.periodMs) continue;
    entry.elapsedMs = 0;
    ICommand* command = entry.command;
    m_lock.Unlock();
    command->Execute();
    m_lock.Lock();
  }
  // Re-armed while this thread still counts as the tick's, so that an update
  // running elsewhere (which may wait for this tick) takes the change over.
  if (step > 0 && UpdateQuiet(step, changed) && m_enabled) {
    m_lock.Unlock();
    UpdateUnderlyingTimer(false);
    m_lock.Lock();
  }
  if (--m_passDepth == 0) {
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
      if (entry->removed)
        entry = m_entries.erase(entry);
      else
        ++entry;
    }
  }
  m_lock.Unlock();
}

void CTimerSerializer::SetTimer(int periodMs, ICommand* command) { AddEntry(periodMs, command, false); }

void CTimerSerializer::SetPollingTimer(int periodMs, ICommand* command) { AddEntry(periodMs, command, true); }

void CTimerSerializer::NotifyPolledChange() { m_polledChange.store(true, std::memory_order_relaxed); }

void CTimerSerializer::AddEntry(int periodMs, ICommand* command, bool polling) {
  if (command == nullptr) return;
  bool rearm;
  bool retick;
  {
    CAutoLock lock(m_lock);
    const int period = RoundPeriod(periodMs);
    m_entries.push_back(SEntry{command, 0, period, m_passCount, false, polling});
    const int base = m_basePeriodMs == -1 ? period : GreatestCommonDivisor(m_basePeriodMs, period);
    rearm = base != m_basePeriodMs && m_enabled;
    // A new entry counts its period from the base's ticks.
    retick = m_quiet && m_enabled;
    m_quiet = false;
    m_stillMs = 0;
    m_basePeriodMs = base;
  }
  if (rearm) {
    UpdateUnderlyingTimer(true);
    NotifyEnableChanged(2);  // a re-arm is a disable and an enable
  } else if (retick) {
    UpdateUnderlyingTimer(false);
  }
}

void CTimerSerializer::KillTimer(ICommand*& command, bool destroy) {
  bool found = false;
  bool rearm = false;
  bool retick = false;
  bool killUnderlying = false;
  bool tickElsewhere = false;
  {
    CAutoLock lock(m_lock);
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
      if (entry->removed || entry->command != command) {
        ++entry;
        continue;
      }
      found = true;
      if (m_passDepth > 0) {
        entry->removed = true;
        ++entry;
      } else {
        entry = m_entries.erase(entry);
      }
      if (!destroy) break;
    }
    if (found) {
      const int base = ComputeBase();
      if (base == -1) {
        killUnderlying = m_basePeriodMs != -1;
      } else {
        rearm = base != m_basePeriodMs && m_enabled;
      }
      m_basePeriodMs = base;
      retick = m_quiet && m_enabled && base != -1 && !rearm;
      m_quiet = false;
      m_stillMs = 0;
      tickElsewhere = m_passDepth > 0 && !IsTickThread();
    }
  }
  if (tickElsewhere) {
    // The command may be running in that tick right now.
    m_runLock.Lock();
    m_runLock.Unlock();
  }
  if (killUnderlying) UpdateUnderlyingTimer(false);
  if (rearm) {
    UpdateUnderlyingTimer(true);
    NotifyEnableChanged(2);
  } else if (retick) {
    UpdateUnderlyingTimer(false);
  }
  if (destroy) {
    delete command;
    command = nullptr;
  }
}

void CTimerSerializer::SetEnabled(bool enabled) {
  {
    CAutoLock lock(m_lock);
    if (enabled == m_enabled) return;
    m_enabled = enabled;
  }
  UpdateUnderlyingTimer(false);
  NotifyEnableChanged(1);
}

bool CTimerSerializer::IsEnabled() const {
  CAutoLock lock(m_lock);
  return m_enabled;
}

IEventProvider& CTimerSerializer::GetEnableChangedEventProvider() { return m_enableChanged; }

void CTimerSerializer::SetTimerProvider(ITimerProvider* provider) {
  bool wasEnabled;
  {
    CAutoLock lock(m_lock);
    wasEnabled = m_enabled;
    m_provider = provider;
    m_enabled = true;
  }
  UpdateUnderlyingTimer(true);
  NotifyEnableChanged(wasEnabled ? 2 : 1);
}

void CTimerSerializer::ResetElapsedTimes() {
  CAutoLock lock(m_lock);
  for (SEntry& entry : m_entries) entry.elapsedMs = 0;
}

int CTimerSerializer::GetBasePeriod() const {
  CAutoLock lock(m_lock);
  return m_basePeriodMs;
}

int CTimerSerializer::GetTickPeriod() const {
  CAutoLock lock(m_lock);
  return TickPeriodLocked();
}

void CTimerSerializer::NotifyEnableChanged(int times) {
  for (int i = 0; i < times; ++i) m_enableChanged.Notify();
}

// One thread at a time calls the providers, with none of the multiplexer's
// locks held: killing the underlying timer waits for a running tick, whose
// commands may call back into the multiplexer. A thread that finds another one
// updating leaves its change to it when it must not wait for it (it runs the
// tick that the other may be waiting for, or it is that thread itself).
void CTimerSerializer::UpdateUnderlyingTimer(bool restart) {
  const ThreadHandle self = CThread::GetCurrentThreadId();
  m_lock.Lock();
  m_updatePending = true;
  if (restart) m_restartPending = true;
  while (m_updating) {
    if (CThread::IsSameThread(m_updatingThread, self) || IsTickThread()) {
      m_lock.Unlock();
      return;
    }
    m_lock.Unlock();
    m_updateIdle.Wait(-1);
    m_lock.Lock();
  }
  m_updating = true;
  m_updatingThread = self;
  m_updateIdle.Reset();
  while (m_updatePending) {
    m_updatePending = false;
    ITimerProvider* wanted = m_enabled && m_basePeriodMs != -1 ? m_provider : nullptr;
    const int period = TickPeriodLocked();
    ITimerProvider* killOn = nullptr;
    if (m_armedProvider != nullptr && (m_armedProvider != wanted || m_armedPeriodMs != period || m_restartPending)) {
      killOn = m_armedProvider;
      m_armedProvider = nullptr;
      m_armedPeriodMs = -1;
    }
    m_restartPending = false;
    ITimerProvider* setOn = nullptr;
    if (wanted != nullptr && m_armedProvider == nullptr) {
      setOn = wanted;
      m_armedProvider = wanted;
      m_armedPeriodMs = period;
    }
    m_lock.Unlock();
    ICommand* itself = this;
    if (killOn != nullptr) killOn->KillTimer(itself, false);
    if (setOn != nullptr) setOn->SetTimer(period, this);
    m_lock.Lock();
  }
  m_updating = false;
  m_updateIdle.Set();
  m_lock.Unlock();
}

}  // namespace System
}  // namespace Nimbal
