#pragma once
// The message loop that runs as soon as it is built. One of them is shared by
// every plug-in instance of a bundle, through
// TSingletonInstance<CMessageLoopThread, CCriticalSection>.

#include "Nimbal/System/MessageLoop.h"

namespace Nimbal {
namespace System {

class CMessageLoopThread : public CMessageLoop {
public:
  // Starts the loop; IsStarted tells whether a thread could be created.
  CMessageLoopThread() { Start(); }
  // The loop's thread calls through this object's virtual table until it
  // ends, so it ends here, before the base's destructor rewrites the table.
  ~CMessageLoopThread() override { Stop(); }
};

}  // namespace System
}  // namespace Nimbal
