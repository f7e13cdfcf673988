#pragma once
// The lock interface and its scoped locker. Every lock of the framework is
// recursive (see Nimbal/System/CriticalSection.h): code holding a lock may call
// operations that take the same lock again on the same thread.

namespace Nimbal {
namespace Core {

class ILock {
public:
  // Both return the system result, 0 on success. [any]
  virtual int Lock() = 0;
  virtual int Unlock() = 0;
  virtual ~ILock() {}
};

// Holds a lock for the life of a block, so that every way out of it unlocks.
class CAutoLock {
public:
  explicit CAutoLock(ILock& lock) : m_lock(&lock) { m_lock->Lock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;
  virtual ~CAutoLock() { m_lock->Unlock(); }

private:
  ILock* m_lock;  // borrowed
};

}  // namespace Core
}  // namespace Nimbal
