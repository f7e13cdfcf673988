#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Core {

struct CListenerList::SEntry {
  void* command;
  SEntry* previous;
  SEntry* next;
  bool busy;     // its command is running further up the stack
  bool removed;  // disconnected during a walk, unlinked when the walk ends
};

// One running walk; the list tells every running walk when it is destroyed.
struct CListenerList::SWalk {
  SWalk* outer;
  bool destroyed;
};

CListenerList::CListenerList() : m_first(nullptr), m_last(nullptr), m_walk(nullptr), m_hasRemoved(false) {}

CListenerList::CListenerList(const CListenerList&) : CListenerList() {}

CListenerList& CListenerList::operator=(const CListenerList&) { return *this; }

CListenerList::~CListenerList() {
  for (SWalk* walk = m_walk; walk != nullptr; walk = walk->outer) walk->destroyed = true;
  SEntry* entry = m_first;
  while (entry != nullptr) {
    SEntry* next = entry->next;
    delete entry;
    entry = next;
  }
}

void CListenerList::Append(void* command) {
  SEntry* entry = new SEntry{command, m_last, nullptr, false, false};
  if (m_last != nullptr) {
    m_last->next = entry;
  } else {
    m_first = entry;
  }
  m_last = entry;
}

void CListenerList::Remove(const void* command) {
  SEntry* entry = m_first;
  while (entry != nullptr) {
    SEntry* next = entry->next;
    if (!entry->removed && entry->command == command) {
      entry->removed = true;
      m_hasRemoved = true;
    }
    entry = next;
  }
  if (m_walk == nullptr && m_hasRemoved) Purge();
}

void CListenerList::Run(Runner run, void* context) {
  SWalk walk{m_walk, false};
  m_walk = &walk;
  // Read next only after the command ran: entries appended meanwhile are reached,
  // and removed ones stay linked until the outermost walk ends.
  for (SEntry* entry = m_first; entry != nullptr; entry = entry->next) {
    if (entry->removed || entry->busy) continue;
    entry->busy = true;
    run(entry->command, context);
    if (walk.destroyed) return;
    entry->busy = false;
  }
  m_walk = walk.outer;
  if (m_walk == nullptr && m_hasRemoved) Purge();
}

void CListenerList::Purge() {
  SEntry* entry = m_first;
  while (entry != nullptr) {
    SEntry* next = entry->next;
    if (entry->removed) {
      (entry->previous != nullptr ? entry->previous->next : m_first) = entry->next;
      (entry->next != nullptr ? entry->next->previous : m_last) = entry->previous;
      delete entry;
    }
    entry = next;
  }
  m_hasRemoved = false;
}

void CEventProvider::Connect(ICommand* command) {
  if (command != nullptr) m_listeners.Append(command);
}

void CEventProvider::Connect(ICommand& command) { m_listeners.Append(&command); }

void CEventProvider::Disconnect(ICommand*& command, bool destroy) {
  if (command == nullptr) return;
  Disconnect(command);
  if (destroy) {
    delete command;
    command = nullptr;
  }
}

void CEventProvider::Disconnect(ICommand* command) { m_listeners.Remove(command); }

void CEventProvider::Notify() const {
  m_listeners.Run([](void* command, void*) { static_cast<ICommand*>(command)->Execute(); }, nullptr);
}

}  // namespace Core
}  // namespace Nimbal
