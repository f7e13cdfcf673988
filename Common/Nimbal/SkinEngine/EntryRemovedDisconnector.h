#pragma once
// Keeps a link from outliving an object it was bound to at link time: when the
// dictionary entry of that object is removed (a collection item going away),
// the link is disconnected before the object can be destroyed. The watcher is
// itself disconnectable: the model that owns the link disconnects it with its
// other objects, after which it no longer listens. Main thread.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Disconnect.h"
#include "Nimbal/SkinEngine/DynamicObjectsDictionary.h"

namespace Nimbal {
namespace SkinEngine {

class CEntryRemovedDisconnector : public virtual Core::IDisconnect {
public:
  // All borrowed; the dictionary must outlive the watcher or its Disconnect.
  CEntryRemovedDisconnector(ISkinDynamicObjectsDictionary& dictionary, Runtime::IDynamicObject* object,
                            Core::IDisconnect& link);
  CEntryRemovedDisconnector(const CEntryRemovedDisconnector&) = delete;
  CEntryRemovedDisconnector& operator=(const CEntryRemovedDisconnector&) = delete;
  ~CEntryRemovedDisconnector() override;

  // Stops listening.  [main]
  void Disconnect() override;

private:
  void OnEntryRemoved(ISkinDynamicObjectsDictionary::Entry& entry);

  ISkinDynamicObjectsDictionary* m_dictionary;  // null once disconnected
  Runtime::IDynamicObject* m_object;
  Core::IDisconnect& m_link;
  Core::TArgCommand<CEntryRemovedDisconnector, ISkinDynamicObjectsDictionary::Entry&> m_command;
};

}  // namespace SkinEngine
}  // namespace Nimbal
