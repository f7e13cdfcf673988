/*
 * Simulates periodic timers on a clock that moves only in Advance. SetTimer and KillTimer edit the
 * timer list and log the call, while Advance repeatedly picks the earliest due timer, sets the
 * clock to its time and executes its command. One mutex guards all state but is released around
 * each command, so commands can call any method that takes it.
 */
#include "support/FakeTimerProvider.h"

#include <algorithm>

using Nimbal::Core::ICommand;

namespace NimbalTest {

void CFakeTimerProvider::SetTimer(int periodMs, ICommand* command) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.push_back(SCall{true, periodMs, command});
  for (STimer& timer : m_timers) {
    // A command has at most one timer. Setting it again restarts the wait from the current time
    // but keeps its place in the tie order.
    if (timer.command == command) {
      timer.periodMs = periodMs;
      timer.due = m_now + std::max(periodMs, 1);
      return;
    }
  }
  // The wait is at least 1 ms, so a period of 0 cannot keep Advance at one instant forever.
  // GetPeriod still reports the period as given.
  m_timers.push_back(STimer{command, periodMs, m_now + std::max(periodMs, 1), m_nextOrder++});
}

void CFakeTimerProvider::KillTimer(ICommand*& command, bool destroy) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(SCall{false, -1, command});
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const STimer& timer) { return timer.command == command; }),
                   m_timers.end());
  }
  // Deletion happens outside the lock, since the command's destructor may call the provider. The
  // caller's pointer is cleared only when the command was destroyed.
  if (destroy) {
    delete command;
    command = nullptr;
  }
}

void CFakeTimerProvider::Advance(int ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const int64_t target = m_now + ms;
  // A timer of period 10 set at time 0 runs at 10 and 20 during Advance(25); the clock then ends
  // at 25 with the next run due at 30.
  for (;;) {
    const STimer* next = nullptr;
    for (const STimer& timer : m_timers) {
      if (timer.due > target) continue;
      if (next == nullptr || timer.due < next->due || (timer.due == next->due && timer.order < next->order)) next = &timer;
    }
    if (next == nullptr) break;
    STimer& timer = const_cast<STimer&>(*next);
    m_now = timer.due;
    // Rearmed and counted before the command runs, because the command may kill or reset its own
    // timer. After the unlock neither the timer reference nor the command is used again, and the
    // next pass searches the list afresh.
    timer.due += std::max(timer.periodMs, 1);
    ICommand* command = timer.command;
    ++m_runs[command];
    lock.unlock();
    command->Execute();
    lock.lock();
  }
  m_now = target;
}

int64_t CFakeTimerProvider::GetNow() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_now;
}

int CFakeTimerProvider::GetPeriod(const ICommand* command) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const STimer& timer : m_timers)
    if (timer.command == command) return timer.periodMs;
  return -1;
}

int64_t CFakeTimerProvider::GetRunCount(const ICommand* command) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_runs.find(command);
  return found == m_runs.end() ? 0 : found->second;
}

int CFakeTimerProvider::GetTimerCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_timers.size());
}

std::vector<CFakeTimerProvider::SCall> CFakeTimerProvider::GetCalls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

void CFakeTimerProvider::ClearCalls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.clear();
}

}  // namespace NimbalTest
