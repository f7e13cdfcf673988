#pragma once
// Event providers: lists of subscribed commands executed in subscription order
// when the event fires. Providers borrow their commands and never delete them
// (except through Disconnect with destroy).
//
// A provider belongs to one thread (its owner's); the locked variant for events
// shared between threads is Nimbal::System::CMTEventProvider.
//
// During a notification listeners may connect and disconnect commands on the
// same provider and may fire it again:
//  - an entry appended during the walk runs in the same pass;
//  - a removed entry that has not run yet does not run;
//  - an entry whose command is running further up the stack is skipped by a
//    nested notification, so no entry runs twice at once.
// A command connected twice has two entries and runs twice per notification.

#include <type_traits>

#include "Nimbal/Core/Command.h"

namespace Nimbal {
namespace Core {

class IEventProvider {
public:
  virtual void Connect(ICommand* command) = 0;
  virtual void Connect(ICommand& command) = 0;
  // Removes every entry of a non-null command; with destroy, also deletes the
  // command and nulls the caller's pointer.
  virtual void Disconnect(ICommand*& command, bool destroy) = 0;
  // Removes every entry of the command; the command stays alive.
  virtual void Disconnect(ICommand* command) = 0;
  virtual ~IEventProvider() {}
};

class INotify {
public:
  virtual void Notify() const = 0;
  virtual ~INotify() {}
};

template <class A>
class TIArgEventProvider {
public:
  virtual void Connect(TIArgCommand<A>* command) = 0;
  virtual void Connect(TIArgCommand<A>& command) = 0;
  virtual void Disconnect(TIArgCommand<A>*& command, bool destroy) = 0;
  virtual void Disconnect(TIArgCommand<A>* command) = 0;
  virtual ~TIArgEventProvider() {}
};

template <class A>
class TIArgNotify {
public:
  virtual void Notify(A argument) const = 0;
  virtual ~TIArgNotify() {}
};

// The listener list behind both providers. Entries are only marked while a
// notification walks the list and are unlinked when the outermost walk ends,
// so a walk never steps onto a freed entry. Notification allocates nothing;
// connecting allocates one entry. Copies start empty: subscriptions belong to
// the object that was subscribed to, not to its copies.
class CListenerList {
public:
  typedef void (*Runner)(void* command, void* context);

  CListenerList();
  CListenerList(const CListenerList&);
  CListenerList& operator=(const CListenerList&);
  ~CListenerList();

  void Append(void* command);
  void Remove(const void* command);
  // Runs run(command, context) for every live entry, as described above.
  // The list may be destroyed by a listener: the walk then stops at once.
  void Run(Runner run, void* context);

private:
  struct SEntry;
  struct SWalk;
  void Purge();

  SEntry* m_first;
  SEntry* m_last;
  SWalk* m_walk;  // innermost running walk, null when none
  bool m_hasRemoved;
};

class CEventProvider : public virtual IEventProvider, public virtual INotify {
public:
  CEventProvider() {}
  ~CEventProvider() override {}

  // All on the owner's thread ([main] or [audio] as the owner lives).
  void Connect(ICommand* command) override;
  void Connect(ICommand& command) override;
  void Disconnect(ICommand*& command, bool destroy) override;
  void Disconnect(ICommand* command) override;
  void Notify() const override;

private:
  mutable CListenerList m_listeners;
};

// The one-argument twin of CEventProvider: every listener gets the argument.
template <class A>
class TArgEventProvider : public virtual TIArgEventProvider<A>, public virtual TIArgNotify<A> {
public:
  TArgEventProvider() {}
  ~TArgEventProvider() override {}

  void Connect(TIArgCommand<A>* command) override {
    if (command != nullptr) m_listeners.Append(command);
  }
  void Connect(TIArgCommand<A>& command) override { m_listeners.Append(&command); }
  void Disconnect(TIArgCommand<A>*& command, bool destroy) override {
    if (command == nullptr) return;
    Disconnect(command);
    if (destroy) {
      delete command;
      command = nullptr;
    }
  }
  void Disconnect(TIArgCommand<A>* command) override { m_listeners.Remove(command); }

  void Notify(A argument) const override {
    m_listeners.Run(&RunListener, const_cast<void*>(static_cast<const void*>(&argument)));
  }

private:
  typedef typename std::remove_reference<A>::type Argument;
  static void RunListener(void* command, void* argument) {
    static_cast<TIArgCommand<A>*>(command)->Execute(*static_cast<Argument*>(argument));
  }

  mutable CListenerList m_listeners;
};

}  // namespace Core
}  // namespace Nimbal
