#pragma once
// Running commands on another thread: the message loop implements this for its
// own thread, the GUI toolkit for the main thread.
//
// deleteAfter true hands the command over: the invoker deletes it after running
// it, or when it discards it unrun. False leaves it with the caller, who keeps it
// alive until it has run (or until the invoker has discarded it).

#include "Nimbal/Core/Command.h"

namespace Nimbal {
namespace System {

class IThreadInvoker {
public:
  // Runs the command on the invoker's thread and returns once it has run: at
  // once, inline, when called on that thread. False when the command was
  // discarded unrun (the invoker's thread is not running or was stopped). [any]
  virtual bool Invoke(Nimbal::Core::ICommand* command, bool deleteAfter) = 0;
  // Queues the command for the invoker's thread and returns at once; commands
  // posted by one thread run in posting order, never inline. [any]
  virtual bool Post(Nimbal::Core::ICommand* command, bool deleteAfter) = 0;
  virtual ~IThreadInvoker() {}
};

}  // namespace System
}  // namespace Nimbal
