#pragma once
// Actions over member functions of an object: the execute member, and optional
// members that tell whether the action is enabled, set that state, and give the
// event the object notifies when it changes. TActionWrapper runs the member in
// Execute; TConstAsyncActionWrapper only posts it to a thread invoker, so the
// work never runs inside the event (a click, a menu choice) that triggered it.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/System/AsyncCommand.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

template <class T>
class TActionWrapper : public virtual IAction {
public:
  typedef void (T::*ExecuteMethod)();
  typedef bool (T::*IsEnabledMethod)() const;
  typedef Core::IEventProvider& (T::*EventMethod)();
  typedef void (T::*SetEnabledMethod)(bool);

  // Members may be null except execute; the object outlives the action.  [main]
  TActionWrapper(T* object, ExecuteMethod execute, IsEnabledMethod isEnabled = nullptr, EventMethod event = nullptr,
                 SetEnabledMethod setEnabled = nullptr)
      : m_execute(object, execute),
        m_object(object),
        m_isEnabled(isEnabled),
        m_setEnabled(setEnabled),
        m_event(event),
        m_forwarder(this, &TActionWrapper::ForwardEnableChanged) {
    if (m_event != nullptr) (m_object->*m_event)().Connect(m_forwarder);
  }
  TActionWrapper(const TActionWrapper&) = delete;
  TActionWrapper& operator=(const TActionWrapper&) = delete;
  ~TActionWrapper() override {
    if (m_event != nullptr) (m_object->*m_event)().Disconnect(&m_forwarder);
  }

  bool IsEnabled() const override {
    if (m_isEnabled != nullptr) m_enabled = (m_object->*m_isEnabled)();
    return m_enabled;
  }
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }
  const IConstActionInfo& GetInfo() const override { return m_info; }
  CActionInfo& GetActionInfo() { return m_info; }
  void SetEnabled(bool enabled) override {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (m_setEnabled != nullptr) (m_object->*m_setEnabled)(enabled);
    if (m_setEnabled == nullptr || m_event == nullptr) m_enableChanged.Notify();
  }
  // Runs the member whatever the flag says: menus grey a disabled item instead.  [main]
  void Execute() override { m_execute.Execute(); }

private:
  void ForwardEnableChanged() { m_enableChanged.Notify(); }

  CActionInfo m_info;
  Core::TCommand<T> m_execute;
  T* m_object;
  IsEnabledMethod m_isEnabled;
  SetEnabledMethod m_setEnabled;
  EventMethod m_event;
  Core::CEventProvider m_enableChanged;
  Core::TCommand<TActionWrapper> m_forwarder;
  mutable bool m_enabled = true;
};

template <class T>
class TConstAsyncActionWrapper : public virtual IConstAction {
public:
  typedef void (T::*ExecuteMethod)();
  typedef bool (T::*IsEnabledMethod)() const;
  typedef Core::IEventProvider& (T::*EventMethod)();

  // The invoker (borrowed) runs the posted member on its thread.  [main]
  TConstAsyncActionWrapper(System::IThreadInvoker* invoker, T* object, ExecuteMethod execute,
                           IsEnabledMethod isEnabled = nullptr, EventMethod event = nullptr)
      : m_execute(object, execute, invoker),
        m_object(object),
        m_isEnabled(isEnabled),
        m_event(event),
        m_forwarder(this, &TConstAsyncActionWrapper::ForwardEnableChanged) {
    if (m_event != nullptr) (m_object->*m_event)().Connect(m_forwarder);
  }
  TConstAsyncActionWrapper(const TConstAsyncActionWrapper&) = delete;
  TConstAsyncActionWrapper& operator=(const TConstAsyncActionWrapper&) = delete;
  ~TConstAsyncActionWrapper() override {
    if (m_event != nullptr) (m_object->*m_event)().Disconnect(&m_forwarder);
  }

  bool IsEnabled() const override { return m_isEnabled == nullptr || (m_object->*m_isEnabled)(); }
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }
  const IConstActionInfo& GetInfo() const override { return m_info; }
  CActionInfo& GetActionInfo() { return m_info; }
  // Posts the member and returns at once.  [main]
  void Execute() override { m_execute.Execute(); }

private:
  void ForwardEnableChanged() { m_enableChanged.Notify(); }

  CActionInfo m_info;
  System::TAsyncCommand<T> m_execute;
  T* m_object;
  IsEnabledMethod m_isEnabled;
  EventMethod m_event;
  Core::CEventProvider m_enableChanged;
  Core::TCommand<TConstAsyncActionWrapper> m_forwarder;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
