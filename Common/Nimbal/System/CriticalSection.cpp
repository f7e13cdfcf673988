/*
 * Wraps a pthread mutex of the recursive type, so a thread that already holds the lock can take it
 * again; both calls hand back pthread's own result, 0 on success.
 */
#include "Nimbal/System/CriticalSection.h"

namespace Nimbal {
namespace System {

CCriticalSection::CCriticalSection() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

CCriticalSection::~CCriticalSection() { pthread_mutex_destroy(&m_mutex); }

int CCriticalSection::Lock() { return pthread_mutex_lock(&m_mutex); }

int CCriticalSection::Unlock() { return pthread_mutex_unlock(&m_mutex); }

}  // namespace System
}  // namespace Nimbal
