#pragma once
// A thread invoker whose "thread" is whoever calls RunPending: Post queues the
// command, Invoke runs it at once on the caller. Posts may come from any
// thread. Owned commands still queued at destruction are deleted unrun.

#include <deque>
#include <mutex>

#include "Nimbal/System/ThreadInvoker.h"

namespace NimbalTest {

class CFakeThreadInvoker : public virtual Nimbal::System::IThreadInvoker {
public:
  ~CFakeThreadInvoker() override;

  bool Invoke(Nimbal::Core::ICommand* command, bool deleteAfter) override;
  bool Post(Nimbal::Core::ICommand* command, bool deleteAfter) override;

  // Runs the queued commands in order, also those posted while it runs;
  // returns how many ran.
  int RunPending();
  // Deletes the owned queued commands unrun and empties the queue.
  void DiscardPending();

  int GetPendingCount() const;
  int GetPostCount() const;
  int GetInvokeCount() const;

private:
  struct SItem {
    Nimbal::Core::ICommand* command;
    bool owned;
  };

  mutable std::mutex m_mutex;
  std::deque<SItem> m_pending;
  int m_posts = 0;
  int m_invokes = 0;
};

}  // namespace NimbalTest
