/*
 * Each override holds the provider's lock for its whole scope and calls the base class by its
 * qualified name; an unqualified call would come back to the override and recurse without end.
 */
#include "Nimbal/System/MTEventProvider.h"

namespace Nimbal {
namespace System {

using Nimbal::Core::CAutoLock;
using Nimbal::Core::CEventProvider;
using Nimbal::Core::ICommand;

void CMTEventProvider::Connect(ICommand* command) {
  CAutoLock lock(m_lock);
  CEventProvider::Connect(command);
}

void CMTEventProvider::Connect(ICommand& command) {
  CAutoLock lock(m_lock);
  CEventProvider::Connect(command);
}

void CMTEventProvider::Disconnect(ICommand*& command, bool destroy) {
  CAutoLock lock(m_lock);
  CEventProvider::Disconnect(command, destroy);
}

void CMTEventProvider::Disconnect(ICommand* command) {
  CAutoLock lock(m_lock);
  CEventProvider::Disconnect(command);
}

// Const, yet it can lock because m_lock is mutable.
void CMTEventProvider::Notify() const {
  CAutoLock lock(m_lock);
  CEventProvider::Notify();
}

}  // namespace System
}  // namespace Nimbal
