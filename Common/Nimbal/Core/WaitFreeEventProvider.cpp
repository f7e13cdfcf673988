/*
 * Keeps the listeners in a list that is not altered once published. Writers take turns under a
 * mutex, build a replacement and swap it in; notifications count themselves in and out, which
 * tells a writer when the old list can be deleted.
 */
#include "Nimbal/Core/WaitFreeEventProvider.h"

#include <thread>
#include <vector>

namespace Nimbal {
namespace Core {

struct CWaitFreeEventProvider::SList {
  std::vector<ICommand*> commands;
};

CWaitFreeEventProvider::CWaitFreeEventProvider() : m_list(nullptr), m_walkers(0) {}

CWaitFreeEventProvider::~CWaitFreeEventProvider() { delete m_list.load(); }

// Call with m_writers held. A null list stands for no listeners.
void CWaitFreeEventProvider::Publish(SList* list) {
  SList* old = m_list.exchange(list, std::memory_order_seq_cst);
  // A notification that may have read the old list counted itself in before
  // reading it, so once the count is seen at zero nobody walks the old list.
  while (m_walkers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  delete old;
}

void CWaitFreeEventProvider::Connect(ICommand* command) {
  if (command == nullptr) return;
  std::lock_guard<std::mutex> guard(m_writers);
  SList* current = m_list.load();
  SList* list = new SList;
  if (current != nullptr) list->commands = current->commands;
  // A command connected twice is listed twice and runs twice per notification; one Disconnect
  // removes both entries.
  list->commands.push_back(command);
  Publish(list);
}

void CWaitFreeEventProvider::Connect(ICommand& command) { Connect(&command); }

void CWaitFreeEventProvider::Disconnect(ICommand*& command, bool destroy) {
  if (command == nullptr) return;
  // Returns only after running notifications have drained, so the delete below cannot hit a
  // command still executing.
  Disconnect(command);
  if (destroy) {
    delete command;
    command = nullptr;
  }
}

void CWaitFreeEventProvider::Disconnect(ICommand* command) {
  if (command == nullptr) return;
  std::lock_guard<std::mutex> guard(m_writers);
  SList* current = m_list.load();
  if (current == nullptr) return;
  SList* list = new SList;
  for (ICommand* entry : current->commands) {
    if (entry != command) list->commands.push_back(entry);
  }
  if (list->commands.size() == current->commands.size()) {
    delete list;  // not connected: nothing to publish
    return;
  }
  if (list->commands.empty()) {
    delete list;
    list = nullptr;
  }
  Publish(list);
}

void CWaitFreeEventProvider::Notify() const {
  // Must come before the load: counted in later, a writer could see zero and delete the list just
  // read.
  m_walkers.fetch_add(1, std::memory_order_seq_cst);
  const SList* list = m_list.load(std::memory_order_seq_cst);
  if (list != nullptr) {
    for (ICommand* command : list->commands) command->Execute();
  }
  m_walkers.fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace Core
}  // namespace Nimbal
