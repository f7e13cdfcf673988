#pragma once
// A system thread running a body function, and a thread running one command.
//
// Neither destructor stops or joins the thread: an owner that started one
// makes it end and joins it before destroying the object.

#include <pthread.h>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/System/CriticalSection.h"

namespace Nimbal {
namespace System {

typedef pthread_t ThreadHandle;

class CThread {
public:
  typedef void (*Body)(void* userData);

  // Starts at once when start is true. The body may be null (the thread then does nothing).
  CThread(Body body, void* userData, bool start);
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Creates a new joinable thread running the body with the user data; returns
  // the system result (0 on success). May be called again once the previous
  // thread has ended. [any]
  virtual int Start();
  // Cancelling would unwind through frames that hold locks; threads here are
  // stopped by their owners instead, so this only reports ENOTSUP. [any]
  virtual int Cancel();
  // True when called on the thread this object last started. [any]
  virtual bool IsCurrentThread() const;
  // With -1 waits until the thread has ended and returns the system result
  // (0 when joined). Any other time-out does not wait: the thread is joined
  // only when it has already ended (0), else EBUSY comes back; ESRCH when there
  // is no thread left to join. [any] but never on the thread itself
  virtual int Join(int timeoutMs);
  virtual ~CThread();

  static ThreadHandle GetCurrentThreadId();
  static bool IsSameThread(ThreadHandle a, ThreadHandle b);
  // Waits for the end of the thread with that handle; for owners that recorded
  // the handle themselves (and never Join through the object as well).
  static void JoinThread(ThreadHandle handle);

private:
  ThreadHandle m_handle;
  bool m_joinable;  // a thread was started and not yet joined through this object
  void* m_userData;
  Body m_body;
  mutable CCriticalSection m_lock;  // guards the handle and m_joinable
};

// A thread whose body executes one command once. The command is deleted with
// the object when it is owned; a borrowed command must outlive the thread.
class CCommandThread : public CThread {
public:
  CCommandThread(Nimbal::Core::ICommand* command, bool owned, bool start);
  ~CCommandThread() override;

private:
  static void RunCommand(void* self);

  Nimbal::Core::TOwnership<Nimbal::Core::ICommand> m_command;
};

}  // namespace System
}  // namespace Nimbal
