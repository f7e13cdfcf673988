#pragma once
// A command that runs a function, for tests that hand commands to invokers and
// timer providers. It counts its runs and, when given a counter, its deletion,
// so a test can check that an owned command is deleted exactly once.

#include <atomic>
#include <functional>
#include <utility>

#include "Nimbal/Core/Command.h"

namespace NimbalTest {

class CFunctionCommand : public Nimbal::Core::ICommand {
public:
  explicit CFunctionCommand(std::function<void()> action = nullptr, std::atomic<int>* deletions = nullptr)
      : m_action(std::move(action)), m_deletions(deletions) {}
  ~CFunctionCommand() override {
    if (m_deletions != nullptr) ++*m_deletions;
  }

  void Execute() override {
    ++m_runs;
    if (m_action) m_action();
  }
  int GetRuns() const { return m_runs; }

private:
  std::function<void()> m_action;
  std::atomic<int>* m_deletions;
  std::atomic<int> m_runs{0};
};

}  // namespace NimbalTest
