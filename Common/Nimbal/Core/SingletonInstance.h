#pragma once
// A holder through which one object of type T is shared process-wide (per
// bundle: every bundle keeps its own statics). The first holder to call Get
// creates the object, the last acquired holder to go deletes it; a later Get
// creates a new one. A holder that never called Get takes no part.
//
// L is the lock type guarding the shared count and instance (a recursive lock
// with Lock and Unlock, such as Nimbal::System::CCriticalSection).

#include "Nimbal/Core/LastingInstance.h"
#include "Nimbal/Core/Lock.h"

namespace Nimbal {
namespace Core {

template <class T, class L>
class TSingletonInstance {
public:
  TSingletonInstance() : m_acquired(false), m_instance(nullptr) {}
  TSingletonInstance(const TSingletonInstance&) = delete;
  TSingletonInstance& operator=(const TSingletonInstance&) = delete;

  virtual ~TSingletonInstance() {
    if (!m_acquired) return;
    T* last = nullptr;
    {
      CAutoLock lock(GetLock());
      if (--s_count == 0) {
        last = s_instance;
        s_instance = nullptr;
      }
    }
    // Deleted outside the lock: a loop joins its thread, whose commands may
    // themselves acquire a holder.
    delete last;
  }

  // Creates the shared object on the first acquiring call of the process;
  // every call returns it. Creation runs under the shared lock. [any]
  T* Get() {
    CAutoLock lock(GetLock());
    if (!m_acquired) {
      m_acquired = true;
      if (s_count++ == 0) s_instance = CreateInstance();
      m_instance = s_instance;
    }
    return m_instance;
  }

  // The object the first holder makes.
  virtual T* CreateInstance() { return new T(); }

private:
  // Lasting: a holder that exit destroys after the module's statics still locks
  // it. One lock per kind of object: a kind's creation may acquire another kind.
  static L& GetLock() {
    struct SKindLock {
      L lock;
    };
    return LastingInstance<SKindLock>().lock;
  }

  bool m_acquired;
  T* m_instance;  // this holder's view of the shared instance, once acquired

  static int s_count;
  static T* s_instance;
};

template <class T, class L>
int TSingletonInstance<T, L>::s_count = 0;
template <class T, class L>
T* TSingletonInstance<T, L>::s_instance = nullptr;

}  // namespace Core
}  // namespace Nimbal
