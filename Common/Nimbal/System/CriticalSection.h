#pragma once
// The framework's one lock: a recursive system mutex. The same thread may lock
// it any number of times and must unlock it as often.

#include <pthread.h>

#include "Nimbal/Core/Lock.h"

namespace Nimbal {
namespace System {

class CCriticalSection : public Nimbal::Core::ILock {
public:
  CCriticalSection();
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;
  ~CCriticalSection() override;

  int Lock() override;    // [any]
  int Unlock() override;  // [any] by the thread that holds it

private:
  pthread_mutex_t m_mutex;
};

}  // namespace System
}  // namespace Nimbal
