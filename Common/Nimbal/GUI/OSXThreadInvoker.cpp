#include "Nimbal/GUI/OSXThreadInvoker.h"

#include <cstdint>
#include <map>

#include "Nimbal/Core/Lock.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Nimbal/System/CriticalSection.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;
using Nimbal::Core::CAutoLock;

namespace {

const char* const kCallbackIvar = "ObjCCallbackClass_callbackData";
const char* const kCallbackSelector = "OnCallback";

struct CallbackStruct {
  CallbackStruct(Nimbal::Core::ICommand* c, bool owned) : command(c, owned) {}
  Nimbal::Core::TOwnership<Nimbal::Core::ICommand> command;
};

}  // namespace

// The locks and the pending records, shared with the callback objects so that a
// callback delivered after the invoker is gone finds an empty set, not freed memory.
struct COSXThreadInvoker::CCore {
  Nimbal::System::CCriticalSection executionLock;
  Nimbal::System::CCriticalSection setLock;
  std::map<uint64_t, CallbackStruct*> pending;  // by ticket number
  uint64_t nextTicket = 1;
  Native::CThread* thread = nullptr;  // retained while bound

  // Runs the record of a ticket when it is still pending.
  void RunPending(uint64_t ticket) {
    CAutoLock execution(executionLock);
    CallbackStruct* record = nullptr;
    {
      CAutoLock set(setLock);
      auto found = pending.find(ticket);
      if (found == pending.end()) return;
      record = found->second;
      pending.erase(found);
    }
    if (record->command.Get() != nullptr) record->command.Get()->Execute();
    delete record;
  }

  void Clear() {
    CAutoLock execution(executionLock);
    CAutoLock set(setLock);
    for (auto& entry : pending) delete entry.second;
    pending.clear();
  }
};

namespace {

// What a callback object carries: the core and its ticket number.
struct CTicket {
  std::shared_ptr<COSXThreadInvoker::CCore> core;
  uint64_t number;
};

void OnCallback(Native::CObject* self, Native::Selector, Native::CMessage&) {
  CTicket* ticket = static_cast<CTicket*>(Native::GetIvar(self, kCallbackIvar));
  if (ticket != nullptr) ticket->core->RunPending(ticket->number);
}

void CallbackDealloc(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  delete static_cast<CTicket*>(Native::GetIvar(self, kCallbackIvar));
  Native::SetIvar(self, kCallbackIvar, nullptr);
  Native::SendSuper(self, Native::ObjectClass(), selector, message);
}

Native::CClass* BuildCallbackClass(Native::CClass* superclass, const char* name, void*) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  Native::AddMethod(cls, kCallbackSelector, &OnCallback);
  Native::AddMethod(cls, "dealloc", &CallbackDealloc);
  Native::AddIvar(cls, kCallbackIvar);
  return cls;
}

Native::CClass* CallbackClass() {
  // Built once, whichever thread posts first.
  static Native::CClass* cls = GetRoleClass("COSXThreadInvoker_ObjCCallback", &BuildCallbackClass, nullptr);
  return cls;
}

}  // namespace

COSXThreadInvoker::COSXThreadInvoker(Native::CThread* thread) : m_core(std::make_shared<CCore>()) {
  m_core->thread = Native::RetainThread(thread);
}

COSXThreadInvoker::~COSXThreadInvoker() {
  ClearPending();
  SetThread(nullptr);
}

void COSXThreadInvoker::SetThread(Native::CThread* thread) {
  Native::CThread* old = nullptr;
  {
    CAutoLock set(m_core->setLock);
    old = m_core->thread;
    m_core->thread = Native::RetainThread(thread);
  }
  Native::ReleaseThread(old);
}

Native::CThread* COSXThreadInvoker::GetThread() const {
  CAutoLock set(m_core->setLock);
  return m_core->thread;
}

void COSXThreadInvoker::ClearPending() { m_core->Clear(); }

int COSXThreadInvoker::GetPendingCount() const {
  CAutoLock set(m_core->setLock);
  return static_cast<int>(m_core->pending.size());
}

bool COSXThreadInvoker::Invoke(Nimbal::Core::ICommand* command, bool owned) { return Send(command, owned, true); }
bool COSXThreadInvoker::Post(Nimbal::Core::ICommand* command, bool owned) { return Send(command, owned, false); }

bool COSXThreadInvoker::Send(Nimbal::Core::ICommand* command, bool owned, bool wait) {
  Native::CClass* cls = CallbackClass();
  Native::CThread* thread = nullptr;
  uint64_t number = 0;
  {
    CAutoLock set(m_core->setLock);
    if (m_core->thread == nullptr) {
      if (owned) delete command;
      return false;
    }
    thread = Native::RetainThread(m_core->thread);
    number = m_core->nextTicket++;
    m_core->pending.emplace(number, new CallbackStruct(command, owned));
  }
  Native::CObject* callback = Native::CreateInstance(cls);
  Native::SetIvar(callback, kCallbackIvar, new CTicket{m_core, number});
  // The layer holds the callback object while it is queued; ours goes now, so it
  // lives exactly for its one delivery.
  const bool sent = Native::PerformOnThread(callback, kCallbackSelector, thread, nullptr, wait);
  Native::Release(callback);
  Native::ReleaseThread(thread);
  if (!sent) {
    // The thread has ended: take the record back unless a ClearPending already did.
    CallbackStruct* record = nullptr;
    {
      CAutoLock set(m_core->setLock);
      auto found = m_core->pending.find(number);
      if (found != m_core->pending.end()) {
        record = found->second;
        m_core->pending.erase(found);
      }
    }
    delete record;
  }
  return sent;
}

}  // namespace GUI
}  // namespace Nimbal
