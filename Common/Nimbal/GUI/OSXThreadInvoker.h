#pragma once
// Runs commands on one thread of the native layer: Invoke waits until the
// command has run (at once when called on that thread), Post queues it. Each
// command travels in a one-delivery callback object performed on the thread.
//
// Binding: SetThread (null unbinds). Invoke and Post check the thread and queue
// their record under the pending set's lock, which SetThread takes too, so a
// post racing with unbinding is either refused or queued before the unbinding
// (and then dropped by the ClearPending that follows it); it never slips in
// afterwards to run for an object that is gone.

#include <memory>

#include "Nimbal/System/ThreadInvoker.h"
#include "Platform/Native/RunLoop.h"

namespace Nimbal {
namespace GUI {

class COSXThreadInvoker : public Nimbal::System::IThreadInvoker {
public:
  explicit COSXThreadInvoker(Platform::Native::CThread* thread = nullptr);  // [any]
  COSXThreadInvoker(const COSXThreadInvoker&) = delete;
  COSXThreadInvoker& operator=(const COSXThreadInvoker&) = delete;
  ~COSXThreadInvoker() override;  // drops what is pending [any]

  // False when unbound (an owned command is then deleted at once). [any]
  bool Invoke(Nimbal::Core::ICommand* command, bool owned) override;
  bool Post(Nimbal::Core::ICommand* command, bool owned) override;

  void SetThread(Platform::Native::CThread* thread);  // [any]
  Platform::Native::CThread* GetThread() const;       // [any]
  // Drops every pending command unrun (owned ones deleted); waits for one that
  // is running on another thread. [any]
  void ClearPending();
  int GetPendingCount() const;  // [any]

  struct CCore;

private:
  bool Send(Nimbal::Core::ICommand* command, bool owned, bool wait);
  std::shared_ptr<CCore> m_core;  // shared with the callback objects still queued
};

}  // namespace GUI
}  // namespace Nimbal
