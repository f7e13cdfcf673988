#pragma once
// A borrowed pointer that can be rebound, announcing the change before (the
// changing event: listeners still see the old target) and after (changed).

#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Core {

template <class T>
class TConnectablePointer : public TIConnect<T> {
public:
  TConnectablePointer() : m_target(nullptr) {}

  void Connect(T& target) override {
    m_changing.Notify();
    m_target = &target;
    m_changed.Notify();
  }

  T* Get() const { return m_target; }  // null before the first Connect
  IEventProvider& GetChangingEventProvider() { return m_changing; }
  IEventProvider& GetChangedEventProvider() { return m_changed; }

private:
  T* m_target;  // borrowed
  CEventProvider m_changing;
  CEventProvider m_changed;
};

}  // namespace Core
}  // namespace Nimbal
