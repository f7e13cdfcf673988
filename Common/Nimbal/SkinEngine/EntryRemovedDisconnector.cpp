/*
 * Listens to the dictionary's removal event and cuts the link when the watched object's entry
 * goes. A null m_dictionary marks the watcher as disconnected, so the event, the owner and the
 * destructor may each call Disconnect and the command is removed once.
 */
#include "Nimbal/SkinEngine/EntryRemovedDisconnector.h"

namespace Nimbal {
namespace SkinEngine {

CEntryRemovedDisconnector::CEntryRemovedDisconnector(ISkinDynamicObjectsDictionary& dictionary,
                                                     Runtime::IDynamicObject* object, Core::IDisconnect& link)
    : m_dictionary(&dictionary), m_object(object), m_link(link), m_command(this, &CEntryRemovedDisconnector::OnEntryRemoved) {
  m_dictionary->GetEntryRemovedEvent().Connect(m_command);
}

CEntryRemovedDisconnector::~CEntryRemovedDisconnector() { Disconnect(); }

void CEntryRemovedDisconnector::Disconnect() {
  if (!m_dictionary) return;
  m_dictionary->GetEntryRemovedEvent().Disconnect(&m_command);
  m_dictionary = nullptr;
}

void CEntryRemovedDisconnector::OnEntryRemoved(ISkinDynamicObjectsDictionary::Entry& entry) {
  if (entry.object != m_object) return;
  // Stops listening first, so that removals set off by cutting the link do not come back here.
  Disconnect();
  m_link.Disconnect();
}

}  // namespace SkinEngine
}  // namespace Nimbal
