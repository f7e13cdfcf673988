#pragma once
// An event provider shared between threads: connect, disconnect and notify are
// serialised by the provider's own recursive lock. A notification holds the
// lock while every listener runs, so a listener may connect or disconnect on
// the same provider (same thread) without blocking, but must not wait for
// another thread that itself needs this provider.

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/System/CriticalSection.h"

namespace Nimbal {
namespace System {

class CMTEventProvider : public Nimbal::Core::CEventProvider {
public:
  CMTEventProvider() {}
  ~CMTEventProvider() override {}

  void Connect(Nimbal::Core::ICommand* command) override;                  // [any]
  void Connect(Nimbal::Core::ICommand& command) override;                  // [any]
  void Disconnect(Nimbal::Core::ICommand*& command, bool destroy) override;  // [any]
  void Disconnect(Nimbal::Core::ICommand* command) override;               // [any]
  void Notify() const override;                                            // [any]

private:
  mutable CCriticalSection m_lock;
};

}  // namespace System
}  // namespace Nimbal
