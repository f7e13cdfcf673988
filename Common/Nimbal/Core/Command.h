#pragma once
// Callbacks as command objects: an interface with one Execute operation, and
// small templates binding an object and one of its member functions.
//
// A command never owns its object; the object must outlive every execution.
// Who owns a command is the business of whoever receives it (event providers
// borrow theirs, posted work carries a delete-after flag).

#include <type_traits>
#include <utility>

namespace Nimbal {
namespace Core {

class ICommand {
public:
  virtual void Execute() = 0;
  virtual ~ICommand() {}
};

template <class A>
class TIArgCommand {
public:
  virtual void Execute(A argument) = 0;
  virtual ~TIArgCommand() {}
};

template <class R>
class TIReturnCommand {
public:
  virtual R Execute() = 0;
  virtual ~TIReturnCommand() {}
};

template <class R, class A>
class TIArgReturnCommand {
public:
  virtual R Execute(A argument) = 0;
  virtual ~TIArgReturnCommand() {}
};

// Calls a method taking nothing and returning nothing.
template <class T>
class TCommand : public virtual ICommand {
public:
  typedef void (T::*Method)();
  TCommand(T* object, Method method) : m_method(method), m_object(object) {}
  void Execute() override { (m_object->*m_method)(); }

private:
  Method m_method;
  T* m_object;
};

// Calls a const method on a const object (for example Notify of another provider).
template <class T>
class TConstCommand : public virtual ICommand {
public:
  typedef void (T::*Method)() const;
  TConstCommand(const T* object, Method method) : m_method(method), m_object(object) {}
  void Execute() override { (m_object->*m_method)(); }

private:
  Method m_method;
  const T* m_object;
};

template <class T, class A>
class TArgCommand : public virtual TIArgCommand<A> {
public:
  typedef T Object;
  typedef A Argument;
  typedef void (T::*Method)(A);
  TArgCommand(T* object, Method method) : m_method(method), m_object(object) {}
  void Execute(A argument) override { (m_object->*m_method)(std::forward<A>(argument)); }

private:
  Method m_method;
  T* m_object;
};

template <class T, class A>
class TConstArgCommand : public virtual TIArgCommand<A> {
public:
  typedef const T Object;
  typedef A Argument;
  typedef void (T::*Method)(A) const;
  TConstArgCommand(const T* object, Method method) : m_method(method), m_object(object) {}
  void Execute(A argument) override { (m_object->*m_method)(std::forward<A>(argument)); }

private:
  Method m_method;
  const T* m_object;
};

template <class T, class R>
class TReturnCommand : public virtual TIReturnCommand<R> {
public:
  typedef R (T::*Method)();
  TReturnCommand(T* object, Method method) : m_method(method), m_object(object) {}
  R Execute() override { return (m_object->*m_method)(); }

private:
  Method m_method;
  T* m_object;
};

template <class T, class R, class A>
class TArgReturnCommand : public virtual TIArgReturnCommand<R, A> {
public:
  typedef R (T::*Method)(A);
  TArgReturnCommand(T* object, Method method) : m_method(method), m_object(object) {}
  R Execute(A argument) override { return (m_object->*m_method)(std::forward<A>(argument)); }

private:
  Method m_method;
  T* m_object;
};

// A plain command that runs an argument command with an argument stored at
// construction: carries a value across a hand-over to another thread.
// C is TArgCommand<T, A> or TConstArgCommand<T, A>; the argument is kept by value.
template <class C>
class TArgCommandWrapper : public virtual ICommand {
public:
  typedef typename C::Object Object;
  typedef typename C::Argument Argument;
  typedef typename std::remove_cv<typename std::remove_reference<Argument>::type>::type StoredArgument;

  TArgCommandWrapper(Object* object, typename C::Method method, Argument argument)
      : m_command(object, method), m_argument(argument) {}
  void Execute() override { m_command.Execute(m_argument); }

  const StoredArgument& GetArgument() const { return m_argument; }

private:
  C m_command;
  StoredArgument m_argument;
};

}  // namespace Core
}  // namespace Nimbal
