#pragma once
// A command that, when executed, posts another command (a member function of
// an object) to a thread invoker instead of running it.

#include "Nimbal/Core/Command.h"
#include "Nimbal/System/ThreadInvoker.h"

namespace Nimbal {
namespace System {

template <class T>
class TAsyncCommand : public virtual Nimbal::Core::ICommand {
public:
  typedef typename Nimbal::Core::TCommand<T>::Method Method;

  TAsyncCommand(T* object, Method method, IThreadInvoker* invoker) : m_command(object, method), m_invoker(invoker) {}

  // Posts the bound call without handing it over: this object must outlive every
  // post it made. [any]
  void Execute() override { m_invoker->Post(&m_command, false); }

private:
  Nimbal::Core::TCommand<T> m_command;
  IThreadInvoker* m_invoker;  // borrowed
};

}  // namespace System
}  // namespace Nimbal
