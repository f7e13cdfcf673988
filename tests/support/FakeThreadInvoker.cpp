/*
 * Stands in for a worker thread with a mutex-guarded queue and two call counters. Post only
 * queues, and RunPending later takes items off the front and executes them. Commands are executed
 * and deleted with the mutex free, so they may call back into the invoker.
 */
#include "support/FakeThreadInvoker.h"

using Nimbal::Core::ICommand;

namespace NimbalTest {

CFakeThreadInvoker::~CFakeThreadInvoker() { DiscardPending(); }

bool CFakeThreadInvoker::Invoke(ICommand* command, bool deleteAfter) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_invokes;
  }
  command->Execute();
  // With deleteAfter set, the caller must not touch the command once Invoke returns.
  if (deleteAfter) delete command;
  return true;
}

bool CFakeThreadInvoker::Post(ICommand* command, bool deleteAfter) {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_posts;
  m_pending.push_back(SItem{command, deleteAfter});
  return true;
}

int CFakeThreadInvoker::RunPending() {
  int ran = 0;
  for (;;) {
    SItem item;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_pending.empty()) break;
      // The item is copied and popped before it runs, so a command that posts another cannot
      // disturb it; the new one is picked up by a later pass.
      item = m_pending.front();
      m_pending.pop_front();
    }
    item.command->Execute();
    if (item.owned) delete item.command;
    ++ran;
  }
  return ran;
}

void CFakeThreadInvoker::DiscardPending() {
  std::deque<SItem> pending;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Swapping empties the queue under the lock and leaves the deletions for after it, as a
    // command's destructor may run other code.
    pending.swap(m_pending);
  }
  for (const SItem& item : pending)
    if (item.owned) delete item.command;
}

int CFakeThreadInvoker::GetPendingCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_pending.size());
}

int CFakeThreadInvoker::GetPostCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_posts;
}

int CFakeThreadInvoker::GetInvokeCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_invokes;
}

}  // namespace NimbalTest
