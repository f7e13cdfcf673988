#pragma once
// An event provider notified on a real-time thread (the audio thread) while
// other threads connect and disconnect listeners. Notify is wait-free: it
// counts itself in, reads the current listener list and runs it, without a
// lock and without allocating. Connect and Disconnect build a new list off the
// real-time thread, publish it and wait until no notification still walks the
// old one; once Disconnect returns, the command is not running and will not
// run again, so its owner may destroy it.
//
// A listener must not connect or disconnect on the provider that is running
// it (the change would wait for its own notification). Listeners notified on
// the audio thread only record the change and return.

#include <atomic>
#include <mutex>

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Core {

class CWaitFreeEventProvider : public virtual IEventProvider, public virtual INotify {
public:
  CWaitFreeEventProvider();
  CWaitFreeEventProvider(const CWaitFreeEventProvider&) = delete;
  CWaitFreeEventProvider& operator=(const CWaitFreeEventProvider&) = delete;
  ~CWaitFreeEventProvider() override;

  void Connect(ICommand* command) override;                  // [any] but not [audio]
  void Connect(ICommand& command) override;                  // [any] but not [audio]
  void Disconnect(ICommand*& command, bool destroy) override;  // [any] but not [audio]
  void Disconnect(ICommand* command) override;               // [any] but not [audio]
  void Notify() const override;                              // [any], wait-free

private:
  struct SList;
  void Publish(SList* list);

  std::atomic<SList*> m_list;
  mutable std::atomic<int> m_walkers;
  std::mutex m_writers;  // serialises Connect and Disconnect only
};

}  // namespace Core
}  // namespace Nimbal
