#include "Nimbal/System/TimerWithThreadSynchronization.h"

#include <vector>

using Nimbal::Core::CAutoLock;
using Nimbal::Core::ICommand;

namespace Nimbal {
namespace System {

namespace {

const int kTableBuckets = 193;
// Ticks skipped while a run is pending; the next one posts regardless.
const int kMaxSkippedTicks = 16;

// What one timer shares between its tick adapter and the runs it posted; the
// last of them to go frees it.
struct SSyncState {
  explicit SSyncState(ICommand* command) : command(command), ready(true), skipped(0), alive(true) {}

  ICommand* command;  // the user's, borrowed
  CCriticalSection stateLock;  // ready and skipped
  bool ready;                  // no run is pending
  int skipped;
  CCriticalSection runLock;  // held while the command runs; guards alive
  bool alive;                // false once the timer is killed
};

// One run of a user command, posted to the invoker.
class CSyncRun : public virtual ICommand {
public:
  explicit CSyncRun(const std::shared_ptr<SSyncState>& state) : m_state(state) {}

  void Execute() override {
    CAutoLock run(m_state->runLock);
    if (!m_state->alive) return;
    {
      CAutoLock lock(m_state->stateLock);
      m_state->ready = true;
    }
    m_state->command->Execute();
  }

private:
  std::shared_ptr<SSyncState> m_state;
};

// Marks the timer dead once no run of it is in progress (at once on the
// invoker's thread inside a run).
void Retire(const std::shared_ptr<SSyncState>& state) {
  CAutoLock run(state->runLock);
  state->alive = false;
}

}  // namespace

class CTimerWithThreadSynchronization::CThreadSyncCommandAdapter : public virtual ICommand {
public:
  CThreadSyncCommandAdapter(ICommand* command, IThreadInvoker* invoker)
      : m_state(std::make_shared<SSyncState>(command)), m_invoker(invoker) {}

  // The tick, on the provider's thread.
  void Execute() override {
    {
      CAutoLock lock(m_state->stateLock);
      if (!m_state->ready && m_state->skipped < kMaxSkippedTicks) {
        ++m_state->skipped;
        return;
      }
      m_state->ready = false;
      m_state->skipped = 0;
    }
    m_invoker->Post(new CSyncRun(m_state), true);
  }

  const std::shared_ptr<SSyncState>& GetState() const { return m_state; }

private:
  std::shared_ptr<SSyncState> m_state;
  IThreadInvoker* m_invoker;  // borrowed
};

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* provider, IThreadInvoker* invoker)
    : m_provider(provider), m_invoker(invoker) {
  m_adapters.rehash(kTableBuckets);
}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization() {
  std::unordered_map<ICommand*, CThreadSyncCommandAdapter*> adapters;
  {
    CAutoLock lock(m_tableLock);
    adapters.swap(m_adapters);
  }
  for (auto& entry : adapters) {
    std::shared_ptr<SSyncState> state = entry.second->GetState();
    ICommand* adapter = entry.second;
    m_provider->KillTimer(adapter, true);
    Retire(state);
  }
}

void CTimerWithThreadSynchronization::SetTimer(int periodMs, ICommand* command) {
  if (command == nullptr) return;
  CAutoLock lock(m_tableLock);
  CThreadSyncCommandAdapter*& adapter = m_adapters[command];
  if (adapter == nullptr) adapter = new CThreadSyncCommandAdapter(command, m_invoker);
  m_provider->SetTimer(periodMs, adapter);
}

void CTimerWithThreadSynchronization::KillTimer(ICommand*& command, bool destroy) {
  CThreadSyncCommandAdapter* adapter = nullptr;
  {
    CAutoLock lock(m_tableLock);
    auto found = m_adapters.find(command);
    if (found != m_adapters.end()) {
      adapter = found->second;
      m_adapters.erase(found);
    }
  }
  if (adapter != nullptr) {
    std::shared_ptr<SSyncState> state = adapter->GetState();
    // Waits for a running tick, then deletes the adapter.
    ICommand* tick = adapter;
    m_provider->KillTimer(tick, true);
    Retire(state);
  }
  if (destroy) {
    delete command;
    command = nullptr;
  }
}

}  // namespace System
}  // namespace Nimbal
